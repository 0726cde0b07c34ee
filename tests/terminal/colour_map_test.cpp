#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform::terminal {
namespace {

TEST(ColourMap, SwapsRedAndBlueBitsOfEveryPcColour) {
  // PC order: black, blue, green, cyan, red, magenta, brown, grey, then bright.
  // Terminal order: black, red, green, yellow, blue, magenta, cyan, white.
  constexpr int kTerminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(pc_to_terminal_colour(pc), kTerminal[pc]) << "PC colour " << pc;
}

TerminalCaps caps(int colours, bool blink) {
  TerminalCaps c;
  c.colours = colours;
  c.blink = blink;
  return c;
}

struct StyleCase {
  const char* name;
  uint8_t attribute;
  TerminalCaps caps;
  Style expected;
  friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

Style style(int fg, int bg, bool bold = false, bool blink = false) {
  return Style{Colour::indexed(fg), Colour::indexed(bg), bold, blink, false};
}

class TextStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TextStyle, MapsTheAttributeByte) { EXPECT_EQ(text_style(GetParam().attribute, GetParam().caps), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStyle,
    ::testing::Values(
        StyleCase{"WhiteOnBlue16", 0x1F, caps(16, true), style(15, 4)},
        StyleCase{"YellowOnRed16", 0x4E, caps(16, true), style(11, 1)},
        StyleCase{"BlackOnCyan16", 0x30, caps(16, true), style(0, 6)},
        StyleCase{"BrownOnGrey16", 0x76, caps(16, true), style(3, 7)},
        StyleCase{"BrightForegroundIsBoldAt8", 0x1F, caps(8, true), style(7, 4, true)},
        StyleCase{"LightRedAt8", 0x0C, caps(8, true), style(1, 0, true)},
        StyleCase{"BlinkBitBlinksWhereItCan", 0x9F, caps(16, true), style(15, 4, false, true)},
        StyleCase{"BlinkBitIsBrightBackgroundOtherwise", 0x9F, caps(16, false), style(15, 12)},
        StyleCase{"BlinkAt8", 0xCE, caps(8, true), style(3, 1, true, true)},
        StyleCase{"NoBrightBackgroundAt8", 0xCE, caps(8, false), style(3, 1, true)},
        StyleCase{"MonochromeLightOnDark", 0x07, caps(0, true), Style{}},
        StyleCase{"MonochromeBrightIsBold", 0x0F, caps(0, true), Style{{}, {}, true, false, false}},
        StyleCase{"MonochromeLightBackgroundIsReverse", 0x70, caps(0, true), Style{{}, {}, false, false, true}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct NearestCase {
  const char* name;
  uint8_t red, green, blue;
  TerminalCaps caps;
  Colour expected;
  friend void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }
};

class NearestColour : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestColour, PicksTheClosestTheTerminalHas) {
  const NearestCase& c = GetParam();
  EXPECT_EQ(nearest_colour(c.red, c.green, c.blue, c.caps), c.expected);
}

TerminalCaps truecolour() {
  TerminalCaps c = caps(256, true);
  c.truecolour = true;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestColour,
    ::testing::Values(NearestCase{"ExactWithTruecolour", 12, 200, 77, truecolour(), Colour::rgb(12, 200, 77)},
                      NearestCase{"CubeRed", 255, 0, 0, caps(256, true), Colour::indexed(196)},
                      NearestCase{"CubeBlack", 0, 0, 0, caps(256, true), Colour::indexed(16)},
                      NearestCase{"CubeMixed", 95, 135, 175, caps(256, true), Colour::indexed(67)},
                      NearestCase{"GreyRamp", 128, 128, 128, caps(256, true), Colour::indexed(244)},
                      NearestCase{"PcRedAt16", 170, 0, 0, caps(16, true), Colour::indexed(1)},
                      NearestCase{"PcYellowAt16", 250, 250, 90, caps(16, true), Colour::indexed(11)},
                      NearestCase{"PcBlueAt16", 0, 0, 160, caps(16, true), Colour::indexed(4)},
                      NearestCase{"OnlyDimAt8", 60, 60, 230, caps(8, true), Colour::indexed(4)},
                      NearestCase{"DefaultOnMonochrome", 255, 255, 255, caps(0, true), Colour{}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace platform::terminal
