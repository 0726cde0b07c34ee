#include "platform/terminal/pixel_colours.h"

namespace platform::terminal {

Rgb dac_rgb(const Snapshot& screen, uint8_t index) {
  auto to8 = [](uint8_t level) { return uint8_t(((level & 63) * 255 + 31) / 63); };
  const uint8_t* entry = &screen.palette[size_t(index) * 3];
  return {to8(entry[0]), to8(entry[1]), to8(entry[2])};
}

PixelColours::PixelColours(const Snapshot& screen, const TerminalCaps& caps)
    : screen_(screen), black_(nearest_colour(0, 0, 0, caps)) {
  for (int i = 0; i < 256; ++i) {
    rgbs_[size_t(i)] = dac_rgb(screen, uint8_t(i));
    colours_[size_t(i)] = nearest_colour(rgbs_[size_t(i)].red, rgbs_[size_t(i)].green, rgbs_[size_t(i)].blue, caps);
  }
}

}  // namespace platform::terminal
