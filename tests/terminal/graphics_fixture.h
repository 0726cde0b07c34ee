// Graphics screens for the renderer tests, and the reverse of the block
// renderers: terminal cells read back as the pixels they show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/frame.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"
#include "terminal_model.h"

namespace terminal_test {

using platform::terminal::Cell;
using platform::terminal::Colour;
using platform::terminal::Snapshot;
using platform::terminal::TerminalCaps;

TerminalCaps graphics_caps(int colours, bool truecolour, bool utf8 = true);

// The colours the screen shot uses: black 0, the frame's light green 10,
// the dark and light pixels 20 and 21, and white 15.
void set_screen_shot_palette(Snapshot& screen);
void set_palette(Snapshot& screen, int index, uint8_t red, uint8_t green, uint8_t blue);

// The screen shot's picture: the frame in colour 10 (rows 0 and 129, columns
// 1 and 242), a calculator display of random bits at columns 2 to 241, rows
// 1 to 128, and the key menu on text rows 19 to 21.
Snapshot screen_shot(uint32_t seed);

void fill(Snapshot& screen, int left, int top, int width, int height, uint8_t colour);
void print(Snapshot& screen, int column, int row, const std::string& text);

// The terminal colour a pixel should show in, worked out from its palette
// entry on its own: exact in 24-bit colour, else the nearest the terminal has.
Colour expected_colour(const Snapshot& screen, int x, int y, const TerminalCaps& caps);

// Cells as a function of their position, from a frame or a model terminal.
using CellAt = std::function<const Cell&(int x, int y)>;

// Reads cells back into pixels. A pixel no cell shows stays default.
struct DecodedPixels {
  int width = 0, height = 0;
  int offset_x = 0, offset_y = 0;  // the cell grid's shift: pixel p is at cell (p + offset) / size
  std::vector<Colour> pixels;
  std::vector<std::string> errors;  // cells no decoder can read
  const Colour& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// Half blocks: each cell the pixels (x, 2y) and (x, 2y + 1).
DecodedPixels decode_half_blocks(const CellAt& cell, int columns, int rows);
// Braille: each cell 2 x 4 pixels, the grid shifted by (offset_x, offset_y).
DecodedPixels decode_braille(const CellAt& cell, int columns, int rows, int offset_x, int offset_y);

// Counts the pixels of [0, width) x [0, height) that decode wrongly, and
// reports the first few; cells covered by text are left out.
int wrong_pixels(const DecodedPixels& decoded, const Snapshot& screen, const TerminalCaps& caps, int width,
                 int height, const std::function<bool(int x, int y)>& text_at_pixel);

}  // namespace terminal_test
