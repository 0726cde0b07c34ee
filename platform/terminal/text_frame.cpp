#include "platform/terminal/text_frame.h"

#include "base/cp437.h"
#include "platform/terminal/colour_map.h"

namespace platform::terminal {

char32_t glyph_for(uint8_t byte, const TerminalCaps& caps) {
  return caps.utf8 ? base::cp437_to_unicode(byte) : char32_t(base::cp437_to_ascii(byte));
}

void build_text_frame(const Snapshot& screen, const TerminalCaps& caps, Frame& frame) {
  if (frame.columns != kColumns || frame.rows != kRows) frame.reset(kColumns, kRows);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      size_t offset = size_t(y * kColumns + x) * 2;
      Cell& cell = frame.at(x, y);
      cell.glyph = glyph_for(screen.cells[offset], caps);
      cell.style = text_style(screen.cells[offset + 1], caps);
    }
  }
  frame.cursor_x = screen.cursor_x;
  frame.cursor_y = screen.cursor_y;
  frame.cursor_visible = screen.cursor_visible;
}

}  // namespace platform::terminal
