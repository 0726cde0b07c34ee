// The frame buffer's dump is the picture the program drew: every pixel in
// the colour its palette entry holds at that moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/control.h"
#include "platform/hardware.h"

namespace {

namespace fs = std::filesystem;

class FramebufferDump : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::boot();
    bios_setvideomode(0x13);
    path = fs::temp_directory_path() / ("calcwire-dump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm");
  }
  void TearDown() override {
    fs::remove(path);
    bios_setvideomode(0x03);
  }
  std::string read_back() {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path path;
};

void set_colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  outportb(0x3C8, index);
  outportb(0x3C9, red);
  outportb(0x3C9, green);
  outportb(0x3C9, blue);
}

TEST_F(FramebufferDump, HoldsEveryPixelInItsColour) {
  set_colour(20, 5, 0, 16);
  set_colour(21, 63, 30, 0);
  pokeb(0xA000, 0, 20);                // top left
  pokeb(0xA000, 199 * 320 + 319, 21);  // bottom right
  pokeb(0xA000, 129 * 320 + 242, 10);  // the standard light green
  ASSERT_TRUE(platform::dump_framebuffer_ppm(path.c_str()));
  std::string file = read_back();
  const std::string header = "P6\n320 200\n255\n";
  ASSERT_EQ(file.size(), header.size() + 320 * 200 * 3);
  EXPECT_EQ(file.substr(0, header.size()), header);
  auto pixel = [&](int x, int y) { return file.substr(header.size() + size_t(y * 320 + x) * 3, 3); };
  EXPECT_EQ(pixel(0, 0), std::string("\x14\x00\x41", 3));  // 5, 0, 16 of 63 in 255ths
  EXPECT_EQ(pixel(319, 199), std::string("\xFF\x79\x00", 3));
  const uint8_t* standard = platform::palette() + 10 * 3;
  EXPECT_EQ(uint8_t(pixel(242, 129)[1]), uint8_t((standard[1] * 255 + 31) / 63));
  EXPECT_EQ(pixel(1, 0), std::string(3, '\0'));  // black, as a mode switch leaves it
}

TEST_F(FramebufferDump, FailsWhereTheFileCannotBeMade) {
  EXPECT_FALSE(platform::dump_framebuffer_ppm("/nonexistent-directory/frame.ppm"));
}

}  // namespace
