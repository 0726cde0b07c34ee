#include "link/scrdump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/safe_file.h"
#include "link/bmp.h"
#include "link/packet.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kGraphicsSegment = 0xA000;
constexpr int kTextBytes = 4000;
constexpr uint8_t kFrameColour = 10;
constexpr uint8_t kDarkColour = 20;
constexpr uint8_t kLightColour = 21;

// The application objects the saves make are never destroyed, so that their
// clean-up never clears the screen; they stay reachable from here.
std::vector<TApplication*>& kept_applications() {
  static auto* kept = new std::vector<TApplication*>;
  return *kept;
}

void pixel(int row, int column, uint8_t colour) { pokeb(kGraphicsSegment, uint16_t(row * 320 + column), colour); }

void set_palette() {
  outportb(0x3C8, kDarkColour);
  outportb(0x3C9, 5);
  outportb(0x3C9, 0);
  outportb(0x3C9, 16);
  outportb(0x3C8, kLightColour);
  outportb(0x3C9, 35);
  outportb(0x3C9, 30);
  outportb(0x3C9, 18);
}

void top_line() {
  for (int column = 1; column <= 242; ++column) pixel(0, column, kFrameColour);
}

void draw_frame() {
  top_line();
  for (int row = 1; row <= 129; ++row) {
    pixel(row, 1, kFrameColour);
    pixel(row, 242, kFrameColour);
  }
  for (int column = 1; column <= 242; ++column) pixel(129, column, kFrameColour);
}

// Display byte k: its eight pixels, with the frame pixels where a row begins.
void draw_byte(int k, unsigned char s) {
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

void print_key_menu() {
  pc_printf("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
  pc_printf(" C Copy display from calculator\n");
  pc_printf(" S Save image to disk\n");
  pc_printf(" Q Quit to main menu\n");
}

void receive_display(unsigned char* image) {
  // A flag left by an earlier ESC or send must not cut the closing acknowledgement short.
  abortcode = 0;
  for (int row = 1; row <= 128; ++row) {
    for (int column = 2; column <= 241; ++column) pixel(row, column, 0);
  }
  const unsigned char request[4] = {PC_ID, CMD_SCREEN, 0, 0};
  for (unsigned char byte : request) {
    put92(char(byte));
    delay(5);
    if (abortcode) return;
  }
  // The calculator's acknowledgement and the head of the packet with the display.
  for (int i = 0; i < 8; ++i) {
    get92();
    if (abortcode) return;
  }
  for (int c = 0; c < kDisplayBytes; ++c) {
    unsigned char s = get92fast();
    if (abortcode) return;  // ESC out of a calculator that stopped sending
    image[c] = s;
    draw_byte(c, s);
  }
  draw_closing_frame();
  get92();
  if (abortcode) return;
  get92();
  if (abortcode) return;
  sendack();
}

// Keys typed while the picture comes in stay queued for the key menu; only
// ESC is taken, to stop the copy.
void capture(unsigned char* image) {
  hold_keys();
  receive_display(image);
  give_back_keys();
}

// Creates the BMP under the eight-character name in the field. It replaces an
// older picture of that name only once it is complete; a name that would
// leave the data directory cannot be created.
void save_image(const unsigned char* image, char* filename) {
  std::size_t n = std::strlen(filename);
  while (n > 0 && filename[n - 1] == ' ') filename[--n] = '\0';  // "ABC" gives ABC.BMP
  std::strcat(filename, ".BMP");
  std::optional<ReplacingFile> imgfile;
  if (n > 0 && !std::strchr(filename, '/')) imgfile.emplace(filename);
  if (!imgfile || !imgfile->stream()) {
    Error("Unable to open output file", "The specified filename is invalid", "The current operation cannot be completed");
    return;
  }
  if (!write_bmp(imgfile->stream(), image) || !imgfile->commit()) {
    imgfile->discard();
    Error("Unable to write output file", "The disk may be full or write-protected",
          "The current operation cannot be completed");
  }
}

void save(const unsigned char* image) {
  bios_setvideomode(0x03);
  directvideo = 1;
  TApplication* thinger = new TApplication;
  kept_applications().push_back(thinger);
  {
    TWin win(20, 10, 60, 14, 2, 2, 1, MENUS);
    win.SetTitle("Enter filename to save image to", 1);
    win.NoShadow();
    win.Draw();
    cprintf("Filename:         .BMP");
    char filename[14];
    std::memset(filename, ' ', 8);
    filename[8] = '\0';
    EditString(filename, 11, 1, 15, 0, "AAAAAAAA", 0);
    save_image(image, filename);

    bios_setvideomode(0x13);
    directvideo = 0;
    set_palette();
    top_line();
    for (int c = 0; c < kDisplayBytes; ++c) draw_byte(c, image[c]);
    draw_closing_frame();
    print_key_menu();
  }  // the window puts back text cells that are not on view
}

}  // namespace

void scrdump() {
  auto* scrback = static_cast<unsigned char*>(GetMem(kTextBytes));
  // Cleared, so a save before any capture gives a white picture.
  auto* image = static_cast<unsigned char*>(GetMem(kDisplayBytes));
  std::memset(image, 0, kDisplayBytes);
  for (int i = 0; i < kTextBytes; ++i) scrback[i] = peekb(kTextSegment, uint16_t(i));

  bios_setvideomode(0x13);
  uint8_t mode = bios_getvideomode();
  if (mode != 0x13) {
    for (int i = 0; i < kTextBytes; ++i) pokeb(kTextSegment, uint16_t(i), scrback[i]);
    FreeMem(scrback);
    FreeMem(image);
    Error("Couldn't change to MCGA/VGA mode", "An error occurred while changing the video card to mode 0x13",
          "This feature cannot be used");
    return;
  }
  set_palette();
  draw_frame();
  directvideo = 0;
  print_key_menu();

  for (;;) {
    int key = getch();
    if (key == 'C' || key == 'c') {
      capture(image);
    } else if (key == 'S' || key == 's') {
      save(image);
    } else if (key == 'Q' || key == 'q') {
      break;
    }
  }
  bios_setvideomode(0x03);
  directvideo = 1;
  for (int i = 0; i < kTextBytes; ++i) pokeb(kTextSegment, uint16_t(i), scrback[i]);
  FreeMem(scrback);
  FreeMem(image);
}
