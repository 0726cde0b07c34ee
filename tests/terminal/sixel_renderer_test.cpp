// The graphics screen as a sixel image: pixel-exact at the largest scale that
// fits, text below it as text, small changes sent as small images in place,
// and the image cleared when it cannot stay.
#include <gtest/gtest.h>

#include <ostream>

#include "graphics_fixture.h"
#include "platform/terminal/screen_painter.h"
#include "platform/terminal/sixel_renderer.h"
#include "sixel_decoder.h"

namespace platform::terminal {
namespace {

using namespace terminal_test;

constexpr int kShotWidth = 243;   // the screen shot's frame reaches column 242
constexpr int kShotHeight = 130;  // and row 129

TerminalCaps sixel_caps(int max_width = 0) {
  TerminalCaps caps = graphics_caps(256, true);
  caps.sixel = true;
  caps.sixel_max_width = max_width;
  return caps;
}

// Width and height from the image's raster attributes: " 1 ; 1 ; width ; height.
std::pair<int, int> raster_size(const std::string& sixel) {
  size_t at = sixel.find('"');
  int pan = 0, pad = 0, width = 0, height = 0;
  if (at == std::string::npos || std::sscanf(sixel.c_str() + at, "\"%d;%d;%d;%d", &pan, &pad, &width, &height) != 4)
    return {0, 0};
  return {width, height};
}

// The image shows the screen's pixels [0, width) x [first_row / scale, ...)
// enlarged `scale` times, from enlarged row `first_row` on.
void expect_shows_screen(const std::string& sixel, const Snapshot& screen, int scale, int first_row) {
  if (std::string why = sixel_decoder_missing(); !why.empty()) {
    std::printf("not decoded: %s\n", why.c_str());
    return;
  }
  std::string error;
  std::optional<RgbImage> image = decode_sixel(sixel, error);
  ASSERT_TRUE(image) << error;
  int wrong = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      int sx = x / scale, sy = (first_row + y) / scale;
      const uint8_t* entry = &screen.palette[size_t(screen.framebuffer[size_t(sy * kGraphicsWidth + sx)]) * 3];
      const uint8_t* got = image->at(x, y);
      for (int c = 0; c < 3; ++c) {
        int expected = (entry[c] * 100 + 31) / 63 * 255 / 100;
        if (std::abs(got[c] - expected) > 1) {
          if (++wrong <= 3) ADD_FAILURE() << "image pixel (" << x << ", " << y << ") channel " << c;
          break;
        }
      }
    }
  EXPECT_EQ(wrong, 0);
}

class SixelScreen : public ::testing::Test {
 protected:
  void paint(const Snapshot& screen) {
    last_bytes.clear();
    painter->paint(screen, size, last_bytes);
    model.feed(last_bytes);
    EXPECT_TRUE(model.surprises().empty()) << model.surprises().front();
  }
  void start(TerminalCaps caps, TerminalSize terminal) {
    size = terminal;
    painter = std::make_unique<ScreenPainter>(caps);
    model = TerminalModel(size.columns, size.rows);
  }
  std::string text() const {
    std::string all;
    for (int y = 0; y < size.rows; ++y) all += model.row_text(y) + "\n";
    return all;
  }

