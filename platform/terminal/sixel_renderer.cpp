#include "platform/terminal/sixel_renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

namespace platform::terminal {
namespace {

constexpr int kDefaultRegisters = 256;

TerminalSize with_cell_size(TerminalSize size) {
  if (size.cell_width <= 0 || size.cell_height <= 0) {
    size.cell_width = SixelRenderer::kAssumedCellWidth;
    size.cell_height = SixelRenderer::kAssumedCellHeight;
  }
  return size;
}

int colour_distance(const SixelColour& a, const SixelColour& b) {
  int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

SixelColour dac_colour(const Snapshot& screen, int index) {
  const uint8_t* entry = &screen.palette[size_t(index) * 3];
  return {uint8_t(entry[0] & 63), uint8_t(entry[1] & 63), uint8_t(entry[2] & 63)};
}

bool same_row(const SixelPicture& a, const SixelPicture& b, int y) {
  const auto row_a = a.pixels.begin() + y * a.width, row_b = b.pixels.begin() + y * b.width;
  return std::equal(row_a, row_a + a.width, row_b);
}

}  // namespace

SixelRenderer::SixelRenderer(const TerminalCaps& caps, std::unique_ptr<GraphicsRenderer> fallback)
    : caps_(caps), fallback_(std::move(fallback)) {}

std::optional<SixelRenderer::Placement> SixelRenderer::place(const Snapshot& screen, PixelRegion region,
                                                             TerminalSize size) const {
  size = with_cell_size(size);
  for (int scale = kLargestScale; scale >= 1; --scale) {
    if (caps_.sixel_max_width > 0 && region.width * scale > caps_.sixel_max_width) continue;
    if (caps_.sixel_max_height > 0 && region.height * scale > caps_.sixel_max_height) continue;
    GraphicsLayout layout =
        lay_out(screen, region, CellGrid{{scale, size.cell_width, 0}, {scale, size.cell_height, 0}});
    if (layout.fits(size) && layout.image_rows < size.rows) return Placement{scale, std::move(layout)};
  }
  return std::nullopt;
}

SixelPicture SixelRenderer::picture_of(const Snapshot& screen, PixelRegion region, int registers) {
  std::array<int, 256> uses{};
  for (int y = 0; y < region.height; ++y)
    for (int x = 0; x < region.width; ++x) ++uses[screen.framebuffer[size_t(y * kGraphicsWidth + x)]];
  std::array<int, 256> order;
  for (int i = 0; i < 256; ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[size_t(a)] > uses[size_t(b)]; });

  SixelPicture picture;
  picture.width = region.width;
  picture.height = region.height;
  std::array<int, 256> register_of;
  register_of.fill(-1);
  // Registers in the order of the colour indexes, for the colours kept.
  std::array<bool, 256> kept{};
  for (int i = 0; i < 256 && i < std::max(registers, 1); ++i)
    if (uses[size_t(order[size_t(i)])] > 0) kept[size_t(order[size_t(i)])] = true;
  for (int index = 0; index < 256; ++index) {
    if (!kept[size_t(index)]) continue;
    register_of[size_t(index)] = int(picture.registers.size());
    picture.registers.push_back(dac_colour(screen, index));
  }
  for (int index = 0; index < 256; ++index) {
    if (uses[size_t(index)] == 0 || register_of[size_t(index)] >= 0) continue;
    const SixelColour colour = dac_colour(screen, index);
    int best = 0, best_distance = INT_MAX;
    for (size_t r = 0; r < picture.registers.size(); ++r) {
      int d = colour_distance(colour, picture.registers[r]);
      if (d < best_distance) best = int(r), best_distance = d;
    }
    register_of[size_t(index)] = best;
  }
  picture.pixels.resize(size_t(region.width) * size_t(region.height));
  for (int y = 0; y < region.height; ++y)
    for (int x = 0; x < region.width; ++x)
      picture.pixels[size_t(y * region.width + x)] =
          uint8_t(register_of[screen.framebuffer[size_t(y * kGraphicsWidth + x)]]);
  return picture;
}

void SixelRenderer::render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) {
  const PixelRegion region = drawn_region(screen);
  std::optional<Placement> placement = place(screen, region, size);
  if (!placement) {
    if (showing_) cells.invalidate();  // the image goes with the screen
    showing_ = false;
    fallback_->render(screen, size, cells, out);
    return;
  }
  const int scale = placement->scale;
  const GraphicsLayout& layout = placement->layout;
  const TerminalSize cell_size = with_cell_size(size);
  SixelPicture picture =
      picture_of(screen, region, caps_.sixel_registers > 0 ? caps_.sixel_registers : kDefaultRegisters);

  const bool same_place = showing_ && scale == sent_scale_ && picture.width == sent_.width &&
                          picture.height == sent_.height && cell_size.cell_width == sent_size_.cell_width &&
                          cell_size.cell_height == sent_size_.cell_height;
  // An image that moves, shrinks or goes leaves pixels behind that only a clear removes.
  if (showing_ && !same_place) cells.invalidate();

  frame_.reset(layout.columns, layout.rows);
  put_text(layout, caps_, frame_);
  const bool cleared = cells.will_clear(frame_);
  cells.write(frame_, out);
  if (region.empty()) {
    showing_ = false;
    return;
  }

  // The enlarged rows to send, whole cell rows so that the image starts at a cell.
  int first_row = 0, end_row = picture.height * scale;
  if (!cleared && same_place && picture.registers == sent_.registers) {
    int first = 0, last = picture.height - 1;
    while (first <= last && same_row(picture, sent_, first)) ++first;
    if (first > last) return;  // nothing changed
    while (same_row(picture, sent_, last)) --last;
    first_row = first * scale / cell_size.cell_height * cell_size.cell_height;
    end_row = std::min(end_row, ((last + 1) * scale + cell_size.cell_height - 1) / cell_size.cell_height *
                                    cell_size.cell_height);
  }
  const int first_cell_row = first_row / cell_size.cell_height;
  const int end_cell_row = (end_row + cell_size.cell_height - 1) / cell_size.cell_height;
  char position[32];
  std::snprintf(position, sizeof position, "\x1b[%d;1H", first_cell_row + 1);
  out += position;
  encode_sixel_rows(picture, scale, first_row, end_row, out);
  cells.cursor_moved();
  // Text over the image was drawn over: send it again.
  for (const TextCell& text : layout.text)
    if (text.y >= first_cell_row && text.y < end_cell_row) cells.forget(text.x, text.y);
  cells.write(frame_, out);

  showing_ = true;
  sent_ = std::move(picture);
  sent_scale_ = scale;
  sent_size_ = cell_size;
}

}  // namespace platform::terminal
