#include "platform/terminal/graphics_setting.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace platform::terminal {

std::optional<GraphicsSetting> parse_graphics_setting(std::string_view text) {
  std::string name;
  for (char c : text) name += char(std::tolower(static_cast<unsigned char>(c)));
  if (name == "auto") return GraphicsSetting::Auto;
  if (name == "sixel") return GraphicsSetting::Sixel;
  if (name == "halfblock") return GraphicsSetting::HalfBlock;
  if (name == "braille") return GraphicsSetting::Braille;
  if (name == "preview") return GraphicsSetting::Preview;
  return std::nullopt;
}

GraphicsSetting graphics_setting_from_environment() {
  const char* value = std::getenv("CALCWIRE_GRAPHICS");
  if (!value) return GraphicsSetting::Auto;
  return parse_graphics_setting(value).value_or(GraphicsSetting::Auto);
}

}  // namespace platform::terminal
