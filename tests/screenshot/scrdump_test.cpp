// The screen shot: the request on the wire, the picture on the graphics
// screen, the BMP file, and the way back to the text screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "link/bmp.h"
#include "link/scrdump.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "tests/link/fake_calculator.h"
#include "tests/support/key_waits.h"
#include "tests/support/scripted_keys.h"
#include "userint/userint.h"

namespace {

// A display with something in every corner: a checker in row 0, a byte 0x80
// at the start of row 5, a dark bottom-right pixel.
std::vector<uint8_t> known_display() {
  std::vector<uint8_t> d(kDisplayBytes, 0);
  for (int i = 0; i < 30; ++i) d[size_t(i)] = 0xAA;
  d[5 * 30] = 0x80;
  d[kDisplayBytes - 1] = 0x01;
  return d;
}

// What the calculator answers a screen request with: its acknowledgement,
// then the display as a data packet.
std::vector<uint8_t> screen_reply(const std::vector<uint8_t>& display, std::size_t bytes_sent = kDisplayBytes) {
  std::vector<uint8_t> reply = {0x89, 0x56, 0x00, 0x00, 0x89, 0x15, 0x00, 0x0F};
  uint16_t sum = 0;
  for (std::size_t i = 0; i < bytes_sent; ++i) {
    reply.push_back(display[i]);
    sum = uint16_t(sum + display[i]);
  }
  if (bytes_sent == kDisplayBytes) {
    reply.push_back(uint8_t(sum));
    reply.push_back(uint8_t(sum >> 8));
  }
  return reply;
}

uint8_t frame_pixel(int row, int column) { return platform::framebuffer()[row * 320 + column]; }

class ScrdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<test::FakeCalculator>();
    calc = device.get();
    platform::attach_lpt(0, std::move(device));
    lpt_out = peek(0x40, 8);
    abortcode = 0;
    totaltime = 0;
    Cls();
    before.assign(platform::text_cells(), platform::text_cells() + 4000);
    dir = std::filesystem::temp_directory_path() / ("calcwire-scrdump-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    platform::attach_lpt(0, nullptr);
  }
  void expect_text_screen_back() {
    EXPECT_EQ(bios_getvideomode(), 3);
    EXPECT_EQ(directvideo, 1);
    std::vector<uint8_t> after(platform::text_cells(), platform::text_cells() + 4000);
    EXPECT_EQ(after, before);
  }

  test::FakeCalculator* calc = nullptr;
  std::vector<uint8_t> before;
  std::filesystem::path dir, old;
};

void expect_picture(const std::vector<uint8_t>& display) {
  for (int k = 0; k < kDisplayBytes; ++k) {
    for (int bit = 0; bit < 8; ++bit) {
      int row = k / 30 + 1, column = (k % 30) * 8 + bit + 2;
      uint8_t want = (display[size_t(k)] & (0x80 >> bit)) ? 20 : 21;
      if (frame_pixel(row, column) != want) {
        ADD_FAILURE() << "pixel at row " << row << " column " << column;
        return;
      }
    }
  }
}

void expect_frame() {
  for (int column = 1; column <= 242; ++column) {
    EXPECT_EQ(frame_pixel(0, column), 10);
    EXPECT_EQ(frame_pixel(129, column), 10);
  }
  for (int row = 0; row <= 129; ++row) {
    EXPECT_EQ(frame_pixel(row, 1), 10);
    EXPECT_EQ(frame_pixel(row, 242), 10);
  }
  EXPECT_EQ(frame_pixel(0, 0), 0);
  EXPECT_EQ(frame_pixel(130, 1), 0);
  EXPECT_EQ(frame_pixel(5, 243), 0);
}

TEST_F(ScrdumpTest, CaptureAsksOnceReadsTheWholePacketDrawsItAndAcknowledgesWhole) {
  std::vector<uint8_t> display = known_display();
  calc->reply_after(4, screen_reply(display));
  abortcode = 1;  // left by an earlier ESC: the capture must not be cut short by it
  test::KeyWaits script({
      {[] {
         EXPECT_EQ(bios_getvideomode(), 0x13);
         EXPECT_EQ(directvideo, 0);
         const uint8_t* g = platform::graphics_text();
         EXPECT_EQ(std::memcmp(g + 18 * 40, " C Copy display from calculator", 31), 0);
         EXPECT_EQ(std::memcmp(g + 19 * 40, " S Save image to disk", 21), 0);
         EXPECT_EQ(std::memcmp(g + 20 * 40, " Q Quit to main menu", 20), 0);
         expect_frame();
       },
       "c"},
      {[&] {
         expect_picture(display);
         expect_frame();
         const uint8_t* dac = platform::palette();
         EXPECT_EQ(std::memcmp(dac + 20 * 3, "\x05\x00\x10\x23\x1e\x12", 6), 0);
       },
       "q"},
  });
  scrdump();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(calc->received(), (std::vector<uint8_t>{0x09, 0x6D, 0x00, 0x00, 0x09, 0x56, 0x00, 0x00}));
  expect_text_screen_back();
}

