#include "base/cp437.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "base/utf8.h"

namespace base {
namespace {

struct GlyphCase {
  uint8_t byte;
  char32_t glyph;
  friend void PrintTo(const GlyphCase& c, std::ostream* os) { *os << "0x" << std::hex << int(c.byte); }
};

class Cp437Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyph, ShowsItsGlyph) { EXPECT_EQ(cp437_to_unicode(GetParam().byte), GetParam().glyph); }

INSTANTIATE_TEST_SUITE_P(SpotChecks, Cp437Glyph,
                         ::testing::Values(GlyphCase{0xB0, U'░'}, GlyphCase{0xC4, U'─'}, GlyphCase{0xDB, U'█'},
                                           GlyphCase{0x18, U'↑'}, GlyphCase{0x11, U'◄'}, GlyphCase{0xD9, U'┘'},
                                           GlyphCase{0xAD, U'¡'}, GlyphCase{0x01, U'☺'}, GlyphCase{0x7F, U'⌂'},
                                           GlyphCase{0x82, U'é'}, GlyphCase{0xE1, U'ß'}, GlyphCase{0xC9, U'╔'},
                                           GlyphCase{0xFE, U'■'}, GlyphCase{0x41, U'A'}, GlyphCase{0x00, U' '},
                                           GlyphCase{0x20, U' '}, GlyphCase{0xFF, U' '}));

TEST(Cp437, EveryVisibleByteHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 0xFF; ++byte) {
    if (byte == 0x20) continue;
    EXPECT_TRUE(seen.insert(cp437_to_unicode(uint8_t(byte))).second) << "byte " << byte << " repeats a glyph";
    EXPECT_NE(cp437_to_unicode(uint8_t(byte)), U' ') << "byte " << byte;
  }
}

TEST(Cp437, TypedCharactersFromTheUpperHalfComeBackAsTheirByte) {
  for (int byte = 0x80; byte < 0xFF; ++byte)
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(uint8_t(byte))), uint8_t(byte)) << "byte " << byte;
}

TEST(Cp437, TypedCharactersOutsideTheCodePageGiveNothing) {
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'☺'), std::nullopt);  // a control-range symbol is no key
  EXPECT_EQ(unicode_to_cp437(U'\u00A0'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'a'), uint8_t('a'));
}

struct AsciiCase {
  uint8_t byte;
  char ascii;
  friend void PrintTo(const AsciiCase& c, std::ostream* os) { *os << "0x" << std::hex << int(c.byte); }
};

class Cp437Ascii : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(Cp437Ascii, FallsBackToPlainAscii) { EXPECT_EQ(cp437_to_ascii(GetParam().byte), GetParam().ascii); }

INSTANTIATE_TEST_SUITE_P(LineDrawingAndLetters, Cp437Ascii,
                         ::testing::Values(AsciiCase{0xC4, '-'}, AsciiCase{0xCD, '='}, AsciiCase{0xB3, '|'},
                                           AsciiCase{0xBA, '|'}, AsciiCase{0xDA, '+'}, AsciiCase{0xBC, '+'},
                                           AsciiCase{0xC5, '+'}, AsciiCase{0xDB, '#'}, AsciiCase{0xB0, '.'},
                                           AsciiCase{0x82, 'e'}, AsciiCase{0x18, '^'}, AsciiCase{0x19, 'v'},
                                           AsciiCase{0x00, ' '}, AsciiCase{0xFF, ' '}, AsciiCase{'Q', 'Q'}));

TEST(Cp437, AsciiFallbackIsPrintableForEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = cp437_to_ascii(uint8_t(byte));
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << byte;
    if (byte >= 0x20 && byte <= 0x7E) {
      EXPECT_EQ(c, char(byte));
    }
  }
}

struct TextCase {
  const char* name;
  std::string cp437;
  std::string utf8;
};

class Cp437Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Cp437Text, BecomesUtf8) { EXPECT_EQ(cp437_to_utf8(GetParam().cp437), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp437Text,
    ::testing::Values(TextCase{"Ascii", "main\\x", "main\\x"},
                      // Control bytes stay themselves in text: they are no glyphs on a line.
                      TextCase{"ControlBytes", std::string("a\x01\x1f\x7f", 4), std::string("a\x01\x1f\x7f", 4)},
                      TextCase{"Accented", "\x8e" "b", "\xc3\x84" "b"}, TextCase{"Pi", "\xe3", "\xcf\x80"},
                      TextCase{"ThreeBytes", "\xc4\xdb", "\xe2\x94\x80\xe2\x96\x88"},
                      TextCase{"BlankAtTheTop", "\xff", " "}, TextCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

TEST(Cp437, EveryUpperByteIsItsGlyphInUtf8) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    std::string one;
    append_utf8(one, cp437_to_unicode(uint8_t(byte)));
    EXPECT_EQ(cp437_to_utf8(std::string(1, char(byte))), one) << "byte " << byte;
  }
}

}  // namespace
}  // namespace base
