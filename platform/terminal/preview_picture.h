// A reduced picture of the graphics screen for a terminal too small for every
// pixel: the drawn region shrunk evenly until it and the text fit, each half
// cell (each cell without UTF-8) the mean colour of the pixels it covers, and
// a label under it that says so and how large a terminal would show all.
#pragma once

#include <string>

#include "platform/terminal/block_picture.h"

namespace platform::terminal {

class PreviewPicture final : public BlockPicture {
 public:
  explicit PreviewPicture(const TerminalCaps& caps) : caps_(caps) {}
  GraphicsLayout layout(const Snapshot& screen, TerminalSize size) override;
  // The layout's rows and one more, the label's (the label stays on the
  // terminal even where text rows are cut).
  void build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) override;

  // What the label says after "Reduced preview".
  void set_hint(std::string hint) { hint_ = std::move(hint); }
  std::string label() const;

 private:
  TerminalCaps caps_;
  std::string hint_;
  int label_row_ = 0;
};

}  // namespace platform::terminal
