// The state of the virtual PC, shared by the platform's own source files.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/lpt/device.h"

namespace platform {

struct Console {
  int left = 1, top = 1, right = kColumns, bottom = kRows;  // text window, screen coordinates
  int x = 1, y = 1;                                          // position inside the window, 1-based
  uint8_t attribute = 0x07;
};

struct Machine {
  uint8_t bios[256] = {};
  uint8_t text[kCellBytes] = {};
  uint8_t frame[kFrameBytes] = {};
  uint8_t dac[256 * 3] = {};
  uint8_t graphics_text[kGraphicsTextColumns * kGraphicsTextRows] = {};
  int graphics_text_x = 0, graphics_text_y = 0;
  uint8_t dac_write_index = 0;
  uint8_t dac_component = 0;

  uint8_t video_mode = 0x03;
  uint8_t cursor_start = 0x0B, cursor_end = 0x0C;
  int cursor_x = 0, cursor_y = 0;  // 0-based screen cell of the hardware cursor
  Console console;

  std::unique_ptr<lpt::Device> lpt[4];
  std::unique_ptr<Display> display;
  bool display_started = false;  // once stopped, it is not started again
  bool display_running = false;
  std::deque<uint8_t> keys;
  // What the program wrote to standard output in text mode; handed to the real
  // standard output once the display has given the terminal back.
  std::string standard_output;
};

// The machine, built on first use so that it is ready before any static
// initialiser of the program reads the BIOS or the screen. Its display starts
// later: at the first present (or start_display()), once main has chosen it.
Machine& machine();

ScreenState screen_state(const Machine& m);
// Presents the screen if it was not presented for a frame's time (or `force`),
// starting the display first if it has not started yet.
void present_if_due(bool force = false);
// Standard VGA colour table as set by a mode switch.
void reset_dac(Machine& m);
// The line console's display (platform/line_console.h).
std::unique_ptr<Display> make_line_display();
// Gives the display back and writes the saved standard output (normal end).
void stop_display();

}  // namespace platform
