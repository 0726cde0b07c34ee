#include "platform/terminal/screen_painter.h"

#include "platform/terminal/graphics_chain.h"
#include "platform/terminal/notice_frame.h"
#include "platform/terminal/text_frame.h"

namespace platform::terminal {

// The notice never needs more than this: a huge terminal is not copied whole.
constexpr TerminalSize kNoticeLimit{320, 100};

ScreenPainter::ScreenPainter(const TerminalCaps& caps, GraphicsSetting setting)
    : caps_(caps), cells_(caps), graphics_(make_graphics_renderer(caps, setting)) {}

void ScreenPainter::paint(const Snapshot& screen, TerminalSize size, std::string& out) {
  if (size.columns != last_size_.columns || size.rows != last_size_.rows) cells_.invalidate();
  // A mode switch starts from a clear screen: a sixel image goes only so.
  if (screen.graphics() != last_graphics_) cells_.invalidate();
  last_size_ = size;
  last_graphics_ = screen.graphics();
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
