// From the PC's colours to the terminal's.
#pragma once

#include <cstdint>

#include "platform/terminal/style.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

// The PC numbers its colours with blue in bit 0 and red in bit 2, the terminal
// the other way round; intensity (bit 3) stays where it is.
constexpr int pc_to_terminal_colour(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc >> 2) & 1); }

// The look of a text cell's attribute byte: foreground in bits 0-3, background
// in bits 4-6, bit 7 the blink bit (blinking where the terminal can, otherwise
// shown as a bright background). At 8 colours bold stands for a bright
// foreground; on a monochrome terminal a light background becomes reverse.
Style text_style(uint8_t attribute, const TerminalCaps& caps);

// The terminal colour closest to an RGB colour (8 bits a channel), given what
// the terminal offers: exact with 24-bit colour, the xterm cube and grey ramp
// at 256 colours, else the nearest of the 16 (or 8) PC colours.
Colour nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const TerminalCaps& caps);

// The standard RGB look of the 16 PC colours, by PC colour number.
struct Rgb {
  uint8_t red, green, blue;
};
Rgb pc_colour_rgb(int pc);

}  // namespace platform::terminal
