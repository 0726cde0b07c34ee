#include "files/bmp.h"

namespace files {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kColourTableBytes = 8;  // two colours
constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes + kColourTableBytes;

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

}  // namespace

std::vector<uint8_t> bmp_of_display(std::span<const uint8_t> display, const DisplayGeometry& geometry) {
  const std::size_t row_bytes = geometry.row_bytes();
  const std::size_t stored_row_bytes = (row_bytes + 3) / 4 * 4;
  const uint32_t pixel_bytes = uint32_t(stored_row_bytes * geometry.height);
  std::vector<uint8_t> out;
  out.reserve(kPixelOffset + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, kPixelOffset + pixel_bytes);
  put16(out, 0);
  put16(out, 0);
  put32(out, kPixelOffset);
  put32(out, kInfoHeaderBytes);
  put32(out, geometry.width);
  put32(out, geometry.height);  // positive: the bottom row comes first
  put16(out, 1);                // planes
  put16(out, 1);                // bits per pixel
  put32(out, 0);                // no compression
  put32(out, pixel_bytes);
  put32(out, 0);  // resolution
  put32(out, 0);
  put32(out, 2);  // colours used
  put32(out, 2);  // important colours
  const uint8_t colours[kColourTableBytes] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};  // white, black
  out.insert(out.end(), colours, colours + kColourTableBytes);
  for (std::size_t row = geometry.height; row-- > 0;) {
    const auto stored = display.subspan(row * row_bytes, row_bytes);
    out.insert(out.end(), stored.begin(), stored.end());
    out.resize(out.size() + stored_row_bytes - row_bytes, 0);
  }
  return out;
}

}  // namespace files
