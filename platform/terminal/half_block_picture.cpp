#include "platform/terminal/half_block_picture.h"

#include "platform/terminal/pixel_colours.h"

namespace platform::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

}  // namespace

GraphicsLayout HalfBlockPicture::layout(const Snapshot& screen, TerminalSize) {
  return lay_out(screen, drawn_region(screen), kGrid);
}

void HalfBlockPicture::build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) {
  frame.reset(layout.columns, layout.rows);
  const PixelColours pixels(screen, caps_);
  for (int y = 0; y < layout.image_rows; ++y) {
    for (int x = 0; x < layout.image_columns; ++x) {
      Cell& cell = frame.at(x, y);
      cell.style.foreground = pixels.at(x, 2 * y);
      cell.style.background = pixels.at(x, 2 * y + 1);
      // One colour in both halves needs no glyph.
      cell.glyph = cell.style.foreground == cell.style.background ? U' ' : kUpperHalfBlock;
    }
  }
  put_text(layout, caps_, frame);
}

}  // namespace platform::terminal
