// A small program for the real-terminal tests of the graphics screen: it
// draws what the screen shot draws (the frame in colour 10 and a 240 x 128
// picture in colours 20 and 21, the key menu on text rows 19 to 21), writes
// the frame buffer to the PPM file named by its argument, and ends on Q.
// The picture is drawn row by row, each row shown at once, as a capture does.
// T switches to the text screen and G back, to see that nothing is left over.
#include <cstdint>
#include <cstdio>

#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"

namespace {

constexpr uint16_t kFrameSegment = 0xA000;

void set_colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  outportb(0x3C8, index);
  outportb(0x3C9, red);
  outportb(0x3C9, green);
  outportb(0x3C9, blue);
}

void plot(int x, int y, uint8_t colour) { pokeb(kFrameSegment, uint16_t(y * 320 + x), colour); }

// Rings and a diagonal band: shapes whose edges show any pixel out of place.
bool dark(int x, int y) {
  int dx = x - 120, dy = y - 64;
  int ring = (dx * dx + dy * dy) / 180;
  return ring % 3 == 0 || (x + y) % 37 < 3 || ((x * 7 + y * 13) % 11 == 0);
}

void draw_graphics_screen() {
  bios_setvideomode(0x13);
  set_colour(20, 5, 0, 16);
  set_colour(21, 35, 30, 18);
  for (int x = 1; x <= 242; ++x) plot(x, 0, 10), plot(x, 129, 10);
  for (int y = 1; y <= 128; ++y) plot(1, y, 10), plot(242, y, 10);
  directvideo = 0;
  pc_printf("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
  pc_printf(" C Copy display from calculator\n");
  pc_printf(" S Save image to disk\n");
  pc_printf(" Q Quit to main menu\n");
  // Row by row, each shown at once, as a capture draws the display while it arrives.
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 240; ++x) plot(x + 2, y + 1, dark(x, y) ? 20 : 21);
    platform::flush_screen();
  }
}

void show_text_screen() {
  bios_setvideomode(0x03);
  directvideo = 1;
  gotoxy(1, 1);
  cprintf("The text screen: G shows the graphics again, Q ends.");
}

}  // namespace

int main(int argc, char** argv) {
  platform::boot();
  draw_graphics_screen();
  if (argc > 1 && !platform::dump_framebuffer_ppm(argv[1])) std::fprintf(stderr, "cannot write %s\n", argv[1]);
  for (;;) {
    int key = getch();
    if (key == 'q' || key == 'Q') break;
    if (key == 't' || key == 'T') show_text_screen();
    if (key == 'g' || key == 'G') draw_graphics_screen();
  }
  bios_setvideomode(0x03);
  directvideo = 1;
  return 0;
}
