// The graphics screen in characters, in the most detailed way that fits the
// terminal: half blocks (every pixel in its colour), else braille (every
// pixel, two colours a cell), else the reduced preview. Half blocks and
// braille need a UTF-8 locale. A setting can ask for one way alone; where it
// does not fit, the preview shows instead.
#pragma once

#include <vector>

#include "platform/terminal/braille_picture.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/graphics_setting.h"
#include "platform/terminal/half_block_picture.h"
#include "platform/terminal/preview_picture.h"

namespace platform::terminal {

class BlockRenderer final : public GraphicsRenderer {
 public:
  enum class Kind { HalfBlock, Braille, Preview };

  BlockRenderer(const TerminalCaps& caps, GraphicsSetting setting);
  void render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) override;

  // The frame it would send for `size`, and which way it drew it.
  Kind build(const Snapshot& screen, TerminalSize size, Frame& frame);

 private:
  struct Choice {
    Kind kind;
    BlockPicture* picture;
  };

  TerminalCaps caps_;
  HalfBlockPicture half_blocks_;
  BraillePicture braille_;
  PreviewPicture preview_;
  std::vector<Choice> choices_;  // most detailed first; the preview comes after them all
  Frame frame_;
};

}  // namespace platform::terminal
