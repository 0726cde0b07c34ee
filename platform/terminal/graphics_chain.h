// The renderer of the graphics screen for a terminal and the user's setting:
// a sixel image where the terminal draws sixels (or the setting asks for
// them), falling back to characters; otherwise characters alone.
#pragma once

#include <memory>

#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/graphics_setting.h"

namespace platform::terminal {

std::unique_ptr<GraphicsRenderer> make_graphics_renderer(const TerminalCaps& caps, GraphicsSetting setting);

}  // namespace platform::terminal
