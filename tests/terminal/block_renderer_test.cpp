// The graphics screen in characters: replayed through a model terminal and
// read back, the cells show the frame buffer's pixels; the printed text stays
// readable; the most detailed way that fits is taken, and a reduced preview
// says so.
#include <gtest/gtest.h>

#include <ostream>

#include "graphics_fixture.h"
#include "platform/terminal/block_renderer.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/graphics_layout.h"
#include "platform/terminal/screen_painter.h"

namespace platform::terminal {
namespace {

using namespace terminal_test;

TerminalModel show(const Snapshot& screen, const TerminalCaps& caps, TerminalSize size,
                   GraphicsSetting setting = GraphicsSetting::Auto) {
  ScreenPainter painter(caps, setting);
  TerminalModel model(size.columns, size.rows);
  std::string bytes;
  painter.paint(screen, size, bytes);
  model.feed(bytes);
  EXPECT_TRUE(model.surprises().empty()) << model.surprises().front();
  return model;
}

CellAt cells_of(const TerminalModel& model) {
  return [&model](int x, int y) -> const Cell& { return model.at(x, y); };
}

std::string screen_text(const TerminalModel& model, int rows) {
  std::string text;
  for (int y = 0; y < rows; ++y) text += model.row_text(y) + "\n";
  return text;
}

// The screen shot's picture reaches column 242 and row 129.
constexpr int kShotWidth = 243;
constexpr int kShotHeight = 130;

TEST(DrawnRegion, ReachesTheLastPixelThatIsNotBlack) {
  Snapshot screen;
  set_screen_shot_palette(screen);
  EXPECT_TRUE(drawn_region(screen).empty());
  fill(screen, 100, 50, 1, 1, 21);
  EXPECT_EQ(drawn_region(screen).width, 101);
  EXPECT_EQ(drawn_region(screen).height, 51);
  fill(screen, 300, 10, 5, 5, 200);  // 200 is black in this palette: nothing drawn
  EXPECT_EQ(drawn_region(screen).width, 101);
  set_palette(screen, 0, 0, 0, 1);  // a background that is not black is drawn everywhere
  EXPECT_EQ(drawn_region(screen).width, kGraphicsWidth);
  EXPECT_EQ(drawn_region(screen).height, kGraphicsHeight);
}

TEST(GraphicsLayout, PutsTheTextBelowThePictureAfterOneEmptyRow) {
  Snapshot screen = screen_shot(1);
  GraphicsLayout layout = lay_out(screen, drawn_region(screen), HalfBlockPicture::kGrid);
  EXPECT_EQ(layout.image_columns, kShotWidth);
  EXPECT_EQ(layout.image_rows, kShotHeight / 2);
  // Text row 17 (pixels 136 to 143) is the first below the picture; it is
  // empty, and the menu's three rows follow it.
  EXPECT_EQ(layout.strip_first_row, 17);
  EXPECT_EQ(layout.strip_rows, 4);
  EXPECT_EQ(layout.rows, kShotHeight / 2 + 4);
  ASSERT_FALSE(layout.text.empty());
  EXPECT_EQ(layout.text.front().y, kShotHeight / 2 + 1);
  EXPECT_EQ(layout.text.back().y, kShotHeight / 2 + 3);
}

TEST(GraphicsLayout, TextOverThePictureStandsAtItsPlace) {
  Snapshot screen = screen_shot(1);
  print(screen, 5, 3, "Hi");  // pixels (40, 24)
  GraphicsLayout layout = lay_out(screen, drawn_region(screen), HalfBlockPicture::kGrid);
  ASSERT_FALSE(layout.text.empty());
  EXPECT_EQ(layout.text[0].x, 40);
  EXPECT_EQ(layout.text[0].y, 12);
  EXPECT_EQ(layout.text[1].x, 41);  // the run goes on in the next cell
}

struct ColourCase {
  const char* name;
  TerminalCaps caps;
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class BlocksReadBack : public ::testing::TestWithParam<ColourCase> {};

TEST_P(BlocksReadBack, HalfBlocksShowEveryPixel) {
  const TerminalCaps& caps = GetParam().caps;
  Snapshot screen = screen_shot(2);
  TerminalModel model = show(screen, caps, {250, 70});
  DecodedPixels decoded = decode_half_blocks(cells_of(model), kShotWidth, kShotHeight / 2);
  EXPECT_EQ(wrong_pixels(decoded, screen, caps, kShotWidth, kShotHeight, nullptr), 0);
  std::string text = screen_text(model, 70);
  EXPECT_NE(text.find(" C Copy display from calculator"), std::string::npos) << text;
  EXPECT_NE(text.find(" Q Quit to main menu"), std::string::npos);
}

TEST_P(BlocksReadBack, BrailleShowsEveryPixelOfTheScreenShot) {
  const TerminalCaps& caps = GetParam().caps;
  Snapshot screen = screen_shot(3);
  TerminalModel model = show(screen, caps, {130, 40});
  // The frame's top row gets a row of cells of its own: the grid starts 3 pixels above the screen.
  DecodedPixels decoded = decode_braille(cells_of(model), 122, 34, 0, 3);
  EXPECT_EQ(wrong_pixels(decoded, screen, caps, kShotWidth, kShotHeight, nullptr), 0);
  std::string text = screen_text(model, 40);
  EXPECT_NE(text.find(" S Save image to disk"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Terminals, BlocksReadBack,
                         ::testing::Values(ColourCase{"TrueColour", graphics_caps(256, true)},
                                           ColourCase{"Colours256", graphics_caps(256, false)},
                                           ColourCase{"Colours16", graphics_caps(16, false)}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Braille, ShowsAThirdColourAsTheNearerOfTheCellsTwo) {
  Snapshot screen;
  screen.video_mode = 0x13;
  set_screen_shot_palette(screen);
  set_palette(screen, 7, 50, 50, 50);  // light grey, nearer white than black
  // A grey pixel amid white ones: however the grid is shifted, its cell
  // holds more white and more black pixels than grey ones.
  fill(screen, 0, 0, 3, 3, 15);
  fill(screen, 1, 1, 1, 1, 7);
  fill(screen, 9, 9, 1, 1, 15);
  TerminalCaps caps = graphics_caps(256, true);
  BraillePicture braille(caps);
  GraphicsLayout layout = braille.layout(screen, {100, 40});
  Frame frame;
  braille.build(screen, layout, frame);
  DecodedPixels decoded =
      decode_braille([&frame](int x, int y) -> const Cell& { return frame.at(x, y); }, layout.image_columns,
                     layout.image_rows, layout.grid.x.offset, layout.grid.y.offset);
  auto pixel = [&](int x, int y) { return decoded.at(x + decoded.offset_x, y + decoded.offset_y); };
  EXPECT_EQ(pixel(1, 1), Colour::rgb(255, 255, 255));
  EXPECT_EQ(pixel(0, 0), Colour::rgb(255, 255, 255));
  EXPECT_EQ(pixel(2, 2), Colour::rgb(255, 255, 255));
  EXPECT_EQ(pixel(3, 3), Colour::rgb(0, 0, 0));
  EXPECT_EQ(pixel(9, 9), Colour::rgb(255, 255, 255));
}

struct SizeCase {
  const char* name;
  int columns_less_than_half_blocks;  // how much smaller than the half-block layout
  int rows_less_than_half_blocks;
  int columns_less_than_braille;      // used instead when the half-block ones are negative
  int rows_less_than_braille;
  BlockRenderer::Kind expected;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class Chooser : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Chooser, TakesTheMostDetailedWayThatFits) {
  const SizeCase& c = GetParam();
  Snapshot screen = screen_shot(4);
  TerminalCaps caps = graphics_caps(256, true);
  HalfBlockPicture half(caps);
  BraillePicture braille(caps);
  GraphicsLayout half_layout = half.layout(screen, {320, 100});
  GraphicsLayout braille_layout = braille.layout(screen, {320, 100});
  TerminalSize size = c.columns_less_than_half_blocks >= 0
                          ? TerminalSize{half_layout.columns - c.columns_less_than_half_blocks,
                                         half_layout.rows - c.rows_less_than_half_blocks}
                          : TerminalSize{braille_layout.columns - c.columns_less_than_braille,
                                         braille_layout.rows - c.rows_less_than_braille};
  BlockRenderer renderer(caps, GraphicsSetting::Auto);
  Frame frame;
  EXPECT_EQ(renderer.build(screen, size, frame), c.expected) << size.columns << " x " << size.rows;
  EXPECT_LE(frame.columns, size.columns);
  EXPECT_LE(frame.rows, size.rows);
}

using Kind = BlockRenderer::Kind;
INSTANTIATE_TEST_SUITE_P(Sizes, Chooser,
                         ::testing::Values(SizeCase{"HalfBlocksJustFit", 0, 0, 0, 0, Kind::HalfBlock},
                                           SizeCase{"OneColumnShortOfHalfBlocks", 1, 0, 0, 0, Kind::Braille},
                                           SizeCase{"OneRowShortOfHalfBlocks", 0, 1, 0, 0, Kind::Braille},
                                           SizeCase{"BrailleJustFits", -1, 0, 0, 0, Kind::Braille},
                                           SizeCase{"OneColumnShortOfBraille", -1, 0, 1, 0, Kind::Preview},
                                           SizeCase{"OneRowShortOfBraille", -1, 0, 0, 1, Kind::Preview}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Preview, FitsTheSmallestTerminalWithALabelThatTellsHowToSeeAll) {
  Snapshot screen = screen_shot(5);
  fill(screen, 2, 1, 240, 64, 20);  // the upper half of the display dark
  TerminalCaps caps = graphics_caps(256, true);
  TerminalModel model = show(screen, caps, {80, 25});
  std::string text = screen_text(model, 25);
  BraillePicture braille(caps);
  TerminalSize all = braille.room(screen);
  std::string size = std::to_string(all.columns) + " x " + std::to_string(all.rows);
  EXPECT_NE(text.find("Reduced preview: enlarge the terminal to " + size + " to see every pixel"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" C Copy display from calculator"), std::string::npos) << text;
  EXPECT_NE(text.find(" Q Quit to main menu"), std::string::npos) << text;
  // The dark area, shrunk, still shows in its colour.
  EXPECT_EQ(model.at(20, 4).style.foreground, expected_colour(screen, 60, 20, caps));
  EXPECT_EQ(model.at(20, 4).style.background, expected_colour(screen, 60, 20, caps));
}

// The empty frame and a captured picture need different shifts of the
// braille grid; the size the label names is one, and it shows either.
TEST(Preview, NamesOneSizeThatShowsTheEmptyFrameAndACapture) {
  Snapshot empty = screen_shot(11);
  fill(empty, 2, 1, 240, 128, 0);
  Snapshot captured = screen_shot(12);
  Snapshot half_dark = screen_shot(13);
  fill(half_dark, 2, 1, 240, 64, 20);
  TerminalCaps caps = graphics_caps(256, true);
  for (const Snapshot* screen : {&empty, &captured, &half_dark}) {
    std::string text = screen_text(show(*screen, caps, {80, 25}), 25);
    EXPECT_NE(text.find("enlarge the terminal to 122 x 38 to see every pixel"), std::string::npos) << text;
    BlockRenderer renderer(caps, GraphicsSetting::Auto);
    Frame frame;
    EXPECT_EQ(renderer.build(*screen, {122, 38}, frame), BlockRenderer::Kind::Braille);
  }
}

TEST(Preview, IsWhatThePreviewSettingShowsOnAnyTerminal) {
  Snapshot screen = screen_shot(6);
  TerminalModel model = show(screen, graphics_caps(256, true), {320, 100}, GraphicsSetting::Preview);
  EXPECT_NE(screen_text(model, 100).find("Reduced preview"), std::string::npos);
}

TEST(Preview, WithoutUtf8EveryCellIsOneColourAndTheLabelIsAscii) {
  Snapshot screen = screen_shot(7);
  fill(screen, 2, 1, 240, 128, 21);
  TerminalCaps caps = graphics_caps(256, true, false);
  TerminalModel model = show(screen, caps, {250, 80});
  EXPECT_EQ(model.at(10, 10).glyph, U' ');
  EXPECT_EQ(model.at(10, 10).style.background, expected_colour(screen, 50, 50, caps));
  EXPECT_NE(screen_text(model, 80).find("Reduced preview: a UTF-8 locale shows every pixel"), std::string::npos);
}

struct SettingCase {
  const char* name;
  GraphicsSetting setting;
  TerminalSize size;
  BlockRenderer::Kind expected;
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, ChoosesItsWayOrThePreview) {
  BlockRenderer renderer(graphics_caps(256, true), GetParam().setting);
  Frame frame;
  EXPECT_EQ(renderer.build(screen_shot(8), GetParam().size, frame), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Setting,
    ::testing::Values(SettingCase{"BrailleOnALargeTerminal", GraphicsSetting::Braille, {300, 100}, Kind::Braille},
                      SettingCase{"HalfBlocksTooLarge", GraphicsSetting::HalfBlock, {200, 60}, Kind::Preview},
                      SettingCase{"HalfBlocksFit", GraphicsSetting::HalfBlock, {300, 100}, Kind::HalfBlock},
                      SettingCase{"PreviewOnALargeTerminal", GraphicsSetting::Preview, {300, 100}, Kind::Preview}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(GraphicsSetting, ReadsTheNames) {
  EXPECT_EQ(parse_graphics_setting("auto"), GraphicsSetting::Auto);
  EXPECT_EQ(parse_graphics_setting("sixel"), GraphicsSetting::Sixel);
  EXPECT_EQ(parse_graphics_setting("HalfBlock"), GraphicsSetting::HalfBlock);
  EXPECT_EQ(parse_graphics_setting("braille"), GraphicsSetting::Braille);
  EXPECT_EQ(parse_graphics_setting("preview"), GraphicsSetting::Preview);
  EXPECT_EQ(parse_graphics_setting("half-block"), std::nullopt);
  EXPECT_EQ(parse_graphics_setting(""), std::nullopt);
}

TEST(GraphicsScreen, SwitchingBackToTextClearsAndRedrawsTheTextScreen) {
  TerminalCaps caps = graphics_caps(256, true);
  ScreenPainter painter(caps);
  TerminalModel model(250, 70);
  std::string bytes;
  painter.paint(screen_shot(9), {250, 70}, bytes);
  model.feed(bytes);
  int clears = model.clears();
  Snapshot text;
  for (int i = 0; i < kCellBytes; i += 2) text.cells[size_t(i)] = 'x', text.cells[size_t(i + 1)] = 0x1E;
  bytes.clear();
  painter.paint(text, {250, 70}, bytes);
  model.feed(bytes);
  EXPECT_EQ(model.clears(), clears + 1);
  EXPECT_EQ(model.at(0, 0).glyph, U'x');
  EXPECT_EQ(model.at(79, 24).glyph, U'x');
  EXPECT_EQ(model.at(100, 10), Cell{});  // the picture is gone beyond the text screen too
}

}  // namespace
}  // namespace platform::terminal
