// The front ends of the menu's jobs.
#pragma once

void GetGroupFile();
void SendGroupFile();
void configure();
// "Screen shot": the calculator's display on the graphics screen, saved as a BMP file.
void scrdump();
