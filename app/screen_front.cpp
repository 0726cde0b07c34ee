// "Screen shot": the graphics screen with the calculator's display in a
// frame and a key menu below it; C copies the display over the link and draws
// it as it comes, S saves the last copy as a BMP file under a name typed in a
// window, Q brings the text screen back as it was.
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "app/jobs.h"
#include "app/screen_picture.h"
#include "app/status_lines.h"
#include "app/trim.h"
#include "base/safe_file.h"
#include "files/bmp.h"
#include "link/screen_fetch.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

constexpr uint16_t kTextSegment = 0xB800;
constexpr int kTextBytes = 4000;

// The application objects the saves make are never destroyed, so that their
// clean-up never clears the screen; they stay reachable from here.
std::vector<TApplication*>& kept_applications() {
  static auto* kept = new std::vector<TApplication*>;
  return *kept;
}

void print_key_menu() {
  pc_printf("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
  pc_printf(" C Copy display from calculator\n");
  pc_printf(" S Save image to disk\n");
  pc_printf(" Q Quit to main menu\n");
}

// Draws each display byte the moment it is in the picture; the link's own
// lines (a cable that broke) print where the cursor stands, as in every job.
class PictureAsItComes final : public StatusLines {
 public:
  explicit PictureAsItComes(const unsigned char* image) : image_(image) {}
  void progress(uint64_t done, uint64_t total) override {
    draw_display_byte(int(done - 1), image_[done - 1]);
    if (done == total) draw_closing_frame();
  }

 private:
  const unsigned char* image_;
};

// Keys typed while the picture comes in stay queued for the key menu; only
// ESC is taken, to stop the copy.
void capture(unsigned char* image) {
  clear_picture();
  hold_keys();
  PictureAsItComes picture(image);
  fetch_screen(std::span<uint8_t, kDisplayBytes>(image, kDisplayBytes), picture);
  give_back_keys();
}

// Creates the BMP under the eight-character name in the field. It replaces an
// older picture of that name only once it is complete; a name that would
// leave the data directory cannot be created.
void save_image(const unsigned char* image, char* filename) {
  trim_trailing_blanks(filename);  // "ABC" gives ABC.BMP
  const bool named = filename[0] != '\0';
  std::strcat(filename, ".BMP");
  std::optional<ReplacingFile> imgfile;
  if (named && !std::strchr(filename, '/')) imgfile.emplace(filename);
  if (!imgfile || !imgfile->stream()) {
    Error("Unable to open output file", "The specified filename is invalid", "The current operation cannot be completed");
    return;
  }
  const std::vector<uint8_t> bmp = files::bmp_of_display(std::span<const uint8_t>(image, kDisplayBytes));
  if (std::fwrite(bmp.data(), 1, bmp.size(), imgfile->stream()) != bmp.size() || !imgfile->commit()) {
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
    set_picture_palette();
    draw_top_line();
    for (int c = 0; c < kDisplayBytes; ++c) draw_display_byte(c, image[c]);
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
  set_picture_palette();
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
