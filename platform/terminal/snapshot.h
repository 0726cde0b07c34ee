// The display's own copy of the machine's screen, taken at present(): enough
// to draw the screen again later (after a resize or a stop) without reading
// the machine outside present().
#pragma once

#include <array>
#include <cstdint>

#include "platform/display.h"

namespace platform::terminal {

struct Snapshot {
  std::array<uint8_t, kCellBytes> cells{};
  int cursor_x = 0;
  int cursor_y = 0;
  bool cursor_visible = false;
  uint8_t video_mode = 0x03;
  std::array<uint8_t, kFrameBytes> framebuffer{};
  std::array<uint8_t, 256 * 3> palette{};
  std::array<uint8_t, kGraphicsTextColumns * kGraphicsTextRows> graphics_text{};

  bool graphics() const { return video_mode == 0x13; }
  // Copies what the current mode shows; missing pointers read as zeros.
  void capture(const ScreenState& screen);
};

}  // namespace platform::terminal
