// The Linux side of the virtual PC: what tools, tests and benchmarks use to set
// it up and look into it. The DOS program itself never includes this.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/lpt/device.h"

namespace platform {

// Base addresses the emulated BIOS gives LPT1 to LPT4.
inline constexpr uint16_t kLptBases[4] = {0x378, 0x278, 0x3BC, 0x2BC};

// Starts the display now: the line console's when it was chosen
// (platform/line_console.h), else the one the binary links. Without this call
// it starts at the first present or look at the keyboard; nothing before main
// does either, so main chooses first. A display that cannot start ends the
// process with exit code 2 and one line on standard error.
void start_display();

// Builds the machine if it is not built yet and starts its display. The LPT
// slots stay empty: the devices come from above (ports/, attach_lpt).
void boot();

// Puts `device` behind slot 0..3 (LPT1..LPT4) and its base into the BIOS table;
// nullptr empties the slot and zeroes the BIOS word.
void attach_lpt(int slot, std::unique_ptr<lpt::Device> device);
lpt::Device* lpt_device(int slot);

// Forgets every key typed and not yet read (the display's and the machine's).
void discard_keys();

// Sends the screen to the display now.
void flush_screen();

// Makes the BIOS tick count read `ticks` at this moment (it advances from there).
void set_tick_count(uint32_t ticks);

// Direct views of the machine for tests and renderers.
const uint8_t* text_cells();       // 4000 bytes
const uint8_t* framebuffer();      // 64000 bytes
const uint8_t* palette();          // 768 bytes
const uint8_t* graphics_text();    // 40 x 25
uint8_t video_mode();
// Writes the graphics frame buffer, each pixel in its colour table entry's
// colour (6-bit levels scaled to 8 bits), as a binary PPM file of 320 x 200.
bool dump_framebuffer_ppm(const char* path);
bool cursor_visible();
int cursor_column();               // 1-based screen column of the hardware cursor
int cursor_row();

// Ends the process the way DOS's abnormal stop does: gives the terminal back
// without clearing it, writes "Abnormal program termination" to standard error
// and exits with code 3 without running static destructors.
[[noreturn]] void abnormal_stop();

}  // namespace platform