TEST_F(ScrdumpTest, SaveWritesTheBmpAndBringsThePictureBack) {
  std::vector<uint8_t> display = known_display();
  calc->reply_after(4, screen_reply(display));
  test::KeyWaits script({
      {nullptr, "c"},
      {nullptr, "s"},
      {[] { EXPECT_TRUE(test::screen_contains("Enter filename to save image to")); }, "abc\r"},
      {[&] {
         EXPECT_EQ(bios_getvideomode(), 0x13);
         expect_picture(display);
         expect_frame();
       },
       "q"},
  });
  scrdump();
  EXPECT_TRUE(script.finished());
  expect_text_screen_back();
  std::FILE* f = std::fopen("ABC.BMP", "rb");
  ASSERT_NE(f, nullptr) << "trailing blanks are left out of the name";
  std::vector<uint8_t> bmp(5000);
  bmp.resize(std::fread(bmp.data(), 1, bmp.size(), f));
  std::fclose(f);
  ASSERT_EQ(bmp.size(), 4158u);
  auto u32 = [&](int at) { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24); };
  auto u16 = [&](int at) { return uint16_t(bmp[at] | bmp[at + 1] << 8); };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), 4158u);
  EXPECT_EQ(u32(6), 0u);
  EXPECT_EQ(u32(10), 62u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 240u);
  EXPECT_EQ(u32(22), 128u);
  EXPECT_EQ(u16(26), 1);
  EXPECT_EQ(u16(28), 1);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(u32(34), 4096u);
  EXPECT_EQ(u32(38), 0u);
  EXPECT_EQ(u32(42), 0u);
  EXPECT_EQ(u32(46), 2u);
  EXPECT_EQ(u32(50), 2u);
  EXPECT_EQ(u32(54), 0x00FFFFFFu);
  EXPECT_EQ(u32(58), 0u);
  for (int row = 0; row < 128; ++row) {
    int at = 62 + (127 - row) * 32;  // bottom row first
    EXPECT_EQ(std::memcmp(&bmp[size_t(at)], &display[size_t(row * 30)], 30), 0) << row;
    EXPECT_EQ(bmp[size_t(at + 30)], 0);
    EXPECT_EQ(bmp[size_t(at + 31)], 0);
  }
  EXPECT_EQ(bmp[62 + 122 * 32], 0x80);  // display row 5 starts with one dark pixel
}

TEST_F(ScrdumpTest, ABlankNameGivesTheErrorBoxAndNoFile) {
  test::KeyWaits script({
      {nullptr, "s"},
      {nullptr, "\r"},
      {[] { EXPECT_TRUE(test::screen_contains("Unable to open output file")); }, " "},
      {nullptr, "q"},
  });
  scrdump();
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
  expect_text_screen_back();
}

// ESC does not cancel the name of a picture: the help row under the name
// says so, and ESC saves.
TEST_F(ScrdumpTest, TheNameFieldsHelpRowSaysEscSavesToo) {
  test::KeyWaits script({
      {nullptr, "s"},
      {[] {
         ASSERT_TRUE(test::screen_contains("Enter filename to save image to"));
         std::string help = test::shown_at(1, 25, 80);
         EXPECT_NE(help.find("ESC goes on (ESC does not cancel)"), std::string::npos) << help;
         EXPECT_EQ(help.find("back"), std::string::npos) << help;
       },
       "esc\x1b"},
      {nullptr, "q"},
  });
  scrdump();
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(std::filesystem::exists("ESC.BMP"));
}

TEST_F(ScrdumpTest, ASaveBeforeAnyCaptureGivesAWhitePicture) {
  test::KeyWaits script({{nullptr, "s"}, {nullptr, "W\r"}, {nullptr, "q"}});
  scrdump();
  std::FILE* f = std::fopen("W.BMP", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bmp(4158);
  ASSERT_EQ(std::fread(bmp.data(), 1, bmp.size(), f), 4158u);
  std::fclose(f);
  for (std::size_t i = 62; i < bmp.size(); ++i) ASSERT_EQ(bmp[i], 0) << i;
}

TEST_F(ScrdumpTest, EscLeavesACalculatorThatStopsSendingAndTheKeyMenuComesBack) {
  std::vector<uint8_t> display = known_display();
  calc->reply_after(4, screen_reply(display, 1000));  // it stops after 1,000 display bytes
  calc->esc_when_stuck(100000);
  test::KeyWaits script({
      {nullptr, "c"},
      {[] { EXPECT_EQ(bios_getvideomode(), 0x13); }, "q"},
  });
  scrdump();
  EXPECT_TRUE(script.finished());
  expect_text_screen_back();
}

TEST_F(ScrdumpTest, FunctionKeysWhoseSecondCodeIsAMenuLetterActAsThatLetter) {
  // Page Down is 0 then 0x51, 'Q': it quits.
  test::KeyWaits script({{nullptr, std::string("\0\x51", 2)}});
  scrdump();
  EXPECT_TRUE(script.finished());
  expect_text_screen_back();
}

}  // namespace
