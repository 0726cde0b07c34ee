// The display's picture files: the BMP and the PNG of a display with
// something in every corner, byte for byte the files the program has always
// written (fixtures display.bmp and display.png), and the BMP's layout for a
// display of another size.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/bmp.h"
#include "files/display.h"
#include "files/png_image.h"

namespace {

std::vector<uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(CALCWIRE_FILES_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rows of odd counts on the left half, falling runs of dark pixels on the
// right, one dark pixel in the top-left and the bottom-right corners.
std::vector<uint8_t> corner_display() {
  std::vector<uint8_t> display(files::kTi92Display.bytes());
  for (std::size_t k = 0; k < display.size(); ++k) {
    display[k] = uint8_t(k % 30 < 15 ? (k / 30) * 2 + 1 : 0xF0 >> (k % 5));
  }
  display.front() = 0x80;
  display.back() = 0x01;
  return display;
}

TEST(DisplayPicture, TheBmpIsTheFileTheProgramHasAlwaysWritten) {
  const std::vector<uint8_t> expected = fixture("display.bmp");
  ASSERT_EQ(expected.size(), 4158u);
  EXPECT_EQ(files::bmp_of_display(corner_display()), expected);
}

TEST(DisplayPicture, ThePngIsTheFileTheProgramHasAlwaysWritten) {
  const std::vector<uint8_t> expected = fixture("display.png");
  ASSERT_GT(expected.size(), 8u);
  EXPECT_EQ(files::png_of_display(corner_display()), expected);
}

// 16 x 2 pixels: two bytes a row, padded to four, the bottom row first.
TEST(DisplayPicture, ABmpRowIsPaddedToFourBytesAndTheBottomRowComesFirst) {
  const files::DisplayGeometry small{16, 2};
  const std::vector<uint8_t> display = {0x80, 0x01, 0xFF, 0x0F};
  const std::vector<uint8_t> expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                    // file header: 62 + 8 bytes
      40, 0, 0, 0, 16, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,      // 16 x 2, 1 plane, 1 bit, no compression
      8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,        // 8 bytes of pixels, 2 colours
      0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,                    // white, black
      0xFF, 0x0F, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00};                   // row 1, then row 0
  EXPECT_EQ(files::bmp_of_display(display, small), expected);
}

TEST(DisplayPicture, ThePngSaysTheDisplaysSizeAndOneBitOfGrey) {
  const files::DisplayGeometry small{16, 2};
  const std::vector<uint8_t> png = files::png_of_display(std::vector<uint8_t>{0x80, 0x01, 0xFF, 0x0F}, small);
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  const std::vector<uint8_t> size_depth_colour(png.begin() + 16, png.begin() + 26);
  EXPECT_EQ(size_depth_colour, (std::vector<uint8_t>{0, 0, 0, 16, 0, 0, 0, 2, 1, 0}));
}

}  // namespace
