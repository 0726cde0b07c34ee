// The sixel encoder's pictures, read back by an independent decoder, are the
// pictures it was given: every pixel in its place and colour, at any scale.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "platform/terminal/sixel_encoder.h"
#include "sixel_decoder.h"

namespace platform::terminal {
namespace {

using terminal_test::decode_sixel;
using terminal_test::RgbImage;

// Well apart, so that a pixel in a wrong colour cannot pass for a right one.
const std::vector<SixelColour> kRegisters = {{0, 0, 0}, {63, 63, 63}, {5, 0, 16}, {35, 30, 18}, {21, 63, 21}};

// Runs of one colour broken by single pixels, as a picture with a frame has.
SixelPicture test_picture(int width, int height, uint32_t seed) {
  SixelPicture picture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height)), kRegisters};
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t& pixel = picture.pixels[size_t(y * width + x)];
      pixel = x > 0 && random() % 10 < 7 ? picture.pixels[size_t(y * width + x - 1)]
                                          : uint8_t(random() % kRegisters.size());
    }
  return picture;
}

// What a decoder makes of a register's percentages, give or take its rounding.
void expect_colour(const uint8_t* rgb, const SixelColour& colour, int x, int y, int& wrong) {
  const int expected[3] = {sixel_percent(colour.red) * 255 / 100, sixel_percent(colour.green) * 255 / 100,
                           sixel_percent(colour.blue) * 255 / 100};
  for (int c = 0; c < 3; ++c) {
    if (std::abs(rgb[c] - expected[c]) <= 1) continue;
    if (++wrong <= 3)
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is " << int(rgb[c]) << ", expected about "
                    << expected[c];
    return;
  }
}

// The decoded picture equals the rows [first_row, first_row + height) of the
// picture enlarged `scale` times.
void expect_enlarged(const RgbImage& image, const SixelPicture& picture, int scale, int first_row) {
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t reg = picture.pixels[size_t((first_row + y) / scale * picture.width + x / scale)];
      expect_colour(image.at(x, y), picture.registers[reg], x, first_row + y, wrong);
    }
  EXPECT_EQ(wrong, 0);
}

class SixelEncoder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = terminal_test::sixel_decoder_missing(); !why.empty()) GTEST_SKIP() << why;
  }
  RgbImage decode(const std::string& sixel) {
    std::string error;
    std::optional<RgbImage> image = decode_sixel(sixel, error);
    if (!image) ADD_FAILURE() << error;
    return image.value_or(RgbImage{});
  }
};

struct RoundTripCase {
  const char* name;
  int width, height, scale;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class SixelRoundTrip : public SixelEncoder, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SixelRoundTrip, DecodesToTheSamePixels) {
  const RoundTripCase& c = GetParam();
  SixelPicture picture = test_picture(c.width, c.height, uint32_t(c.width * 1000 + c.height));
  std::string sixel;
  encode_sixel(picture, c.scale, sixel);
  RgbImage image = decode(sixel);
  ASSERT_EQ(image.width, c.width * c.scale);
  ASSERT_EQ(image.height, c.height * c.scale);
  expect_enlarged(image, picture, c.scale, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SixelRoundTrip,
                         ::testing::Values(RoundTripCase{"HeightNotAMultipleOfSix", 37, 13, 1},
                                           RoundTripCase{"HeightNotAMultipleOfSixAtScale2", 37, 13, 2},
                                           RoundTripCase{"OneBandAtScale3", 50, 2, 3},
                                           RoundTripCase{"OnePixel", 1, 1, 1},
                                           RoundTripCase{"CalculatorFrameAtScale2", 243, 130, 2},
                                           RoundTripCase{"WholeScreen", 320, 200, 1}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SixelEncoder, APartDecodesToThoseRowsOfTheEnlargedPicture) {
  SixelPicture picture = test_picture(41, 20, 7);
  // Rows 13 to 29 of 40: a start and an end inside bands and inside pixels.
  std::string sixel;
  encode_sixel_rows(picture, 2, 13, 30, sixel);
  RgbImage image = decode(sixel);
  ASSERT_EQ(image.width, 82);
  ASSERT_EQ(image.height, 17);
  expect_enlarged(image, picture, 2, 13);
}

TEST_F(SixelEncoder, ASingleColourRowIsOneRun) {
  SixelPicture picture{300, 6, std::vector<uint8_t>(300 * 6, 3), kRegisters};
  std::string sixel;
  encode_sixel(picture, 1, sixel);
  EXPECT_NE(sixel.find("#3!300~"), std::string::npos) << sixel;
  expect_enlarged(decode(sixel), picture, 1, 0);
}

TEST(SixelPercent, SpansTheWholeRange) {
  EXPECT_EQ(sixel_percent(0), 0);
  EXPECT_EQ(sixel_percent(63), 100);
  EXPECT_EQ(sixel_percent(200), 100);  // a DAC level is 6 bits; more is cut
  for (int level = 1; level < 64; ++level) EXPECT_GT(sixel_percent(uint8_t(level)), sixel_percent(uint8_t(level - 1)));
}

}  // namespace
}  // namespace platform::terminal
