#include "platform/terminal/half_block_renderer.h"

#include <algorithm>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/text_frame.h"

namespace platform::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr int kCharacterPixels = 8;  // the BIOS font's cell on the graphics screen

struct Average {
  uint8_t red, green, blue;
};

// The mean colour of a square of pixels, from the 6-bit DAC levels.
Average average(const Snapshot& screen, int left, int top, int side) {
  int red = 0, green = 0, blue = 0;
  for (int y = top; y < top + side; ++y) {
    for (int x = left; x < left + side; ++x) {
      const uint8_t* entry = &screen.palette[size_t(screen.framebuffer[size_t(y * kGraphicsWidth + x)]) * 3];
      red += entry[0] & 63;
      green += entry[1] & 63;
      blue += entry[2] & 63;
    }
  }
  int count = side * side;
  auto to8 = [count](int sum) { return uint8_t((sum * 255 + count * 63 / 2) / (count * 63)); };
  return {to8(red), to8(green), to8(blue)};
}

}  // namespace

int HalfBlockRenderer::pixels_per_half_cell(TerminalSize size) {
  if (size.columns >= kGraphicsWidth && size.rows >= kGraphicsHeight / 2) return 1;
  if (size.columns >= kGraphicsWidth / 2 && size.rows >= kGraphicsHeight / 4) return 2;
  return 4;
}

void HalfBlockRenderer::build(const Snapshot& screen, TerminalSize size, Frame& frame) const {
  const int side = pixels_per_half_cell(size);
  const int columns = kGraphicsWidth / side;
  const int rows = kGraphicsHeight / (2 * side);
  if (frame.columns != columns || frame.rows != rows) frame.reset(columns, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      Average top = average(screen, x * side, 2 * y * side, side);
      Average bottom = average(screen, x * side, (2 * y + 1) * side, side);
      Cell& cell = frame.at(x, y);
      cell.style = Style{};
      if (caps_.utf8) {
        cell.glyph = kUpperHalfBlock;
        cell.style.foreground = nearest_colour(top.red, top.green, top.blue, caps_);
        cell.style.background = nearest_colour(bottom.red, bottom.green, bottom.blue, caps_);
        if (cell.style.foreground == cell.style.background) cell.glyph = U' ';
      } else {
        // Without half blocks a cell is one colour: the two halves mixed.
        cell.glyph = U' ';
        cell.style.background = nearest_colour(uint8_t((top.red + bottom.red) / 2), uint8_t((top.green + bottom.green) / 2),
                                               uint8_t((top.blue + bottom.blue) / 2), caps_);
      }
    }
  }
  // The printed text: each run of characters starts where its first character
  // stands on the graphics screen and continues cell by cell, so that it
  // reads as text even where a character is wider than one terminal cell.
  const int cells_per_character_x = kCharacterPixels / side;
  const int cells_per_character_y = kCharacterPixels / (2 * side);
  Style text;  // white on black; default colours on a monochrome terminal
  if (caps_.colours >= 8) {
    text.foreground = Colour::indexed(caps_.colours >= 16 ? 15 : 7);
    text.background = Colour::indexed(0);
    text.bold = caps_.colours < 16;
  }
  for (int row = 0; row < kGraphicsTextRows; ++row) {
    int y = row * cells_per_character_y;
    int x = 0;
    for (int column = 0; column < kGraphicsTextColumns; ++column) {
      uint8_t byte = screen.graphics_text[size_t(row * kGraphicsTextColumns + column)];
      if (byte == 0) continue;
      bool run_start = column == 0 || screen.graphics_text[size_t(row * kGraphicsTextColumns + column - 1)] == 0;
      if (run_start) x = std::max(x, column * cells_per_character_x);
      if (x >= columns || y >= rows) continue;
      frame.at(x++, y) = Cell{glyph_for(byte, caps_), text};
    }
  }
  frame.cursor_visible = false;
}

void HalfBlockRenderer::render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) {
  build(screen, size, frame_);
  cells.write(frame_, out);
}

}  // namespace platform::terminal
