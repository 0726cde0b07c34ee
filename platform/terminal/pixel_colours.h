// The colours of the graphics screen's pixels as the terminal shows them.
#pragma once

#include <array>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/style.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

// A colour register's 6-bit levels as 8-bit ones.
Rgb dac_rgb(const Snapshot& screen, uint8_t index);

class PixelColours {
 public:
  PixelColours(const Snapshot& screen, const TerminalCaps& caps);

  // Pixel (x, y) of the frame buffer; anything outside the screen is black.
  const Colour& at(int x, int y) const { return inside(x, y) ? colours_[index(x, y)] : black_; }
  Rgb rgb_at(int x, int y) const { return inside(x, y) ? rgbs_[index(x, y)] : Rgb{0, 0, 0}; }

 private:
  static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kGraphicsWidth && y < kGraphicsHeight; }
  uint8_t index(int x, int y) const { return screen_.framebuffer[size_t(y * kGraphicsWidth + x)]; }

  const Snapshot& screen_;
  std::array<Colour, 256> colours_;
  std::array<Rgb, 256> rgbs_;
  Colour black_;
};

}  // namespace platform::terminal
