// The graphics screen reduced to half-block characters: each terminal cell
// shows two stacked pixels (the upper half block in the top colour over the
// bottom colour), each the average of a square of frame buffer pixels. The
// text the program printed on the graphics screen is laid over it, readable.
#pragma once

#include "platform/terminal/frame.h"
#include "platform/terminal/graphics_renderer.h"

namespace platform::terminal {

class HalfBlockRenderer final : public GraphicsRenderer {
 public:
  explicit HalfBlockRenderer(const TerminalCaps& caps) : caps_(caps) {}
  void render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) override;

  // The frame it would send, for `size`.
  void build(const Snapshot& screen, TerminalSize size, Frame& frame) const;

  // Frame buffer pixels per side of one half-cell: 4 on 80 x 25, 2 from
  // 160 x 50, 1 from 320 x 100.
  static int pixels_per_half_cell(TerminalSize size);

 private:
  TerminalCaps caps_;
  Frame frame_;
};

}  // namespace platform::terminal
