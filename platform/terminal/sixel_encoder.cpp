#include "platform/terminal/sixel_encoder.h"

#include <algorithm>
#include <array>

namespace platform::terminal {
namespace {

constexpr int kBand = 6;       // pixel rows per sixel
constexpr int kMinRun = 4;     // shorter runs are cheaper written out
constexpr char kSixelBase = '?';

void append_number(std::string& out, int value) { out += std::to_string(value); }

void append_run(std::string& out, int length, uint8_t bits) {
  const char sixel = char(kSixelBase + bits);
  if (length >= kMinRun) {
    out += '!';
    append_number(out, length);
    out += sixel;
  } else {
    out.append(size_t(length), sixel);
  }
}

// One colour's row of sixels in the band whose first enlarged row is `top`:
// each source column gives `scale` equal sixels.
void append_colour_line(const SixelPicture& picture, int scale, int top, int rows, uint8_t colour,
                        std::vector<uint8_t>& bits, std::string& out) {
  std::fill(bits.begin(), bits.end(), 0);
  for (int k = 0; k < rows; ++k) {
    const uint8_t* row = &picture.pixels[size_t((top + k) / scale) * size_t(picture.width)];
    for (int x = 0; x < picture.width; ++x)
      if (row[x] == colour) bits[size_t(x)] |= uint8_t(1 << k);
  }
  int end = picture.width;
  while (end > 0 && bits[size_t(end - 1)] == 0) --end;  // nothing to paint at the right
  out += '#';
  append_number(out, colour);
  for (int x = 0; x < end;) {
    int next = x + 1;
    while (next < end && bits[size_t(next)] == bits[size_t(x)]) ++next;
    append_run(out, (next - x) * scale, bits[size_t(x)]);
    x = next;
  }
}

}  // namespace

void encode_sixel(const SixelPicture& picture, int scale, std::string& out) {
  encode_sixel_rows(picture, scale, 0, picture.height * scale, out);
}

void encode_sixel_rows(const SixelPicture& picture, int scale, int first_row, int end_row, std::string& out) {
  scale = std::max(scale, 1);
  first_row = std::clamp(first_row, 0, picture.height * scale);
  end_row = std::clamp(end_row, first_row, picture.height * scale);
  if (picture.width <= 0 || end_row == first_row ||
      picture.pixels.size() < size_t(picture.width) * size_t(picture.height))
    return;
  // Aspect 1:1, and pixels not painted keep what was there.
  out += "\x1bP9;1q\"1;1;";
  append_number(out, picture.width * scale);
  out += ';';
  append_number(out, end_row - first_row);
  for (size_t i = 0; i < picture.registers.size() && i < 256; ++i) {
    const SixelColour& c = picture.registers[i];
    out += '#';
    append_number(out, int(i));
    out += ";2;";
    append_number(out, sixel_percent(c.red));
    out += ';';
    append_number(out, sixel_percent(c.green));
    out += ';';
    append_number(out, sixel_percent(c.blue));
  }
  std::vector<uint8_t> bits(size_t(picture.width));
  for (int top = first_row; top < end_row; top += kBand) {
    const int rows = std::min(kBand, end_row - top);
    std::array<bool, 256> used{};
    for (int k = 0; k < rows; k += 1) {
      const uint8_t* row = &picture.pixels[size_t((top + k) / scale) * size_t(picture.width)];
      for (int x = 0; x < picture.width; ++x) used[row[x]] = true;
    }
    bool first = true;
    for (int colour = 0; colour < 256; ++colour) {
      if (!used[size_t(colour)]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      append_colour_line(picture, scale, top, rows, uint8_t(colour), bits, out);
    }
    if (top + kBand < end_row) out += '-';
  }
  out += "\x1b\\";
}

}  // namespace platform::terminal