  TerminalSize size;
  std::unique_ptr<ScreenPainter> painter;
  TerminalModel model{1, 1};
  std::string last_bytes;
};

struct ScaleCase {
  const char* name;
  TerminalSize size;
  int max_width;
  int scale;
  int cell_height;  // as the renderer takes it
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class SixelScale : public SixelScreen, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SixelScale, ShowsThePictureAtTheLargestScaleThatFitsAndTheTextBelow) {
  const ScaleCase& c = GetParam();
  start(sixel_caps(c.max_width), c.size);
  Snapshot screen = screen_shot(11);
  paint(screen);
  ASSERT_EQ(model.images().size(), 1u) << "one image";
  const TerminalModel::Image& image = model.images()[0];
  EXPECT_EQ(image.column, 0);
  EXPECT_EQ(image.row, 0);
  EXPECT_EQ(raster_size(image.bytes), std::make_pair(kShotWidth * c.scale, kShotHeight * c.scale));
  expect_shows_screen(image.bytes, screen, c.scale, 0);
  // One empty row under the picture, then the menu, as text.
  const int below = (kShotHeight * c.scale + c.cell_height - 1) / c.cell_height;
  EXPECT_EQ(model.row_text(below + 1).substr(0, 31), " C Copy display from calculator") << text();
  EXPECT_EQ(model.row_text(below + 3).substr(0, 20), " Q Quit to main menu");
  EXPECT_FALSE(model.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, SixelScale,
    ::testing::Values(
        // 1600 x 960 pixels: 6 x 243 = 1458 wide; 780 high = 49 rows, and 4 text rows.
        ScaleCase{"Large", {200, 60, 8, 16}, 0, 6, 16},
        // 640 x 400: twice, 486 wide, 17 rows and 4.
        ScaleCase{"Small", {80, 25, 8, 16}, 0, 2, 16},
        // No image may be wider than 480: once.
        ScaleCase{"LimitedByTheTerminal", {200, 60, 8, 16}, 480, 1, 16},
        // Cells of unknown size are taken as 6 x 12: 1200 x 720, four times.
        ScaleCase{"CellSizeUnknown", {200, 60, 0, 0}, 0, 4, 12}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SixelScreen, AnUnchangedScreenSendsNothing) {
  start(sixel_caps(), {80, 25, 8, 16});
  Snapshot screen = screen_shot(12);
  paint(screen);
  paint(screen);
  EXPECT_EQ(last_bytes, "");
}

TEST_F(SixelScreen, AChangedRowIsSentAsTheCellRowsThatHoldIt) {
  start(sixel_caps(), {80, 25, 8, 16});
  Snapshot screen = screen_shot(13);
  paint(screen);
  fill(screen, 2, 70, 240, 1, 20);  // enlarged rows 140 and 141: cell row 8
  print(screen, 10, 8, "over");     // text over the picture, in cell row 8 too
  paint(screen);
  ASSERT_EQ(model.images().size(), 2u);
  const TerminalModel::Image& part = model.images()[1];
  EXPECT_EQ(part.row, 8);
  EXPECT_EQ(part.column, 0);
  EXPECT_EQ(raster_size(part.bytes), std::make_pair(kShotWidth * 2, 16));
  expect_shows_screen(part.bytes, screen, 2, 8 * 16);
  // The text is sent after the image that would cover it.
  EXPECT_GT(last_bytes.rfind("over"), last_bytes.find("\x1bP"));
  EXPECT_EQ(model.row_text(8).substr(20, 4), "over");
}

TEST_F(SixelScreen, ANewPaletteSendsTheWholeImage) {
  start(sixel_caps(), {80, 25, 8, 16});
  Snapshot screen = screen_shot(14);
  paint(screen);
  set_palette(screen, 21, 63, 0, 0);
  paint(screen);
  ASSERT_EQ(model.images().size(), 2u);
  EXPECT_EQ(model.images()[1].row, 0);
  EXPECT_EQ(raster_size(model.images()[1].bytes), std::make_pair(kShotWidth * 2, kShotHeight * 2));
  expect_shows_screen(model.images()[1].bytes, screen, 2, 0);
}

TEST_F(SixelScreen, ASmallerPictureClearsTheOldOneFirst) {
  start(sixel_caps(), {80, 25, 8, 16});
  Snapshot screen = screen_shot(15);
  paint(screen);
  fill(screen, 0, 100, 320, 100, 0);  // the lower part of the picture is wiped
  int clears = model.clears();
  paint(screen);
  EXPECT_EQ(model.clears(), clears + 1);
  ASSERT_EQ(model.images().size(), 1u);
  EXPECT_EQ(raster_size(model.images()[0].bytes), std::make_pair(kShotWidth * 2, 200));
}

TEST_F(SixelScreen, TheTextScreenComingBackClearsTheImage) {
  start(sixel_caps(), {80, 25, 8, 16});
  paint(screen_shot(16));
  Snapshot text;
  for (int i = 0; i < kCellBytes; i += 2) text.cells[size_t(i)] = 'T', text.cells[size_t(i + 1)] = 0x17;
  int clears = model.clears();
  paint(text);
  EXPECT_EQ(model.clears(), clears + 1);
  EXPECT_TRUE(model.images().empty());
  EXPECT_EQ(model.row_text(24), std::string(80, 'T'));
  // And going back to graphics draws the image afresh.
  paint(screen_shot(16));
  EXPECT_EQ(model.images().size(), 1u);
}

TEST_F(SixelScreen, ATerminalTooSmallForOnePixelAPixelGetsCharacters) {
  start(sixel_caps(), {80, 25, 2, 4});  // 160 x 100 pixels
  paint(screen_shot(17));
  EXPECT_TRUE(model.images().empty());
  EXPECT_EQ(last_bytes.find("\x1bP"), std::string::npos);
  EXPECT_NE(text().find("Reduced preview"), std::string::npos) << text();
}

TEST(SixelPicture, UsesOneRegisterPerColourAndMergesTheRarestBeyondTheLimit) {
  Snapshot screen = screen_shot(18);
  SixelPicture picture = SixelRenderer::picture_of(screen, {kShotWidth, kShotHeight}, 256);
  // Black, the frame's green and the two pixel colours, in the order of their indexes.
  ASSERT_EQ(picture.registers.size(), 4u);
  EXPECT_EQ(picture.registers[1], (SixelColour{21, 63, 21}));
  EXPECT_EQ(picture.pixels[size_t(0 * kShotWidth + 1)], 1);

  // With two registers the rarest colours take the nearest colour kept:
  // the frame's green the light pixels' colour, the black edge the dark one.
  SixelPicture two = SixelRenderer::picture_of(screen, {kShotWidth, kShotHeight}, 2);
  ASSERT_EQ(two.registers.size(), 2u);
  EXPECT_EQ(two.registers[two.pixels[size_t(0 * kShotWidth + 1)]], (SixelColour{35, 30, 18}));
  EXPECT_EQ(two.registers[two.pixels[size_t(5 * kShotWidth + 0)]], (SixelColour{5, 0, 16}));
}

}  // namespace
}  // namespace platform::terminal
