// Which way the graphics screen is shown, as the user may set it in
// CALCWIRE_GRAPHICS: auto (the best the terminal can do), or one of the
// renderers by name.
#pragma once

#include <optional>
#include <string_view>

namespace platform::terminal {

enum class GraphicsSetting { Auto, Sixel, HalfBlock, Braille, Preview };

// "auto", "sixel", "halfblock", "braille" or "preview", in any case;
// nothing for anything else.
std::optional<GraphicsSetting> parse_graphics_setting(std::string_view text);

// CALCWIRE_GRAPHICS; Auto when it is unset, empty or not a known name.
GraphicsSetting graphics_setting_from_environment();

}  // namespace platform::terminal
