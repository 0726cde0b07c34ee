#include "platform/terminal/snapshot.h"

#include <algorithm>

namespace platform::terminal {
namespace {

template <size_t N>
void copy_or_clear(std::array<uint8_t, N>& to, const uint8_t* from) {
  if (from)
    std::copy(from, from + N, to.begin());
  else
    to.fill(0);
}

}  // namespace

void Snapshot::capture(const ScreenState& screen) {
  video_mode = screen.video_mode;
  cursor_x = screen.cursor_x;
  cursor_y = screen.cursor_y;
  cursor_visible = screen.cursor_visible;
  // The graphics screen is only copied while it is shown: the text mode, the
  // usual one, costs 4000 bytes a present.
  if (graphics()) {
    copy_or_clear(framebuffer, screen.framebuffer);
    copy_or_clear(palette, screen.palette);
    copy_or_clear(graphics_text, screen.graphics_text);
  } else {
    copy_or_clear(cells, screen.cells);
  }
}

}  // namespace platform::terminal
