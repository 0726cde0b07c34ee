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

// Lets go of the link in the middle of an exchange: both lines released. The
// calculator may still be in that exchange, holding a line for a bit the PC
// never took or waiting for the rest of a packet, until it gives up on the
// silent PC (a TI-92 does after a second or so). So the first byte of the
// next transfer on this port waits until about 1.5 s after the PC's last move
// (ESC ends that wait as any other). ESC in a wait of the byte routines
// lets go this way too.
void abandon_exchange();
// A calculator just plugged in has no exchange to give up: the next transfer
// need not wait.
void forget_abandoned_exchange();
