// ReadKey: the help line repainted before each wait and the PC's keys turned
// into one-byte key codes; KeyName and upcase.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "help_stack_guard.h"
#include "platform/headless.h"
#include "screen_cells.h"
#include "userint/userint.h"

namespace {

using test_cells::AttrAt;
using test_cells::CharAt;

class ReadKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::clear_keys();
    test_cells::FillPattern();
  }
  void TearDown() override { platform::headless::clear_keys(); }

  // Row 25 shows `text` (at most 80 characters) on an empty bar, all black on cyan.
  static void ExpectHelpLine(const std::string& text) {
    for (int x = 1; x <= 80; ++x) {
      uint8_t expected = x <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[x - 1]) : 0;
      EXPECT_EQ(CharAt(x, 25), expected) << "column " << x;
      EXPECT_EQ(AttrAt(x, 25), 0x30) << "column " << x;
    }
  }

  HelpStackGuard guard;
};

struct HelpLineCase {
  const char* name;
  std::string pushed;
  std::string shown;
};

void PrintTo(const HelpLineCase& c, std::ostream* os) { *os << c.name; }

class HelpLineTest : public ReadKeyTest, public ::testing::WithParamInterface<HelpLineCase> {};

TEST_P(HelpLineTest, ReadKeyRepaintsRow25FromTheTopText) {
  PushHelp("underneath, not shown");
  PushHelp(GetParam().pushed.c_str());
  std::vector<uint8_t> rows_above = test_cells::Snapshot();
  platform::headless::push_keys("k");
  EXPECT_EQ(ReadKey(), 'k');
  ExpectHelpLine(GetParam().shown);
  std::vector<uint8_t> now = test_cells::Snapshot();
  EXPECT_TRUE(std::equal(now.begin(), now.begin() + 3840, rows_above.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HelpLineTest,
    ::testing::Values(HelpLineCase{"Short", "<ESC> Abort", "<ESC> Abort"},
                      HelpLineCase{"Empty", "", ""},
                      HelpLineCase{"Exactly80", std::string(80, 'h'), std::string(80, 'h')},
                      HelpLineCase{"LongerIsCutAt80", std::string(79, 'a') + "bcdef", std::string(79, 'a') + "b"}),
    [](const ::testing::TestParamInfo<HelpLineCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ReadKeyTest, EveryCallRepaintsTheLineOverAProgressBar) {
  PushHelp("help");
  platform::headless::push_keys("ab");
  EXPECT_EQ(ReadKey(), 'a');
  clearprogress();
  updateprogress(1, 1);
  EXPECT_EQ(ReadKey(), 'b');
  ExpectHelpLine("help");
}

TEST_F(ReadKeyTest, AfterAPopTheTextBelowShows) {
  PushHelp("below");
  PushHelp("above");
  PopHelp();
  platform::headless::push_keys("z");
  ReadKey();
  ExpectHelpLine("below");
}

TEST_F(ReadKeyTest, WithoutAnyTextRow25IsLeftAlone) {
  std::vector<uint8_t> before = test_cells::Snapshot();
  platform::headless::push_keys("z");
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(test_cells::Snapshot(), before);
}

struct ExtendedCase {
  uint8_t scan;
  char code;
};

void PrintTo(const ExtendedCase& c, std::ostream* os) { *os << "scan code " << int(c.scan); }

std::string ScanName(const ::testing::TestParamInfo<ExtendedCase>& param_info) {
  return "Scan" + std::to_string(param_info.param.scan);
}

class ExtendedKeyTest : public ReadKeyTest, public ::testing::WithParamInterface<ExtendedCase> {};

TEST_P(ExtendedKeyTest, TranslatesTheScanCode) {
  platform::headless::push_extended(GetParam().scan);
  char key = static_cast<char>(ReadKey());
  EXPECT_EQ(key, GetParam().code) << "scan code " << int(GetParam().scan);
  EXPECT_EQ(platform::headless::pending_keys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Known, ExtendedKeyTest,
    ::testing::Values(ExtendedCase{0x3B, F1}, ExtendedCase{0x3C, F2}, ExtendedCase{0x3D, F3}, ExtendedCase{0x3E, F4},
                      ExtendedCase{0x3F, F5}, ExtendedCase{0x40, F6}, ExtendedCase{0x41, F7}, ExtendedCase{0x42, F8},
                      ExtendedCase{0x43, F9}, ExtendedCase{0x44, F10}, ExtendedCase{0x47, HOMEKEY},
                      ExtendedCase{0x48, UARROW}, ExtendedCase{0x49, PAGEUP}, ExtendedCase{0x4B, LARROW},
                      ExtendedCase{0x4D, RARROW}, ExtendedCase{0x4F, ENDKEY}, ExtendedCase{0x50, DARROW},
                      ExtendedCase{0x51, PAGEDOWN}, ExtendedCase{0x52, INS}, ExtendedCase{0x53, DEL}),
    ScanName);

// F11, F12, Ctrl+Left, Ctrl+Right, keypad 5, Alt+X and the lowest code: no key code.
INSTANTIATE_TEST_SUITE_P(Unknown, ExtendedKeyTest,
                         ::testing::Values(ExtendedCase{0x85, 0}, ExtendedCase{0x86, 0}, ExtendedCase{0x73, 0},
                                           ExtendedCase{0x74, 0}, ExtendedCase{0x4C, 0}, ExtendedCase{0x2D, 0},
                                           ExtendedCase{0x00, 0}, ExtendedCase{0x3A, 0}, ExtendedCase{0x45, 0}),
                         ScanName);

TEST(KeyCodeTest, CodesHaveTheirPcBytes) {
  EXPECT_EQ(UARROW, -128);
  EXPECT_EQ(ENDKEY, -109);
  EXPECT_EQ(F1, -124);
  EXPECT_EQ(F10, -115);
  EXPECT_EQ(static_cast<unsigned char>(F10), 0x8D);
  EXPECT_EQ(INS, CTRL_LARROW);
  EXPECT_EQ(CTRL_RARROW, -111);
  EXPECT_EQ(static_cast<int>(static_cast<signed char>(UARROW)), -128);
}

TEST_F(ReadKeyTest, PlainBytesComeBackUnchanged) {
  struct Case {
    uint8_t byte;
    char code;
  };
  for (Case c : {Case{'a', 'a'}, Case{0x7F, DEL}, Case{13, CR}, Case{27, ESC}, Case{9, TAB}, Case{0x80, UARROW},
                 Case{0x90, INS}, Case{0xE1, static_cast<char>(0xE1)}, Case{0xFF, static_cast<char>(0xFF)}}) {
    platform::headless::push_key(c.byte);
    unsigned char key = ReadKey();
    EXPECT_EQ(key, c.byte);
    EXPECT_EQ(static_cast<char>(key), c.code) << "byte " << int(c.byte);
  }
}

TEST(KeyNameTest, NamesTheKeysOfHelpTexts) {
  struct Case {
    char key;
    std::string name;
  };
  for (Case c : {Case{UARROW, "\x18"}, Case{DARROW, "\x19"}, Case{F10, "F10"}, Case{TAB, "TAB"},
                 Case{CR, "\x11\xC4\xD9"}, Case{ESC, "ESC"}, Case{'x', "x"}, Case{F9, std::string(1, F9)},
                 Case{DEL, "\x7F"}}) {
    EXPECT_EQ(std::string(KeyName(c.key)), c.name) << "key " << int(c.key);
  }
  EXPECT_EQ(KeyName(CR).length(), 3);
}

TEST(UpcaseTest, TurnsOnlyAsciiSmallLettersIntoCapitals) {
  struct Case {
    char in;
    char out;
  };
  for (Case c : {Case{'a', 'A'}, Case{'z', 'Z'}, Case{'m', 'M'}, Case{'A', 'A'}, Case{'{', '{'}, Case{'`', '`'},
                 Case{'@', '@'}, Case{'1', '1'}, Case{static_cast<char>(0x84), static_cast<char>(0x84)},
                 Case{static_cast<char>(0xE1), static_cast<char>(0xE1)}, Case{0, 0}}) {
    EXPECT_EQ(upcase(c.in), c.out) << "character " << int(c.in);
  }
}

TEST(UpcaseTest, TheStringFormWorksOnACopy) {
  string text("abc{xyz}\x84 Q");
  string capitals = upcase(text);
  EXPECT_STREQ(capitals, "ABC{XYZ}\x84 Q");
  EXPECT_STREQ(text, "abc{xyz}\x84 Q");
}

}  // namespace
