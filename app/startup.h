// The program's frame: the port name and the video BIOS cursor switches.
#pragma once

// Name of the port in use, as shown and chosen in the configuration.
extern char portname[6];

void HideCursor();
void ShowCursor();
