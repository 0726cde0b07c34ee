#include "platform/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace platform::terminal {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<uint8_t>;

const KeyParser::Clock::time_point kStart{};

// Feeds each chunk 1 ms after the one before (well inside the escape
// timeout), then lets the timeout pass.
Keys parse(const std::vector<std::string>& chunks, bool utf8 = true) {
  KeyParser parser(utf8);
  std::deque<uint8_t> keys;
  auto now = kStart;
  for (const std::string& chunk : chunks) {
    parser.feed(chunk, now, keys);
    now += 1ms;
  }
  parser.expire(now + 1s, keys);
  return Keys(keys.begin(), keys.end());
}

struct KeyCase {
  const char* name;
  std::vector<std::string> chunks;
  Keys expected;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyParserCase : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyParserCase, DeliversTheDosKeyBytes) { EXPECT_EQ(parse(GetParam().chunks), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyParserCase,
    ::testing::Values(
        // Plain characters and the control keys.
        KeyCase{"Letter", {"a"}, {'a'}},
        KeyCase{"Text", {"Hi!"}, {'H', 'i', '!'}},
        KeyCase{"BackspaceAsDel", {"\x7f"}, {8}},
        KeyCase{"BackspaceAsCtrlH", {"\x08"}, {8}},
        KeyCase{"EnterAsCr", {"\r"}, {13}},
        KeyCase{"EnterAsLf", {"\n"}, {13}},
        KeyCase{"Tab", {"\t"}, {9}},
        KeyCase{"CtrlC", {"\x03"}, {3}},
        KeyCase{"CtrlZ", {"\x1a"}, {26}},
        KeyCase{"CtrlSpace", {std::string(1, '\0')}, {0, 0x03}},
        KeyCase{"EscapeAlone", {"\x1b"}, {27}},
        KeyCase{"EscapeTwice", {"\x1b\x1b"}, {27, 27}},
        // Cursor and editing keys, in the forms terminals send them.
        KeyCase{"UpCsi", {"\x1b[A"}, {0, 0x48}},
        KeyCase{"DownCsi", {"\x1b[B"}, {0, 0x50}},
        KeyCase{"RightCsi", {"\x1b[C"}, {0, 0x4D}},
        KeyCase{"LeftCsi", {"\x1b[D"}, {0, 0x4B}},
        KeyCase{"UpSs3", {"\x1bOA"}, {0, 0x48}},
        KeyCase{"HomeCsi", {"\x1b[H"}, {0, 0x47}},
        KeyCase{"EndSs3", {"\x1bOF"}, {0, 0x4F}},
        KeyCase{"HomeTilde", {"\x1b[1~"}, {0, 0x47}},
        KeyCase{"InsertTilde", {"\x1b[2~"}, {0, 0x52}},
        KeyCase{"DeleteTilde", {"\x1b[3~"}, {0, 0x53}},
        KeyCase{"EndTilde", {"\x1b[4~"}, {0, 0x4F}},
        KeyCase{"PageUp", {"\x1b[5~"}, {0, 0x49}},
        KeyCase{"PageDown", {"\x1b[6~"}, {0, 0x51}},
        KeyCase{"HomeRxvt", {"\x1b[7~"}, {0, 0x47}},
        KeyCase{"EndRxvt", {"\x1b[8~"}, {0, 0x4F}},
        // Function keys.
        KeyCase{"F1Ss3", {"\x1bOP"}, {0, 0x3B}},
        KeyCase{"F2Ss3", {"\x1bOQ"}, {0, 0x3C}},
        KeyCase{"F3Ss3", {"\x1bOR"}, {0, 0x3D}},
        KeyCase{"F4Ss3", {"\x1bOS"}, {0, 0x3E}},
        KeyCase{"F1Vt", {"\x1b[11~"}, {0, 0x3B}},
        KeyCase{"F5", {"\x1b[15~"}, {0, 0x3F}},
        KeyCase{"F6", {"\x1b[17~"}, {0, 0x40}},
        KeyCase{"F9", {"\x1b[20~"}, {0, 0x43}},
        KeyCase{"F10", {"\x1b[21~"}, {0, 0x44}},
        KeyCase{"F11", {"\x1b[23~"}, {0, 0x85}},
        KeyCase{"F12", {"\x1b[24~"}, {0, 0x86}},
        KeyCase{"F1Linux", {"\x1b[[A"}, {0, 0x3B}},
        KeyCase{"F5Linux", {"\x1b[[E"}, {0, 0x3F}},
        // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift.
        KeyCase{"CtrlLeft", {"\x1b[1;5D"}, {0, 0x73}},
        KeyCase{"CtrlRight", {"\x1b[1;5C"}, {0, 0x74}},
        KeyCase{"CtrlShiftLeft", {"\x1b[1;6D"}, {0, 0x73}},
        KeyCase{"ShiftUpIsUp", {"\x1b[1;2A"}, {0, 0x48}},
        KeyCase{"AltUp", {"\x1b[1;3A"}, {0, 0x98}},
        KeyCase{"CtrlHome", {"\x1b[1;5H"}, {0, 0x77}},
        KeyCase{"CtrlDelete", {"\x1b[3;5~"}, {0, 0x93}},
        KeyCase{"CtrlPageDown", {"\x1b[6;5~"}, {0, 0x76}},
        KeyCase{"ShiftF1", {"\x1b[1;2P"}, {0, 0x54}},
        KeyCase{"CtrlF5", {"\x1b[15;5~"}, {0, 0x62}},
        KeyCase{"AltF10", {"\x1b[21;3~"}, {0, 0x71}},
        KeyCase{"ShiftF12", {"\x1b[24;2~"}, {0, 0x88}},
        KeyCase{"CtrlLeftSs3Modifier", {"\x1bO5D"}, {0, 0x73}},
        KeyCase{"ShiftTab", {"\x1b[Z"}, {0, 0x0F}},
        KeyCase{"CtrlLeftRxvt", {"\x1bOd"}, {0, 0x73}},
        KeyCase{"ShiftRightRxvtIsRight", {"\x1b[c"}, {0, 0x4D}},
        KeyCase{"CtrlInsertRxvt", {"\x1b[2^"}, {0, 0x92}},
        // Keypad in application mode.
        KeyCase{"KeypadEnter", {"\x1bOM"}, {13}},
        KeyCase{"KeypadDigit", {"\x1bOp"}, {'0'}},
        KeyCase{"KeypadPlus", {"\x1bOk"}, {'+'}},
        // Alt with a key (ESC prefix).
        KeyCase{"AltA", {"\x1b" "a"}, {0, 0x1E}},
        KeyCase{"AltShiftX", {"\x1bX"}, {0, 0x2D}},
        KeyCase{"AltM", {"\x1bm"}, {0, 0x32}},
        KeyCase{"Alt1", {"\x1b" "1"}, {0, 0x78}},
        KeyCase{"Alt0", {"\x1b" "0"}, {0, 0x81}},
        KeyCase{"AltWithoutPcCode", {"\x1b!"}, {27, '!'}},
        // Code page 437 characters typed in UTF-8: their byte, unless the
        // program would read that byte as a cursor or function key.
        KeyCase{"ODiaeresisFirstAfterTheKeyCodes", {"\xc3\xb6"}, {0x94}},
        KeyCase{"SharpS", {"\xc3\x9f"}, {0xE1}},
        KeyCase{"LightShade", {"\xe2\x96\x91"}, {0xB0}},
        KeyCase{"Pound", {"\xc2\xa3"}, {0x9C}},
        KeyCase{"CCedillaWouldBeCursorUp", {"\xc3\x87"}, {}},
        KeyCase{"UUmlautWouldBeCursorDown", {"\xc3\xbc"}, {}},
        KeyCase{"EAcuteWouldBeCursorLeft", {"\xc3\xa9"}, {}},
        KeyCase{"ADiaeresisWouldBeF1", {"\xc3\xa4"}, {}},
        KeyCase{"CapitalEAcuteWouldBeInsert", {"\xc3\x89"}, {}},
        KeyCase{"OCircumflexWouldBeEnd", {"\xc3\xb4"}, {}},
        KeyCase{"EuroIsNotInTheCodePage", {"\xe2\x82\xac"}, {}},
        KeyCase{"LettersAroundDroppedCharacters", {"a\xc3\xa9\xe2\x82\xac" "b"}, {'a', 'b'}},
        KeyCase{"SmileyIsNoKey", {"\xe2\x98\xba"}, {}},
        KeyCase{"BrokenUtf8KeepsTheNextByte", {"\xc3("}, {'('}},
        KeyCase{"OverlongUtf8", {"\xc0\xaf" "a"}, {'a'}},
        KeyCase{"OverlongThreeByte", {"\xe0\x81\x81" "b"}, {'b'}},
        KeyCase{"Surrogate", {"\xed\xa0\x80" "c"}, {'c'}},
        KeyCase{"StrayContinuation", {"\x80" "d"}, {'d'}},
        // Sequences split across reads.
        KeyCase{"SplitCtrlLeft", {"\x1b", "[", "1;5", "D"}, {0, 0x73}},
        KeyCase{"SplitF5", {"\x1b[1", "5~"}, {0, 0x3F}},
        KeyCase{"SplitSs3", {"\x1bO", "P"}, {0, 0x3B}},
        KeyCase{"SplitUtf8", {"\xc3", "\x9f"}, {0xE1}},
        KeyCase{"KeysAroundASequence", {"x\x1b[Ay"}, {'x', 0, 0x48, 'y'}},
        // What is no key is dropped; the keys after it are not.
        KeyCase{"CursorPositionReport", {"\x1b[12;40R" "k"}, {'k'}},
        KeyCase{"DeviceAttributes", {"\x1b[?1;2c" "k"}, {'k'}},
        KeyCase{"MouseReport", {"\x1b[<0;10;5M" "k"}, {'k'}},
        KeyCase{"FocusIn", {"\x1b[I" "k"}, {'k'}},
        KeyCase{"UnknownTilde", {"\x1b[99~" "k"}, {'k'}},
        KeyCase{"OverlongParameters", {"\x1b[" + std::string(40, '1') + "~" "k"}, {'k'}},
        KeyCase{"IntermediateByte", {"\x1b[1 q" "k"}, {'k'}},
        KeyCase{"ControlByteBreaksASequence", {"\x1b[1;\x03"}, {3}},
        KeyCase{"EscapeBreaksASequence", {"\x1b[1\x1b[B"}, {0, 0x50}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(KeyParser, EscapeWaitsForItsTimeout) {
  KeyParser parser(true, 50ms);
  std::deque<uint8_t> keys;
  parser.feed("\x1b", kStart, keys);
  ASSERT_TRUE(parser.deadline().has_value());
  EXPECT_EQ(*parser.deadline(), kStart + 50ms);
  parser.expire(kStart + 49ms, keys);
  EXPECT_TRUE(keys.empty());
  parser.expire(kStart + 50ms, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), Keys{27});
  EXPECT_FALSE(parser.deadline().has_value());
}

TEST(KeyParser, NothingWaitsAfterACompleteKey) {
  KeyParser parser(true);
  std::deque<uint8_t> keys;
  parser.feed("\x1b[A", kStart, keys);
  EXPECT_FALSE(parser.deadline().has_value());
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{0, 0x48}));
}

TEST(KeyParser, BytesAfterTheTimeoutAreKeysOfTheirOwn) {
  KeyParser parser(true, 50ms);
  std::deque<uint8_t> keys;
  parser.feed("\x1b", kStart, keys);
  parser.feed("[A", kStart + 80ms, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{27, '[', 'A'}));
}

