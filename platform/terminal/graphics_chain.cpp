#include "platform/terminal/graphics_chain.h"

#include "platform/terminal/block_renderer.h"
#include "platform/terminal/sixel_renderer.h"

namespace platform::terminal {

std::unique_ptr<GraphicsRenderer> make_graphics_renderer(const TerminalCaps& caps, GraphicsSetting setting) {
  auto blocks = std::make_unique<BlockRenderer>(caps, setting);
  bool sixel = setting == GraphicsSetting::Sixel || (setting == GraphicsSetting::Auto && caps.sixel);
  if (!sixel) return blocks;
  return std::make_unique<SixelRenderer>(caps, std::move(blocks));
}

}  // namespace platform::terminal
