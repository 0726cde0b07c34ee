#include "vcalc/display.h"

#include <gtest/gtest.h>

#include "vcalc/font.h"

namespace {

using vcalc::Display;

TEST(Display, PixelsAreRowsOfThirtyBytesWithBitSevenLeftmost) {
  struct Case {
    int x, y;
    std::size_t index;
    uint8_t mask;
  };
  const Case cases[] = {{0, 0, 0, 0x80}, {7, 0, 0, 0x01}, {8, 0, 1, 0x80}, {0, 1, 30, 0x80}, {239, 127, 3839, 0x01}};
  for (const Case& c : cases) {
    Display d;
    d.set(c.x, c.y);
    for (std::size_t i = 0; i < Display::kBytes; ++i) {
      ASSERT_EQ(d.bytes()[i], i == c.index ? c.mask : 0) << c.x << "," << c.y << " byte " << i;
    }
    EXPECT_TRUE(d.dark(c.x, c.y));
    d.set(c.x, c.y, false);
    EXPECT_EQ(d.bytes()[c.index], 0);
  }
}

TEST(Display, IgnoresPixelsOffTheDisplay) {
  Display d;
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {240, 0}, {0, 128}, {100000, 100000}}) d.set(x, y);
  d.line(-50, -50, 300, 300);  // crosses the whole display
  EXPECT_TRUE(d.dark(0, 0));
  EXPECT_TRUE(d.dark(127, 127));
  EXPECT_FALSE(d.dark(-1, -1));
  int dark = 0;
  for (uint8_t b : d.bytes()) dark += __builtin_popcount(b);
  EXPECT_EQ(dark, 128);
}

TEST(Display, TextDrawsTheGlyphsScaled) {
  for (int scale : {1, 2, 3}) {
    Display d;
    const int width = d.text(4, 5, "T1", scale);
    EXPECT_EQ(width, (2 * vcalc::kGlyphWidth + 1) * scale);
    for (int i = 0; i < 2; ++i) {
      const auto rows = vcalc::glyph("T1"[i]);
      for (int row = 0; row < vcalc::kGlyphHeight * scale; ++row) {
        for (int col = 0; col < vcalc::kGlyphWidth * scale; ++col) {
          const bool lit = rows[static_cast<std::size_t>(row / scale)] & (0x10 >> (col / scale));
          ASSERT_EQ(d.dark(4 + i * (vcalc::kGlyphWidth + 1) * scale + col, 5 + row), lit)
              << "scale " << scale << " char " << i << " at " << col << "," << row;
        }
      }
    }
  }
}

TEST(Font, HasTheLettersOfItsTitlesAndABoxForTheRest) {
  for (char c : std::string("TI-92 CALCWIRE0123456789.")) EXPECT_NE(vcalc::glyph(c), vcalc::glyph('~')) << c;
  EXPECT_NE(vcalc::glyph('A'), vcalc::glyph('B'));
}

TEST(DemoDisplay, IsFramedAndShowsACurveAcrossItsWidth) {
  const Display d = vcalc::demo_display();
  for (int x = 0; x < Display::kWidth; ++x) {
    ASSERT_TRUE(d.dark(x, 0) && d.dark(x, Display::kHeight - 1)) << x;
  }
  for (int y = 0; y < Display::kHeight; ++y) {
    ASSERT_TRUE(d.dark(0, y) && d.dark(Display::kWidth - 1, y)) << y;
  }
  // The titles are in the upper part, the graph below: every column between
  // the graph's margins has a dark pixel there, and the curve goes well up
  // and down.
  int title_pixels = 0;
  for (int y = 5; y < 50; ++y) {
    for (int x = 5; x < Display::kWidth - 5; ++x) title_pixels += d.dark(x, y);
  }
  EXPECT_GT(title_pixels, 200);
  int top = Display::kHeight, bottom = 0;
  for (int x = 10; x < Display::kWidth - 10; ++x) {
    bool any = false;
    for (int y = 52; y < Display::kHeight - 5; ++y) {
      if (!d.dark(x, y)) continue;
      any = true;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    ASSERT_TRUE(any) << "column " << x;
  }
  EXPECT_GT(bottom - top, 50);
}

}  // namespace
