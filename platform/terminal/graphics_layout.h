// What part of the graphics screen the renderers show, and where it and the
// printed text go on the terminal.
//
// Shown is the drawn region: from the top-left corner to the rightmost and
// the lowest pixel that is not black. The empty black rest of the 320 x 200
// screen is left out, so that a picture in one corner (the calculator's
// 240 x 128 display in its frame) can be shown pixel for pixel on a terminal
// far smaller than the whole screen would need; nothing drawn is ever cut.
// The text the program printed (40 x 25 characters of 8 x 8 pixels) stands
// at its place where it lies over the region; the rows below the region
// follow it one terminal row each, starting with the first row below it.
#pragma once

#include <vector>

#include "platform/terminal/frame.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

inline constexpr int kCharacterPixels = 8;  // the BIOS font's cell on the graphics screen

struct PixelRegion {
  int width = 0;
  int height = 0;
  bool empty() const { return width == 0 || height == 0; }
};

PixelRegion drawn_region(const Snapshot& screen);

// How the pixels of one direction fall on terminal cells: pixel p lies in
// cell (p + offset) * cells / pixels.
struct Axis {
  int cells = 1;
  int pixels = 1;
  int offset = 0;
  int cell_of(int p) const { return int((long long)(p + offset) * cells / pixels); }
  friend bool operator==(const Axis&, const Axis&) = default;
};

struct CellGrid {
  Axis x, y;
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

struct TextCell {
  int x, y;      // terminal cell
  uint8_t byte;  // code page 437
};

struct GraphicsLayout {
  PixelRegion region;
  CellGrid grid;
  int image_columns = 0;     // cells the region covers
  int image_rows = 0;
  int strip_first_row = 0;   // text row (of 25) shown first below the region
  int strip_rows = 0;        // text rows shown below the region
  int columns = 0;           // cells of picture and text together
  int rows = 0;
  std::vector<TextCell> text;

  bool fits(TerminalSize size) const { return columns <= size.columns && rows <= size.rows; }
};

// Places the region and the printed text on `grid`.
GraphicsLayout lay_out(const Snapshot& screen, PixelRegion region, CellGrid grid);

// The text's look over the picture: light on black, readable on any terminal.
Style graphics_text_style(const TerminalCaps& caps);

// Writes the layout's text into `frame` (cells outside the frame are left out).
void put_text(const GraphicsLayout& layout, const TerminalCaps& caps, Frame& frame);

}  // namespace platform::terminal
