// The look of one terminal cell: colours and attributes as SGR expresses them.
#pragma once

#include <cstdint>

namespace platform::terminal {

struct Colour {
  enum class Kind : uint8_t { Default, Indexed, Rgb };
  Kind kind = Kind::Default;
  uint8_t index = 0;  // terminal colour number when Indexed (0-7 normal, 8-15 bright, 16-255 xterm)
  uint8_t red = 0, green = 0, blue = 0;

  static constexpr Colour indexed(int i) { return Colour{Kind::Indexed, uint8_t(i), 0, 0, 0}; }
  static constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) { return Colour{Kind::Rgb, 0, r, g, b}; }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

struct Style {
  Colour foreground;
  Colour background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend constexpr bool operator==(const Style&, const Style&) = default;
};

}  // namespace platform::terminal
