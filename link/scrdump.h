// "Screen shot": the calculator's 240 x 128 display copied over the link onto
// the graphics screen, and saved as a 1-bit BMP file.
#pragma once

void scrdump();
