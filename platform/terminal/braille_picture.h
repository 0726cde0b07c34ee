// The graphics screen in braille patterns: each terminal cell shows 2 x 4
// pixels as dots, in two colours, the cell's most common one as the
// background and the next as the dots. A cell with more colours shows each
// further pixel in the nearer of the two. The grid of cells is shifted by up
// to one cell so that as few cells as possible need more than two colours
// (a frame line drawn around a picture then gets cells of its own).
#pragma once

#include "platform/terminal/block_picture.h"

namespace platform::terminal {

class BraillePicture final : public BlockPicture {
 public:
  explicit BraillePicture(const TerminalCaps& caps) : caps_(caps) {}
  GraphicsLayout layout(const Snapshot& screen, TerminalSize size) override;
  void build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) override;
  // The room of the grid shift that needs the most: the shift follows the
  // picture's colours.
  TerminalSize room(const Snapshot& screen) override;

  static constexpr int kCellWidth = 2;
  static constexpr int kCellHeight = 4;
  // The dot of pixel (dx, dy) of a cell, as a bit of the pattern U+2800 + bits.
  static constexpr uint8_t dot_bit(int dx, int dy) {
    return dy < 3 ? uint8_t(1 << (dy + 3 * dx)) : uint8_t(dx == 0 ? 0x40 : 0x80);
  }

 private:
  TerminalCaps caps_;
  int offset_x_ = 0;  // the shift chosen last, kept while no other is better
  int offset_y_ = 0;
};

}  // namespace platform::terminal
