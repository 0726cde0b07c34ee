#include "platform/terminal/graphics_layout.h"

#include <algorithm>

#include "platform/terminal/text_frame.h"

namespace platform::terminal {
namespace {

bool is_black(const Snapshot& screen, uint8_t index) {
  const uint8_t* entry = &screen.palette[size_t(index) * 3];
  return (entry[0] & 63) == 0 && (entry[1] & 63) == 0 && (entry[2] & 63) == 0;
}

}  // namespace

PixelRegion drawn_region(const Snapshot& screen) {
  bool black[256];
  for (int i = 0; i < 256; ++i) black[i] = is_black(screen, uint8_t(i));
  int right = -1, bottom = -1;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const uint8_t* row = &screen.framebuffer[size_t(y * kGraphicsWidth)];
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (black[row[x]]) continue;
      right = std::max(right, x);
      bottom = y;
    }
  }
  return PixelRegion{right + 1, bottom + 1};
}

GraphicsLayout lay_out(const Snapshot& screen, PixelRegion region, CellGrid grid) {
  GraphicsLayout layout;
  layout.region = region;
  layout.grid = grid;
  if (!region.empty()) {
    layout.image_columns = grid.x.cell_of(region.width - 1) + 1;
    layout.image_rows = grid.y.cell_of(region.height - 1) + 1;
  }
  layout.strip_first_row = (region.height + kCharacterPixels - 1) / kCharacterPixels;
  int last_row = -1;
  for (int row = 0; row < kGraphicsTextRows; ++row)
    for (int column = 0; column < kGraphicsTextColumns; ++column)
      if (screen.graphics_text[size_t(row * kGraphicsTextColumns + column)] != 0) last_row = row;
  layout.strip_rows = std::max(0, last_row - layout.strip_first_row + 1);

  // Each run of characters starts where its first character stands and goes
  // on cell by cell, so that it reads as text whatever a character's width.
  int columns = layout.image_columns;
  for (int row = 0; row <= last_row; ++row) {
    int y = row < layout.strip_first_row ? grid.y.cell_of(row * kCharacterPixels)
                                         : layout.image_rows + row - layout.strip_first_row;
    int x = 0;
    for (int column = 0; column < kGraphicsTextColumns; ++column) {
      uint8_t byte = screen.graphics_text[size_t(row * kGraphicsTextColumns + column)];
      if (byte == 0) continue;
      bool run_start = column == 0 || screen.graphics_text[size_t(row * kGraphicsTextColumns + column - 1)] == 0;
      if (run_start) x = std::max(x, grid.x.cell_of(column * kCharacterPixels));
      layout.text.push_back(TextCell{x, y, byte});
      columns = std::max(columns, ++x);
    }
  }
  layout.columns = columns;
  layout.rows = layout.image_rows + layout.strip_rows;
  return layout;
}

Style graphics_text_style(const TerminalCaps& caps) {
  Style text;  // default colours on a monochrome terminal
  if (caps.colours >= 8) {
    text.foreground = Colour::indexed(caps.colours >= 16 ? 15 : 7);
    text.background = Colour::indexed(0);
    text.bold = caps.colours < 16;
  }
  return text;
}

void put_text(const GraphicsLayout& layout, const TerminalCaps& caps, Frame& frame) {
  const Style style = graphics_text_style(caps);
  for (const TextCell& cell : layout.text)
    if (cell.x < frame.columns && cell.y < frame.rows) frame.at(cell.x, cell.y) = Cell{glyph_for(cell.byte, caps), style};
}

}  // namespace platform::terminal