TEST(KeyParser, EachByteOfASlowSequenceRestartsTheTimeout) {
  KeyParser parser(true, 50ms);
  std::deque<uint8_t> keys;
  parser.feed("\x1b", kStart, keys);
  parser.feed("[", kStart + 40ms, keys);
  parser.feed("3", kStart + 80ms, keys);
  parser.feed("~", kStart + 120ms, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{0, 0x53}));
}

struct TimeoutCase {
  const char* name;
  std::string bytes;
  Keys expected;
  friend void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }
};

class UnfinishedAtTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(UnfinishedAtTimeout, IsSettled) {
  KeyParser parser(true, 50ms);
  std::deque<uint8_t> keys;
  parser.feed(GetParam().bytes, kStart, keys);
  parser.expire(kStart + 50ms, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), GetParam().expected);
  parser.feed("z", kStart + 60ms, keys);
  EXPECT_EQ(keys.back(), 'z');
}

INSTANTIATE_TEST_SUITE_P(Cases, UnfinishedAtTimeout,
                         ::testing::Values(TimeoutCase{"EscapeBracketIsTyped", "\x1b[", {27, '['}},
                                           TimeoutCase{"EscapeOIsAltO", "\x1bO", {0, 0x18}},
                                           TimeoutCase{"HalfASequenceIsDropped", "\x1b[1;5", {}}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(KeyParser, WithoutUtf8TheUpperHalfIsDropped) {
  EXPECT_EQ(parse({"\xc3\xa9" "a"}, false), Keys{'a'});
}

}  // namespace
}  // namespace platform::terminal
