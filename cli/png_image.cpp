#include "cli/png_image.h"

#include <png.h>

#include <csetjmp>

#include "link/bmp.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 128;
constexpr int kRowBytes = kWidth / 8;

}  // namespace

bool write_png(std::FILE* file, const unsigned char* image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // In a 1-bit grey PNG a set bit is white: every byte goes out inverted.
  static unsigned char row[kRowBytes];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kRowBytes; ++x) row[x] = static_cast<unsigned char>(~image[y * kRowBytes + x]);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file) == 0 && !std::ferror(file);
}
