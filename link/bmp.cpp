#include "link/bmp.h"

namespace {

bool put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  return std::fwrite(b, 1, 2, f) == 2;
}

bool put32(std::FILE* f, uint32_t v) {
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return std::fwrite(b, 1, 4, f) == 4;
}

}  // namespace

bool write_bmp(std::FILE* f, const unsigned char* image) {
  bool ok = std::fwrite("BM", 1, 2, f) == 2;
  ok = ok && put32(f, kBmpFileSize) && put16(f, 0) && put16(f, 0) && put32(f, 62);
  ok = ok && put32(f, 40) && put32(f, 240) && put32(f, 128) && put16(f, 1) && put16(f, 1);
  ok = ok && put32(f, 0) && put32(f, 4096) && put32(f, 0) && put32(f, 0) && put32(f, 2) && put32(f, 2);
  const unsigned char colours[8] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};  // white, black
  ok = ok && std::fwrite(colours, 1, sizeof colours, f) == sizeof colours;
  const unsigned char padding[2] = {0, 0};
  for (int row = 127; ok && row >= 0; --row) {
    ok = std::fwrite(image + row * 30, 1, 30, f) == 30 && std::fwrite(padding, 1, 2, f) == 2;
  }
  return ok;
}
