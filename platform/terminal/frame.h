// A picture of the terminal's cells, the unit the renderers compare and send.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/terminal/style.h"

namespace platform::terminal {

struct Cell {
  char32_t glyph = U' ';
  Style style;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Frame {
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;  // row by row
  int cursor_x = 0;         // 0-based; shown only when cursor_visible
  int cursor_y = 0;
  bool cursor_visible = false;

  // Makes the frame columns x rows of blank default cells, cursor hidden.
  void reset(int new_columns, int new_rows) {
    columns = new_columns;
    rows = new_rows;
    cells.assign(std::size_t(columns) * std::size_t(rows), Cell{});
    cursor_x = cursor_y = 0;
    cursor_visible = false;
  }
  Cell& at(int x, int y) { return cells[std::size_t(y) * std::size_t(columns) + std::size_t(x)]; }
  const Cell& at(int x, int y) const { return cells[std::size_t(y) * std::size_t(columns) + std::size_t(x)]; }
};

}  // namespace platform::terminal
