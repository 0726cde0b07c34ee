#include "platform/terminal/braille_picture.h"

#include <array>

#include "platform/terminal/pixel_colours.h"

namespace platform::terminal {
namespace {

constexpr char32_t kBrailleBlank = U'\u2800';
constexpr int kPixelsPerCell = BraillePicture::kCellWidth * BraillePicture::kCellHeight;

// The colours of one cell's pixels, most common first.
struct CellColours {
  struct Entry {
    Colour colour;
    Rgb rgb;
    int count;
  };
  std::array<Entry, kPixelsPerCell> entries;
  int size = 0;

  void add(const Colour& colour, Rgb rgb) {
    for (int i = 0; i < size; ++i) {
      if (entries[size_t(i)].colour == colour) {
        ++entries[size_t(i)].count;
        // Keep the order: most common first, earlier first among equals.
        for (int j = i; j > 0 && entries[size_t(j)].count > entries[size_t(j - 1)].count; --j)
          std::swap(entries[size_t(j)], entries[size_t(j - 1)]);
        return;
      }
    }
    entries[size_t(size++)] = Entry{colour, rgb, 1};
  }
  // Pixels that are neither of the two colours the cell can show.
  int misfits() const { return size > 2 ? kPixelsPerCell - entries[0].count - entries[1].count : 0; }
};

CellColours cell_colours(const PixelColours& pixels, int left, int top) {
  CellColours colours;
  for (int dy = 0; dy < BraillePicture::kCellHeight; ++dy)
    for (int dx = 0; dx < BraillePicture::kCellWidth; ++dx)
      colours.add(pixels.at(left + dx, top + dy), pixels.rgb_at(left + dx, top + dy));
  return colours;
}

int distance(Rgb a, Rgb b) {
  int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

CellGrid grid_for(int offset_x, int offset_y) {
  return CellGrid{{1, BraillePicture::kCellWidth, offset_x}, {1, BraillePicture::kCellHeight, offset_y}};
}

int misfits_with(const PixelColours& pixels, PixelRegion region, int offset_x, int offset_y) {
  int total = 0;
  for (int top = -offset_y; top < region.height; top += BraillePicture::kCellHeight)
    for (int left = -offset_x; left < region.width; left += BraillePicture::kCellWidth)
      total += cell_colours(pixels, left, top).misfits();
  return total;
}

}  // namespace

GraphicsLayout BraillePicture::layout(const Snapshot& screen, TerminalSize) {
  const PixelRegion region = drawn_region(screen);
  const PixelColours pixels(screen, caps_);
  int best = misfits_with(pixels, region, offset_x_, offset_y_);
  for (int oy = 0; oy < kCellHeight && best > 0; ++oy) {
    for (int ox = 0; ox < kCellWidth && best > 0; ++ox) {
      int misfits = misfits_with(pixels, region, ox, oy);
      if (misfits < best) best = misfits, offset_x_ = ox, offset_y_ = oy;
    }
  }
  return lay_out(screen, region, grid_for(offset_x_, offset_y_));
}

TerminalSize BraillePicture::room(const Snapshot& screen) {
  const PixelRegion region = drawn_region(screen);
  TerminalSize most{0, 0};
  for (int oy = 0; oy < kCellHeight; ++oy) {
    for (int ox = 0; ox < kCellWidth; ++ox) {
      const GraphicsLayout shifted = lay_out(screen, region, grid_for(ox, oy));
      if (shifted.columns > most.columns) most.columns = shifted.columns;
      if (shifted.rows > most.rows) most.rows = shifted.rows;
    }
  }
  return most;
}

void BraillePicture::build(const Snapshot& screen, const GraphicsLayout& layout, Frame& frame) {
  frame.reset(layout.columns, layout.rows);
  const PixelColours pixels(screen, caps_);
  const int offset_x = layout.grid.x.offset, offset_y = layout.grid.y.offset;
  for (int y = 0; y < layout.image_rows; ++y) {
    for (int x = 0; x < layout.image_columns; ++x) {
      const int left = x * kCellWidth - offset_x, top = y * kCellHeight - offset_y;
      CellColours colours = cell_colours(pixels, left, top);
      Cell& cell = frame.at(x, y);
      cell.style.background = colours.entries[0].colour;
      if (colours.size == 1) {
        cell.glyph = U' ';
        continue;
      }
      const CellColours::Entry& back = colours.entries[0];
      const CellColours::Entry& dots = colours.entries[1];
      cell.style.foreground = dots.colour;
      uint8_t bits = 0;
      for (int dy = 0; dy < kCellHeight; ++dy) {
        for (int dx = 0; dx < kCellWidth; ++dx) {
          const Colour& colour = pixels.at(left + dx, top + dy);
          bool dot = colour == dots.colour ||
                     (!(colour == back.colour) &&
                      distance(pixels.rgb_at(left + dx, top + dy), dots.rgb) <
                          distance(pixels.rgb_at(left + dx, top + dy), back.rgb));
          if (dot) bits |= dot_bit(dx, dy);
        }
      }
      cell.glyph = kBrailleBlank + bits;
    }
  }
  put_text(layout, caps_, frame);
}

}  // namespace platform::terminal
