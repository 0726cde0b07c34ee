#include "app/startup.h"

#include "platform/hardware.h"

char portname[6] = "LPT1:";

void HideCursor() { bios_setcursorshape(0x20, 0x00); }
void ShowCursor() { bios_setcursorshape(0x0B, 0x0D); }
