// A way of showing the 320 x 200 graphics screen in the terminal: a sixel
// image or characters (graphics_chain.h picks). The screen painter owns one.
#pragma once

#include <string>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

class GraphicsRenderer {
 public:
  virtual ~GraphicsRenderer() = default;
  // Appends the bytes that show `screen` (mode 0x13) on a terminal of `size`
  // (at least 80 x 25). A renderer built from cells hands its frame to
  // `cells`; one that draws otherwise calls cells.invalidate() so the text
  // screen is drawn afresh afterwards.
  virtual void render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) = 0;
};

}  // namespace platform::terminal
