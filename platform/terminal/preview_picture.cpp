#include "platform/terminal/preview_picture.h"

#include <algorithm>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/pixel_colours.h"

namespace platform::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr int kLabelRows = 1;

struct Sum {
  int red = 0, green = 0, blue = 0, count = 0;
  void add(Rgb c) { red += c.red, green += c.green, blue += c.blue, ++count; }
  Colour colour(const TerminalCaps& caps) const {
    if (count == 0) return nearest_colour(0, 0, 0, caps);
    return nearest_colour(uint8_t((red + count / 2) / count), uint8_t((green + count / 2) / count),
                          uint8_t((blue + count / 2) / count), caps);
  }
};

// The pixels [first, end) that cell `i` covers along an axis where a cell is
// pixels / cells wide (at least one pixel).
int first_pixel(int i, const Axis& axis) { return int((long long)i * axis.pixels / axis.cells); }

void add_box(const PixelColours& pixels, int left, int right, int top, int bottom, Sum& sum) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) sum.add(pixels.rgb_at(x, y));
}

}  // namespace

GraphicsLayout PreviewPicture::layout(const Snapshot& screen, TerminalSize size) {
  const PixelRegion region = drawn_region(screen);
  // The text rows under the region do not shrink: they take their rows first.
  GraphicsLayout text_only = lay_out(screen, region, CellGrid{});
  const int columns = std::max(size.columns, 1);
  const int rows = std::max(size.rows - text_only.strip_rows - kLabelRows, 1);
  // A cell is p / q pixels wide and 2 p / q pixels high: the smallest such
  // that the region fits, and never more than one pixel per cell.
  int p = 1, q = 1;
  if (!region.empty()) {
    // Either the width or the height decides: W / columns against H / (2 rows).
    if ((long long)region.width * 2 * rows >= (long long)region.height * columns)
      p = region.width, q = columns;
    else
      p = region.height, q = 2 * rows;
    if (p < q) p = q = 1;
  }
  GraphicsLayout result = lay_out(screen, region, CellGrid{{q, p, 0}, {q, 2 * p, 0}});
  // Text beyond the edges is cut; the label always shows.
  result.columns = std::min(std::max(result.columns, int(label().size())), columns);
  label_row_ = std::min(result.rows, std::max(size.rows, 1) - kLabelRows);
  return result;
}

void PreviewPicture::build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) {
  frame.reset(layout.columns, label_row_ + kLabelRows);
  const PixelColours pixels(screen, caps_);
  const Axis& across = layout.grid.x;
  const Axis half_rows{across.cells, across.pixels, 0};  // a half cell is as high as a cell is wide
  for (int y = 0; y < layout.image_rows; ++y) {
    const int top = first_pixel(2 * y, half_rows), middle = first_pixel(2 * y + 1, half_rows),
              bottom = first_pixel(2 * y + 2, half_rows);
    for (int x = 0; x < std::min(layout.image_columns, frame.columns); ++x) {
      const int left = first_pixel(x, across), right = first_pixel(x + 1, across);
      Sum upper, lower;
      add_box(pixels, left, right, top, middle, upper);
      add_box(pixels, left, right, middle, bottom, lower);
      Cell& cell = frame.at(x, y);
      if (caps_.utf8) {
        cell.style.foreground = upper.colour(caps_);
        cell.style.background = lower.colour(caps_);
        cell.glyph = cell.style.foreground == cell.style.background ? U' ' : kUpperHalfBlock;
      } else {
        Sum both = upper;
        both.red += lower.red, both.green += lower.green, both.blue += lower.blue, both.count += lower.count;
        cell.glyph = U' ';
        cell.style.background = both.colour(caps_);
      }
    }
  }
  put_text(layout, caps_, frame);
  const std::string text = label();
  const Style style = text_style(0x70, caps_);  // black on light grey
  for (int x = 0; x < frame.columns && x < int(text.size()); ++x)
    frame.at(x, label_row_) = Cell{char32_t(uint8_t(text[size_t(x)])), style};
}

std::string PreviewPicture::label() const { return hint_.empty() ? "Reduced preview" : "Reduced preview: " + hint_; }

}  // namespace platform::terminal
