#include "app/screen_picture.h"

#include "platform/hardware.h"

namespace {

constexpr uint16_t kGraphicsSegment = 0xA000;
constexpr uint8_t kFrameColour = 10;
constexpr uint8_t kDarkColour = 20;
constexpr uint8_t kLightColour = 21;

void pixel(int row, int column, uint8_t colour) { pokeb(kGraphicsSegment, uint16_t(row * 320 + column), colour); }

}  // namespace

void set_picture_palette() {
  outportb(0x3C8, kDarkColour);
  outportb(0x3C9, 5);
  outportb(0x3C9, 0);
  outportb(0x3C9, 16);
  outportb(0x3C8, kLightColour);
  outportb(0x3C9, 35);
  outportb(0x3C9, 30);
  outportb(0x3C9, 18);
}

void draw_top_line() {
  for (int column = 1; column <= 242; ++column) pixel(0, column, kFrameColour);
}

void draw_frame() {
  draw_top_line();
  for (int row = 1; row <= 129; ++row) {
    pixel(row, 1, kFrameColour);
    pixel(row, 242, kFrameColour);
  }
  for (int column = 1; column <= 242; ++column) pixel(129, column, kFrameColour);
}

void clear_picture() {
  for (int row = 1; row <= 128; ++row) {
    for (int column = 2; column <= 241; ++column) pixel(row, column, 0);
  }
}

void draw_display_byte(int k, uint8_t s) {
  int row = k / 30;
  if (k % 30 == 0) {
    if (k == 0) {
      pixel(0, 1, kFrameColour);
    } else {
      pixel(row, 242, kFrameColour);
    }
    pixel(row + 1, 1, kFrameColour);
  }
  int x = (k % 30) * 8 + 2;
  for (int bit = 0; bit < 8; ++bit) pixel(row + 1, x + bit, (s & (0x80 >> bit)) ? kDarkColour : kLightColour);
}

void draw_closing_frame() {
  pixel(128, 242, kFrameColour);
  for (int column = 1; column <= 242; ++column) pixel(129, column, kFrameColour);
}
