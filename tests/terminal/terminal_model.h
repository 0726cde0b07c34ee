// A tiny terminal for the renderer tests: it understands the bytes the
// renderer may send (cursor position, clear, SGR, cursor visibility, UTF-8
// text) and rebuilds the screen from them. Sixel images (DCS ... ST) are
// recorded with the cell they start at, for the test to decode. Anything
// else is recorded as a surprise, so a test sees sequences the renderer
// should not send.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/frame.h"

namespace terminal_test {

using platform::terminal::Cell;
using platform::terminal::Style;

class TerminalModel {
 public:
  TerminalModel(int columns, int rows);

  void feed(std::string_view bytes);
  void resize(int columns, int rows);

  const Cell& at(int x, int y) const { return cells_[size_t(y) * size_t(columns_) + size_t(x)]; }
  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The glyphs of one row as UTF-8 (for readable failures).
  std::string row_text(int y) const;
  const std::vector<std::string>& surprises() const { return surprises_; }

  struct Image {
    int column, row;    // the cell at the image's top-left corner
    std::string bytes;  // the whole device control string, ESC P to ESC backslash
  };
  const std::vector<Image>& images() const { return images_; }
  // Screen clears seen so far (a clear removes the images before it).
  int clears() const { return clears_; }

 private:
  void control_sequence(char private_marker, const std::string& parameters, char final_byte);
  void select_graphic_rendition(const std::string& parameters);
  void put(char32_t glyph);

  int columns_, rows_;
  std::vector<Cell> cells_;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool pending_wrap_ = false;
  bool cursor_visible_ = true;
  Style style_;
  std::vector<std::string> surprises_;
  std::vector<Image> images_;
  int clears_ = 0;
  // Parser state for bytes split across feeds.
  std::string pending_;
};

}  // namespace terminal_test
