// A way of drawing the graphics screen with characters: it lays the screen
// out for a terminal size and fills a frame of cells from that layout. The
// block renderer picks one of these by the terminal's size.
#pragma once

#include "platform/terminal/frame.h"
#include "platform/terminal/graphics_layout.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

class BlockPicture {
 public:
  virtual ~BlockPicture() = default;
  virtual GraphicsLayout layout(const Snapshot& screen, TerminalSize size) = 0;
  // Makes `frame` the layout's size (or more, for a label) and fills it.
  virtual void build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) = 0;
  // The smallest terminal that shows every pixel of this screen's drawn
  // region this way whatever the region holds, so that the size it names
  // stays the same from the empty frame to the captured picture.
  virtual TerminalSize room(const Snapshot& screen) {
    const GraphicsLayout all = layout(screen, TerminalSize{1 << 16, 1 << 16});
    return TerminalSize{all.columns, all.rows};
  }
};

}  // namespace platform::terminal
