// The 80 x 25 text screen as terminal cells.
#pragma once

#include "platform/terminal/frame.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

// The glyph a character byte shows as on this terminal.
char32_t glyph_for(uint8_t byte, const TerminalCaps& caps);

// Fills `frame` (80 x 25) with the text cells and the hardware cursor.
void build_text_frame(const Snapshot& screen, const TerminalCaps& caps, Frame& frame);

}  // namespace platform::terminal
