#include "platform/terminal/block_renderer.h"

#include <string>

namespace platform::terminal {

BlockRenderer::BlockRenderer(const TerminalCaps& caps, GraphicsSetting setting)
    : caps_(caps), half_blocks_(caps), braille_(caps), preview_(caps) {
  if (!caps.utf8) return;
  if (setting == GraphicsSetting::HalfBlock || setting == GraphicsSetting::Auto ||
      setting == GraphicsSetting::Sixel)
    choices_.push_back({Kind::HalfBlock, &half_blocks_});
  if (setting == GraphicsSetting::Braille || setting == GraphicsSetting::Auto || setting == GraphicsSetting::Sixel)
    choices_.push_back({Kind::Braille, &braille_});
}

BlockRenderer::Kind BlockRenderer::build(const Snapshot& screen, TerminalSize size, Frame& frame) {
  for (const Choice& choice : choices_) {
    GraphicsLayout layout = choice.picture->layout(screen, size);
    if (layout.fits(size)) {
      choice.picture->build(screen, layout, frame);
      return choice.kind;
    }
  }
  // The label tells how to see more: the smallest terminal for every pixel,
  // the same whatever the picture holds.
  if (!caps_.utf8) {
    preview_.set_hint("a UTF-8 locale shows every pixel");
  } else if (choices_.empty()) {
    preview_.set_hint("as CALCWIRE_GRAPHICS asks");
  } else {
    TerminalSize room = choices_.back().picture->room(screen);
    preview_.set_hint("enlarge the terminal to " + std::to_string(room.columns) + " x " + std::to_string(room.rows) +
                      " to see every pixel");
  }
  GraphicsLayout layout = preview_.layout(screen, size);
  preview_.build(screen, layout, frame);
  return Kind::Preview;
}

void BlockRenderer::render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) {
  build(screen, size, frame_);
  cells.write(frame_, out);
}

}  // namespace platform::terminal
