// Single bytes over the two link lines of a parallel port, with the
// handshake the calculator expects, and the "T" and "R" lamps.
#pragma once

#include <cstdint>

// Base I/O address of the port in use (data register; status at + 1).
extern uint16_t lpt_out;
// Passes of the pause loop after each bit; calibrated to about 10 microseconds.
extern uint32_t totaltime;
// 0 while a transfer may go on, 1 after ESC, 2 after a checksum error report.
extern int16_t abortcode;

void tx(int i);
void rx(int i);
int put92(char data);
unsigned char get92();
unsigned char get92fast();

// The pause loop that follows each bit: counts `passes` passes. The delay
// calibration times this very loop.
void pause_passes(uint32_t passes);
