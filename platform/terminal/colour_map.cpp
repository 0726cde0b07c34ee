#include "platform/terminal/colour_map.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace platform::terminal {
namespace {

constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

// Steps of the xterm 6x6x6 colour cube.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  // Weighted for the eye's sensitivity, enough to pick a neighbour.
  int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[size_t(i)] - value) < std::abs(kCubeLevels[size_t(best)] - value)) best = i;
  return best;
}

Colour nearest_xterm256(int r, int g, int b) {
  int ri = nearest_cube_level(r), gi = nearest_cube_level(g), bi = nearest_cube_level(b);
  int cube = 16 + 36 * ri + 6 * gi + bi;
  int cube_distance = distance(r, g, b, kCubeLevels[size_t(ri)], kCubeLevels[size_t(gi)], kCubeLevels[size_t(bi)]);
  // The grey ramp 232-255 runs from 8 to 238 in steps of 10.
  int grey_step = std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
  int grey = 8 + 10 * grey_step;
  if (distance(r, g, b, grey, grey, grey) < cube_distance) return Colour::indexed(232 + grey_step);
  return Colour::indexed(cube);
}

}  // namespace

Rgb pc_colour_rgb(int pc) { return kPcColours[size_t(pc & 15)]; }

Style text_style(uint8_t attribute, const TerminalCaps& caps) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  bool blink_bit = attribute & 0x80;
  Style style;
  if (blink_bit) {
    if (caps.blink)
      style.blink = true;
    else
      background |= 0x08;
  }
  if (caps.colours >= 16) {
    style.foreground = Colour::indexed(pc_to_terminal_colour(foreground));
    style.background = Colour::indexed(pc_to_terminal_colour(background));
  } else if (caps.colours >= 8) {
    style.foreground = Colour::indexed(pc_to_terminal_colour(foreground & 7));
    style.bold = foreground & 8;
    style.background = Colour::indexed(pc_to_terminal_colour(background & 7));
  } else {
    // Default colours only: light text on a light background turns round.
    auto lightness = [](int pc) {
      Rgb c = kPcColours[size_t(pc)];
      return 3 * c.red + 4 * c.green + 2 * c.blue;
    };
    style.reverse = lightness(background) > lightness(foreground);
    style.bold = (style.reverse ? background : foreground) & 8;
  }
  return style;
}

Colour nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const TerminalCaps& caps) {
  if (caps.truecolour) return Colour::rgb(red, green, blue);
  if (caps.colours >= 256) return nearest_xterm256(red, green, blue);
  if (caps.colours < 8) return Colour{};
  int count = caps.colours >= 16 ? 16 : 8;
  int best = 0, best_distance = INT_MAX;
  for (int pc = 0; pc < count; ++pc) {
    Rgb c = kPcColours[size_t(pc)];
    int d = distance(red, green, blue, c.red, c.green, c.blue);
    if (d < best_distance) best = pc, best_distance = d;
  }
  return Colour::indexed(pc_to_terminal_colour(best));
}

}  // namespace platform::terminal
