// The PC text console and keyboard as the DOS program sees them.
// Coordinates are 1-based; (1, 1) is the top-left cell of the screen.
#pragma once

#include <cstdint>

// Makes the rectangle the text window and puts the position at its top-left
// cell. A rectangle that is empty or not on the screen is ignored.
void window(int x1, int y1, int x2, int y2);
// Moves the output position (and the hardware cursor) inside the text window.
// A position outside the window is ignored.
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);
void textbackground(int color);
// Formatted output at the position, in the current colours. Wraps at the
// window's right edge and scrolls the window at its bottom; "\n" moves down one
// row keeping the column, "\r" returns to the window's first column.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Fills the text window with blanks in the current colours; position to (1, 1).
void clrscr();

// Standard output as the BIOS teletype shows it: on the text screen in text
// mode, on the graphics screen in mode 0x13.
int pc_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 while the console writes straight into the text cells, 0 in graphics mode.
extern int directvideo;

// Nonzero when a key is waiting; the key stays waiting.
int kbhit();
// Waits for a key and returns it. An extended key comes as 0 followed, on the
// next call, by its scan code.
int getch();
// Puts the key back in front of the waiting keys: the next getch returns it.
// Keys put back one after the other come out last first. Returns the key, or
// -1 for a value that is no key byte.
int ungetch(int ch);
// Waits that many milliseconds.
void delay(unsigned milliseconds);
