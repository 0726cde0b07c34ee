// The PC hardware and BIOS data the DOS program reaches directly.
#pragma once

#include <cstdint>

// Memory: segment 0x0040 (BIOS data), 0xB800 (the 4000 text cell bytes) and
// 0xA000 (the 64000-byte mode 0x13 frame buffer). Other addresses read as 0
// and ignore writes.
uint16_t peek(uint16_t segment, uint16_t offset);
uint8_t peekb(uint16_t segment, uint16_t offset);
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
void poke(uint16_t segment, uint16_t offset, uint16_t value);

// I/O ports: the parallel ports at the bases of the BIOS printer table (data
// register at the base, status register at base + 1) and the VGA colour
// registers 0x3C8 (index) and 0x3C9 (red, green, blue in turn).
void outportb(uint16_t port, uint8_t value);
uint8_t inportb(uint16_t port);

// The video BIOS: set and report the mode (3 = 80x25 colour text, 0x13 =
// 320x200 in 256 colours), and set the cursor shape (a start line of 0x20 or
// above, or one below the end line, hides the cursor).
void bios_setvideomode(uint8_t mode);
uint8_t bios_getvideomode();
void bios_setcursorshape(uint8_t start_line, uint8_t end_line);

// A port whose cable moves whole bytes (USB, serial, an emulator's link)
// instead of two lines; its registers do nothing. These are its bytes:
// - port_moves_bytes: whether the port at `port` (its base) is such a cable;
// - port_send_bytes: sends them from the first, and says how many went (1 to
//   `count`; the rest is for the next call); 0 when the far end took none of
//   them within a short while (look at the keyboard and call again); -1 when
//   the cable broke;
// - port_receive_byte: 1 and a byte that came; 0 after a few milliseconds
//   without one; -1 when the cable broke;
// - port_drop_bytes: throws away what came and was not taken, and says how many
//   bytes went (at most 0xFFFF counted);
// - port_fault: why the cable last broke, one line. A broken cable is closed
//   and opened again by the next call.
bool port_moves_bytes(uint16_t port);
int port_send_bytes(uint16_t port, const uint8_t* data, uint16_t count);
int port_receive_byte(uint16_t port, uint8_t* byte);
uint16_t port_drop_bytes(uint16_t port);
const char* port_fault(uint16_t port);
