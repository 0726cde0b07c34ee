#include "files/png_image.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace files {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool taken = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  if (!taken) png_error(png, "out of memory");  // leaves through longjmp, never through an exception
}

void no_flush(png_structp) {}

// The bytes are written through setjmp's way out: nothing in this frame may
// need a destructor after it.
bool write(std::vector<uint8_t>& out, std::span<const uint8_t> display, const DisplayGeometry& geometry,
           std::vector<uint8_t>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, geometry.width, geometry.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t row_bytes = geometry.row_bytes();
  for (std::size_t y = 0; y < geometry.height; ++y) {
    // In a 1-bit grey PNG a set bit is white: every byte goes out inverted.
    for (std::size_t x = 0; x < row_bytes; ++x) row[x] = uint8_t(~display[y * row_bytes + x]);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> png_of_display(std::span<const uint8_t> display, const DisplayGeometry& geometry) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> row(geometry.row_bytes());
  if (!write(out, display, geometry, row)) return {};
  return out;
}

}  // namespace files
