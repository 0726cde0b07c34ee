#include "platform/terminal/screen_painter.h"

#include "platform/terminal/half_block_renderer.h"
#include "platform/terminal/notice_frame.h"
#include "platform/terminal/text_frame.h"

namespace platform::terminal {

// The notice never needs more than this: a huge terminal is not copied whole.
constexpr TerminalSize kNoticeLimit{320, 100};

ScreenPainter::ScreenPainter(const TerminalCaps& caps)
    : caps_(caps), cells_(caps), graphics_(std::make_unique<HalfBlockRenderer>(caps)) {}

void ScreenPainter::paint(const Snapshot& screen, TerminalSize size, std::string& out) {
  if (size.columns != last_size_.columns || size.rows != last_size_.rows) cells_.invalidate();
  last_size_ = size;
  if (!fits_screen(size)) {
    build_notice_frame(size, kNoticeLimit, frame_);
    cells_.write(frame_, out);
  } else if (screen.graphics()) {
    graphics_->render(screen, size, cells_, out);
  } else {
    build_text_frame(screen, caps_, frame_);
    cells_.write(frame_, out);
  }
}

}  // namespace platform::terminal
