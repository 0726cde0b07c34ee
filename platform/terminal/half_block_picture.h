// The graphics screen in half blocks, pixel for pixel: each terminal cell
// shows two stacked pixels, the upper half block in the top pixel's colour
// over the bottom pixel's. The printed text is laid over it, readable.
#pragma once

#include "platform/terminal/block_picture.h"

namespace platform::terminal {

class HalfBlockPicture final : public BlockPicture {
 public:
  explicit HalfBlockPicture(const TerminalCaps& caps) : caps_(caps) {}
  GraphicsLayout layout(const Snapshot& screen, TerminalSize size) override;
  void build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) override;

  static constexpr CellGrid kGrid{{1, 1, 0}, {1, 2, 0}};

 private:
  TerminalCaps caps_;
};

}  // namespace platform::terminal
