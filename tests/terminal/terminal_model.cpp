#include "terminal_model.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "base/utf8.h"

namespace terminal_test {
namespace {

using platform::terminal::Colour;

std::vector<int> numbers(const std::string& parameters) {
  std::vector<int> out;
  std::stringstream stream(parameters);
  std::string item;
  while (std::getline(stream, item, ';')) out.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (!parameters.empty() && parameters.back() == ';') out.push_back(0);
  return out;
}

}  // namespace

TerminalModel::TerminalModel(int columns, int rows) { resize(columns, rows); }

void TerminalModel::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(size_t(columns) * size_t(rows), Cell{});
  cursor_x_ = cursor_y_ = 0;
  pending_wrap_ = false;
}

std::string TerminalModel::row_text(int y) const {
  std::string out;
  for (int x = 0; x < columns_; ++x) base::append_utf8(out, at(x, y).glyph);
  return out;
}

void TerminalModel::put(char32_t glyph) {
  if (cursor_x_ < 0 || cursor_y_ < 0) {
    surprises_.push_back("text written at an unknown cursor position");
    cursor_x_ = cursor_y_ = 0;
  }
  if (pending_wrap_) {
    // A renderer that lets the terminal wrap depends on its wrap rules.
    surprises_.push_back("text written past the last column");
    pending_wrap_ = false;
    cursor_x_ = 0;
    if (++cursor_y_ >= rows_) {
      surprises_.push_back("the screen scrolled");
      cursor_y_ = rows_ - 1;
    }
  }
  cells_[size_t(cursor_y_) * size_t(columns_) + size_t(cursor_x_)] = Cell{glyph, style_};
  if (cursor_x_ + 1 < columns_)
    ++cursor_x_;
  else
    pending_wrap_ = true;
}

void TerminalModel::select_graphic_rendition(const std::string& parameters) {
  std::vector<int> n = numbers(parameters);
  if (n.empty()) n.push_back(0);
  for (size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    auto extended = [&](Colour& colour) {
      if (i + 2 < n.size() && n[i + 1] == 5) {
        colour = Colour::indexed(n[i + 2]);
        i += 2;
      } else if (i + 4 < n.size() && n[i + 1] == 2) {
        colour = Colour::rgb(uint8_t(n[i + 2]), uint8_t(n[i + 3]), uint8_t(n[i + 4]));
        i += 4;
      } else {
        surprises_.push_back("broken extended colour in SGR " + parameters);
        i = n.size();
      }
    };
    if (p == 0) style_ = Style{};
    else if (p == 1) style_.bold = true;
    else if (p == 5) style_.blink = true;
    else if (p == 7) style_.reverse = true;
    else if (p == 22) style_.bold = false;
    else if (p == 25) style_.blink = false;
    else if (p == 27) style_.reverse = false;
    else if (p >= 30 && p <= 37) style_.foreground = Colour::indexed(p - 30);
    else if (p == 38) extended(style_.foreground);
    else if (p == 39) style_.foreground = Colour{};
    else if (p >= 40 && p <= 47) style_.background = Colour::indexed(p - 40);
    else if (p == 48) extended(style_.background);
    else if (p == 49) style_.background = Colour{};
    else if (p >= 90 && p <= 97) style_.foreground = Colour::indexed(p - 90 + 8);
    else if (p >= 100 && p <= 107) style_.background = Colour::indexed(p - 100 + 8);
    else surprises_.push_back("SGR " + std::to_string(p));
  }
}

void TerminalModel::control_sequence(char private_marker, const std::string& parameters, char final_byte) {
  std::vector<int> n = numbers(parameters);
  if (private_marker == '?') {
    if ((final_byte == 'h' || final_byte == 'l') && n.size() == 1 && n[0] == 25)
      cursor_visible_ = final_byte == 'h';
    else
      surprises_.push_back("CSI ?" + parameters + final_byte);
    return;
  }
  if (private_marker) {
    surprises_.push_back(std::string("CSI ") + private_marker + parameters + final_byte);
    return;
  }
  switch (final_byte) {
    case 'H': {
      int row = n.size() > 0 && n[0] > 0 ? n[0] : 1;
      int column = n.size() > 1 && n[1] > 0 ? n[1] : 1;
      if (row > rows_ || column > columns_) surprises_.push_back("cursor moved off the screen");
      cursor_y_ = std::min(row, rows_) - 1;
      cursor_x_ = std::min(column, columns_) - 1;
      pending_wrap_ = false;
      break;
    }
    case 'J':
      if (n.size() == 1 && n[0] == 2) {
        // Terminals clear with the current background: only a reset style
        // gives default cells everywhere.
        if (!(style_ == Style{})) surprises_.push_back("screen cleared with a style set");
        cells_.assign(cells_.size(), Cell{U' ', style_});
        images_.clear();
        ++clears_;
      } else {
        surprises_.push_back("CSI " + parameters + "J");
      }
      break;
    case 'm':
      select_graphic_rendition(parameters);
      break;
    default:
      surprises_.push_back("CSI " + parameters + final_byte);
  }
}

void TerminalModel::feed(std::string_view bytes) {
  pending_.append(bytes);
  size_t i = 0;
  while (i < pending_.size()) {
    unsigned char b = static_cast<unsigned char>(pending_[i]);
    if (b == 0x1B) {
      if (i + 1 >= pending_.size()) break;  // wait for the rest
      if (pending_[i + 1] == 'P') {
        size_t end = pending_.find("\x1b\\", i + 2);
        if (end == std::string::npos) break;  // wait for the rest
        images_.push_back(Image{cursor_x_, cursor_y_, pending_.substr(i, end + 2 - i)});
        // Where a terminal leaves the cursor after an image differs: unknown.
        cursor_x_ = cursor_y_ = -1;
        i = end + 2;
        continue;
      }
      if (pending_[i + 1] != '[') {
        surprises_.push_back("ESC " + std::string(1, pending_[i + 1]));
        i += 2;
        continue;
      }
      size_t j = i + 2;
      char marker = 0;
      if (j < pending_.size() && (pending_[j] == '?' || pending_[j] == '<' || pending_[j] == '>' || pending_[j] == '='))
        marker = pending_[j++];
      size_t start = j;
      while (j < pending_.size() && (unsigned char)pending_[j] >= 0x30 && (unsigned char)pending_[j] <= 0x3F) ++j;
      if (j >= pending_.size()) break;
      control_sequence(marker, pending_.substr(start, j - start), pending_[j]);
      i = j + 1;
    } else if (b < 0x20 || b == 0x7F) {
      surprises_.push_back("control byte " + std::to_string(b));
      ++i;
    } else {
      int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + size_t(length) > pending_.size()) break;
      char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(pending_[i + size_t(k)]) & 0x3F);
      put(c);
      i += size_t(length);
    }
  }
  pending_.erase(0, i);
}

}  // namespace terminal_test
