#include "graphics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/terminal/colour_map.h"

namespace terminal_test {

using platform::kGraphicsTextColumns;
using platform::kGraphicsWidth;

TerminalCaps graphics_caps(int colours, bool truecolour, bool utf8) {
  TerminalCaps caps;
  caps.colours = colours;
  caps.truecolour = truecolour;
  caps.utf8 = utf8;
  return caps;
}

void set_palette(Snapshot& screen, int index, uint8_t red, uint8_t green, uint8_t blue) {
  screen.palette[size_t(index) * 3] = red;
  screen.palette[size_t(index) * 3 + 1] = green;
  screen.palette[size_t(index) * 3 + 2] = blue;
}

void set_screen_shot_palette(Snapshot& screen) {
  screen.palette.fill(0);
  set_palette(screen, 10, 21, 63, 21);
  set_palette(screen, 15, 63, 63, 63);
  set_palette(screen, 20, 5, 0, 16);
  set_palette(screen, 21, 35, 30, 18);
}

void fill(Snapshot& screen, int left, int top, int width, int height, uint8_t colour) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) screen.framebuffer[size_t(y * kGraphicsWidth + x)] = colour;
}

void print(Snapshot& screen, int column, int row, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    screen.graphics_text[size_t(row * kGraphicsTextColumns + column) + i] = uint8_t(text[i]);
}

Snapshot screen_shot(uint32_t seed) {
  Snapshot screen;
  screen.video_mode = 0x13;
  set_screen_shot_palette(screen);
  fill(screen, 1, 0, 242, 1, 10);
  fill(screen, 1, 129, 242, 1, 10);
  fill(screen, 1, 1, 1, 128, 10);
  fill(screen, 242, 1, 1, 128, 10);
  std::mt19937 random(seed);
  for (int y = 1; y <= 128; ++y)
    for (int x = 2; x <= 241; ++x) fill(screen, x, y, 1, 1, random() % 3 == 0 ? 20 : 21);
  print(screen, 0, 18, " C Copy display from calculator");
  print(screen, 0, 19, " S Save image to disk");
  print(screen, 0, 20, " Q Quit to main menu");
  return screen;
}

Colour expected_colour(const Snapshot& screen, int x, int y, const TerminalCaps& caps) {
  uint8_t rgb[3] = {0, 0, 0};
  if (x >= 0 && y >= 0 && x < kGraphicsWidth && y < platform::kGraphicsHeight) {
    const uint8_t* entry = &screen.palette[size_t(screen.framebuffer[size_t(y * kGraphicsWidth + x)]) * 3];
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(std::lround(entry[c] * 255.0 / 63.0));
  }
  if (caps.truecolour) return Colour::rgb(rgb[0], rgb[1], rgb[2]);
  return platform::terminal::nearest_colour(rgb[0], rgb[1], rgb[2], caps);
}

namespace {

std::string describe(const Cell& cell, int x, int y) {
  return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") glyph U+" + std::to_string(uint32_t(cell.glyph));
}

}  // namespace

DecodedPixels decode_half_blocks(const CellAt& cell_at, int columns, int rows) {
  DecodedPixels decoded{columns, rows * 2, 0, 0, std::vector<Colour>(size_t(columns) * size_t(rows) * 2), {}};
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const Cell& cell = cell_at(x, y);
      Colour top, bottom;
      switch (cell.glyph) {
        case U' ': top = bottom = cell.style.background; break;
        case U'\u2580': top = cell.style.foreground, bottom = cell.style.background; break;
        case U'\u2584': top = cell.style.background, bottom = cell.style.foreground; break;
        case U'\u2588': top = bottom = cell.style.foreground; break;
        default: decoded.errors.push_back(describe(cell, x, y)); continue;
      }
      if (cell.style.reverse) std::swap(top, bottom);
      decoded.pixels[size_t(2 * y) * size_t(columns) + size_t(x)] = top;
      decoded.pixels[size_t(2 * y + 1) * size_t(columns) + size_t(x)] = bottom;
    }
  return decoded;
}

DecodedPixels decode_braille(const CellAt& cell_at, int columns, int rows, int offset_x, int offset_y) {
  // Unicode's dot numbering: dots 1-3 and 7 down the left, 4-6 and 8 down the right.
  static const int kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  DecodedPixels decoded{columns * 2, rows * 4, offset_x, offset_y,
                        std::vector<Colour>(size_t(columns) * size_t(rows) * 8), {}};
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const Cell& cell = cell_at(x, y);
      int bits = 0;
      if (cell.glyph >= U'\u2800' && cell.glyph <= U'\u28FF')
        bits = int(cell.glyph - U'\u2800');
      else if (cell.glyph != U' ') {
        decoded.errors.push_back(describe(cell, x, y));
        continue;
      }
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          decoded.pixels[size_t(4 * y + dy) * size_t(decoded.width) + size_t(2 * x + dx)] =
              (bits & kDot[dy][dx]) ? cell.style.foreground : cell.style.background;
    }
  return decoded;
}

int wrong_pixels(const DecodedPixels& decoded, const Snapshot& screen, const TerminalCaps& caps, int width,
                 int height, const std::function<bool(int x, int y)>& text_at_pixel) {
  for (size_t i = 0; i < decoded.errors.size() && i < 3; ++i) ADD_FAILURE() << "undecodable " << decoded.errors[i];
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (text_at_pixel && text_at_pixel(x, y)) continue;
      int dx = x + decoded.offset_x, dy = y + decoded.offset_y;
      if (dx >= decoded.width || dy >= decoded.height) {
        if (++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not shown";
        continue;
      }
      if (decoded.at(dx, dy) == expected_colour(screen, x, y, caps)) continue;
      if (++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows the wrong colour";
    }
  return wrong + int(decoded.errors.size());
}

}  // namespace terminal_test
