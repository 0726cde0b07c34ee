#include "platform/terminal/frame_writer.h"

#include <cstdio>

#include "base/utf8.h"

namespace platform::terminal {
namespace {

// Rewriting up to this many unchanged cells is cheaper than a cursor move.
constexpr int kMaxRewrite = 4;

void append_colour(std::string& out, const Colour& colour, bool background) {
  char buffer[48];
  switch (colour.kind) {
    case Colour::Kind::Default:
      return;
    case Colour::Kind::Indexed:
      if (colour.index < 8)
        std::snprintf(buffer, sizeof buffer, ";%d", (background ? 40 : 30) + colour.index);
      else if (colour.index < 16)
        std::snprintf(buffer, sizeof buffer, ";%d", (background ? 100 : 90) + colour.index - 8);
      else
        std::snprintf(buffer, sizeof buffer, ";%d;5;%d", background ? 48 : 38, colour.index);
      break;
    case Colour::Kind::Rgb:
      std::snprintf(buffer, sizeof buffer, ";%d;2;%d;%d;%d", background ? 48 : 38, colour.red, colour.green,
                    colour.blue);
      break;
  }
  out += buffer;
}

void append_cup(std::string& out, int x, int y) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH", y + 1, x + 1);
  out += buffer;
}

}  // namespace

std::string sgr_for(const Style& style) {
  std::string out = "\x1b[0";
  if (style.bold) out += ";1";
  if (style.blink) out += ";5";
  if (style.reverse) out += ";7";
  append_colour(out, style.foreground, false);
  append_colour(out, style.background, true);
  out += 'm';
  return out;
}

void FrameWriter::set_style(const Style& style, std::string& out) {
  if (style_known_ && style == current_style_) return;
  out += sgr_for(style);
  current_style_ = style;
  style_known_ = true;
}

void FrameWriter::put(const Cell& cell, std::string& out) {
  set_style(cell.style, out);
  if (caps_.utf8)
    base::append_utf8(out, cell.glyph);
  else
    out += cell.glyph < 0x80 ? char(cell.glyph) : '?';
  ++cursor_x_;
  // At the last column the terminal holds the cursor in a pending wrap whose
  // next position differs between terminals: move explicitly next time.
  if (cursor_x_ >= last_.columns) cursor_position_known_ = false;
}

void FrameWriter::clear_screen(const Frame& next, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  current_style_ = Style{};
  style_known_ = true;
  cursor_x_ = cursor_y_ = 0;
  cursor_position_known_ = true;
  cursor_shown_ = CursorShown::Unknown;
  last_.reset(next.columns, next.rows);
  known_ = true;
}

void FrameWriter::move_to(int x, int y, const Frame& next, std::string& out) {
  if (cursor_position_known_ && cursor_y_ == y && cursor_x_ == x) return;
  if (cursor_position_known_ && cursor_y_ == y && x > cursor_x_ && x - cursor_x_ <= kMaxRewrite) {
    // The cells in between are unchanged: sending them again moves the cursor.
    while (cursor_x_ < x) put(next.at(cursor_x_, y), out);
    return;
  }
  append_cup(out, x, y);
  cursor_x_ = x;
  cursor_y_ = y;
  cursor_position_known_ = true;
}

void FrameWriter::forget(int x, int y) {
  // A glyph no frame holds, so that the cell compares as changed.
  if (known_ && x >= 0 && y >= 0 && x < last_.columns && y < last_.rows) last_.at(x, y).glyph = char32_t(0xFFFFFFFF);
}

void FrameWriter::write(const Frame& next, std::string& out) {
  if (!known_ || next.columns != last_.columns || next.rows != last_.rows) clear_screen(next, out);
  for (int y = 0; y < next.rows; ++y) {
    for (int x = 0; x < next.columns; ++x) {
      const Cell& cell = next.at(x, y);
      if (cell == last_.at(x, y)) continue;
      move_to(x, y, next, out);
      put(cell, out);
      last_.at(x, y) = cell;
    }
  }
  bool visible = next.cursor_visible && next.cursor_x >= 0 && next.cursor_x < next.columns && next.cursor_y >= 0 &&
                 next.cursor_y < next.rows;
  if (visible) {
    if (!cursor_position_known_ || cursor_x_ != next.cursor_x || cursor_y_ != next.cursor_y) {
      append_cup(out, next.cursor_x, next.cursor_y);
      cursor_x_ = next.cursor_x;
      cursor_y_ = next.cursor_y;
      cursor_position_known_ = true;
    }
    if (cursor_shown_ != CursorShown::Shown) out += caps_.cursor_show;
    cursor_shown_ = CursorShown::Shown;
  } else {
    if (cursor_shown_ != CursorShown::Hidden) out += caps_.cursor_hide;
    cursor_shown_ = CursorShown::Hidden;
  }
  last_.cursor_x = next.cursor_x;
  last_.cursor_y = next.cursor_y;
  last_.cursor_visible = visible;
}

}  // namespace platform::terminal
