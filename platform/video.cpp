// The video BIOS services: modes 3 and 0x13, the cursor shape, and the
// standard colour table a mode switch loads.
#include <cstring>

#include "platform/hardware.h"
#include "platform/machine.h"

namespace platform {

void reset_dac(Machine& m) {
  // The sixteen text colours first, as 6-bit levels: low intensity 42, high 63, brown's green 21.
  static const uint8_t kSixteen[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  std::memcpy(m.dac, kSixteen, sizeof kSixteen);
  // Then a grey ramp, then a hue wheel at three saturations and three brightnesses.
  for (int i = 0; i < 16; ++i) {
    uint8_t g = uint8_t(i * 63 / 15);
    m.dac[(16 + i) * 3 + 0] = m.dac[(16 + i) * 3 + 1] = m.dac[(16 + i) * 3 + 2] = g;
  }
  int index = 32;
  const int brightness[3] = {63, 28, 16};
  for (int b = 0; b < 3 && index < 248; ++b) {
    for (int s = 0; s < 3 && index < 248; ++s) {
      int top = brightness[b];
      int low = s == 0 ? 0 : (s == 1 ? top / 2 : top * 3 / 4);
      for (int h = 0; h < 24 && index < 248; ++h, ++index) {
        // Walk the edges of the colour cube: red -> yellow -> green -> cyan -> blue -> magenta.
        int seg = h / 4, step = h % 4;
        int rise = low + (top - low) * step / 4, fall = top - (top - low) * step / 4;
        int r = 0, g = 0, bl = 0;
        switch (seg) {
          case 0: r = top, g = rise, bl = low; break;
          case 1: r = fall, g = top, bl = low; break;
          case 2: r = low, g = top, bl = rise; break;
          case 3: r = low, g = fall, bl = top; break;
          case 4: r = rise, g = low, bl = top; break;
          default: r = top, g = low, bl = fall; break;
        }
        m.dac[index * 3 + 0] = uint8_t(r);
        m.dac[index * 3 + 1] = uint8_t(g);
        m.dac[index * 3 + 2] = uint8_t(bl);
      }
    }
  }
  std::memset(m.dac + 248 * 3, 0, 8 * 3);
}

}  // namespace platform

void bios_setvideomode(uint8_t mode) {
  platform::Machine& m = platform::machine();
  if (mode == 0x13) {
    std::memset(m.frame, 0, sizeof m.frame);
    std::memset(m.graphics_text, 0, sizeof m.graphics_text);
    m.graphics_text_x = m.graphics_text_y = 0;
    platform::reset_dac(m);
    m.video_mode = 0x13;
  } else if (mode == 0x03) {
    for (int i = 0; i < platform::kCellBytes; i += 2) {
      m.text[i] = 0x20;
      m.text[i + 1] = 0x07;
    }
    m.cursor_x = m.cursor_y = 0;
    m.video_mode = 0x03;
  }
  // Other modes do not exist on this adapter: the current mode stays.
  platform::present_if_due(true);
}

uint8_t bios_getvideomode() { return platform::machine().video_mode; }

void bios_setcursorshape(uint8_t start_line, uint8_t end_line) {
  platform::Machine& m = platform::machine();
  m.cursor_start = start_line;
  m.cursor_end = end_line;
}
