// Turns the machine's screen into the bytes for the terminal: the text screen,
// the graphics screen through its renderer, or the notice when the terminal is
// too small, sending only what changed since the last paint.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/graphics_setting.h"
#include "platform/terminal/snapshot.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

class ScreenPainter {
 public:
  // The graphics screen is drawn the way `setting` and the terminal allow.
  explicit ScreenPainter(const TerminalCaps& caps, GraphicsSetting setting = GraphicsSetting::Auto);

  void set_graphics_renderer(std::unique_ptr<GraphicsRenderer> renderer) { graphics_ = std::move(renderer); }

  // Appends the bytes that bring a terminal of `size` to `screen`. A size
  // or a video mode other than the last one repaints everything.
  void paint(const Snapshot& screen, TerminalSize size, std::string& out);

  // The terminal's picture was lost: the next paint clears it and sends all.
  void repaint_all() { cells_.invalidate(); }

 private:
  TerminalCaps caps_;
  FrameWriter cells_;
  std::unique_ptr<GraphicsRenderer> graphics_;
  Frame frame_;
  TerminalSize last_size_{0, 0};
  bool last_graphics_ = false;
};

}  // namespace platform::terminal
