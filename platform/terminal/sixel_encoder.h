// A small sixel encoder for pictures of a few colours: one colour register
// per colour, bands of six pixel rows, one pass over a band per colour that
// it uses, repeated sixels run-length coded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::terminal {

struct SixelColour {
  uint8_t red, green, blue;  // 0 to 63, as the VGA colour registers hold them
  friend bool operator==(const SixelColour&, const SixelColour&) = default;
};

struct SixelPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;          // colour register of each pixel, row by row
  std::vector<SixelColour> registers;   // the colour of each register
};

// A 6-bit colour level in percent, as sixel colour registers take it.
constexpr int sixel_percent(uint8_t level) { return ((level > 63 ? 63 : level) * 100 + 31) / 63; }

// Appends the device control string that draws the picture enlarged `scale`
// times (each pixel a square of scale x scale). Every pixel is painted, so a
// new picture covers an old one at the same place completely.
void encode_sixel(const SixelPicture& picture, int scale, std::string& out);

// The same for the rows [first_row, end_row) of the enlarged picture only,
// to redraw a part of it in place.
void encode_sixel_rows(const SixelPicture& picture, int scale, int first_row, int end_row, std::string& out);

}  // namespace platform::terminal
