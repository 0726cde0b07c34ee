// Brings the terminal from the frame it shows to the next one: compares every
// cell with what was sent last and produces the bytes for the cells that
// differ, plus the cursor. Nothing is written here; the caller sends the bytes
// in one go.
#pragma once

#include <string>

#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_caps.h"

namespace platform::terminal {

class FrameWriter {
 public:
  explicit FrameWriter(const TerminalCaps& caps) : caps_(caps) {}

  // Appends to `out` what turns the terminal's picture into `next`. The frame
  // covers the terminal from its top-left corner; whatever lies beyond it is
  // blanked when the screen is cleared and never touched otherwise.
  void write(const Frame& next, std::string& out);

  // The terminal's picture is no longer known (resize, continue after a stop,
  // another renderer drew): the next write clears the screen and sends all.
  void invalidate() { known_ = false; }

  // True if the next write of `next` clears the screen first.
  bool will_clear(const Frame& next) const {
    return !known_ || next.columns != last_.columns || next.rows != last_.rows;
  }
  // Something else drew over cell (x, y): the next write sends it again.
  void forget(int x, int y);
  // Something else moved the cursor: the next write places it explicitly.
  void cursor_moved() { cursor_position_known_ = false; }

 private:
  void clear_screen(const Frame& next, std::string& out);
  void move_to(int x, int y, const Frame& next, std::string& out);
  void put(const Cell& cell, std::string& out);
  void set_style(const Style& style, std::string& out);

  TerminalCaps caps_;
  Frame last_;
  bool known_ = false;
  Style current_style_;
  bool style_known_ = false;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_position_known_ = false;
  enum class CursorShown { Unknown, Shown, Hidden } cursor_shown_ = CursorShown::Unknown;
};

// The SGR sequence that sets `style` from scratch (reset first).
std::string sgr_for(const Style& style);

}  // namespace platform::terminal
