// The line editor as a table of key sequences: what the field holds, where
// the cursor stands and which key ended the edit.
#include <ostream>
#include <string>
#include <vector>

#include "platform/control.h"
#include "tests/support/scripted_keys.h"
#include "widget_fixture.h"

namespace {

using namespace scripted;
using test_cells::AttrAt;

constexpr int kX = 5;
constexpr int kY = 3;

struct EditCase {
  const char* name;
  std::string field;
  std::string mask;
  std::string keys;  // the last one ends the edit
  std::string text;  // the field afterwards
  int cursor;        // its index when the last key was read
  int result;
  int init_x = 0;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditStringTest : public WidgetTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditStringTest, KeysEditTheFieldInPlace) {
  const EditCase& c = GetParam();
  std::vector<char> buffer(c.field.begin(), c.field.end());
  buffer.push_back(0);
  Push(c.keys);
  int result = EditString(buffer.data(), kX, kY, 15, 0, c.mask.c_str(), c.init_x);
  EXPECT_EQ(result, c.result);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(std::string(buffer.data()), c.text);
  EXPECT_EQ(platform::cursor_column() - kX, c.cursor);
  EXPECT_EQ(platform::cursor_row(), kY);
  // The field as shown when the last key was read, in white on black.
  EXPECT_EQ(test_cells::RowText(kY, kX, kX + static_cast<int>(c.text.size()) - 1), c.text);
  for (int i = 0; i < static_cast<int>(c.text.size()); ++i) EXPECT_EQ(AttrAt(kX + i, kY), 0x0F) << "index " << i;
}

const std::string kBlanks8(8, ' ');
const std::string kAny8(8, 'a');
const std::string kCaps8 = "AAAAAAAA";

INSTANTIATE_TEST_SUITE_P(
    Typing, EditStringTest,
    ::testing::Values(
        EditCase{"CapitalsIntoBlanks", kBlanks8, kCaps8, "xyz" + kEnter, "XYZ     ", 3, CR},
        EditCase{"InsertPushesTheLastCharacterOut", "abcdefgh", kAny8, "Z" + kEnter, "Zabcdefg", 1, CR},
        EditCase{"InsertInTheMiddle", "abcdefgh", kAny8, kRight + kRight + "XY" + kEnter, "abXYcdef", 4, CR},
        EditCase{"OverwriteChangesOnlyTheCharacterUnderTheCursor", "abcdefgh", kAny8, kIns + "ZY" + kEnter, "ZYcdefgh",
                 2, CR},
        EditCase{"CtrlVAlsoToggles", "abcdefgh", kAny8, kCtrlV + "Z" + kEnter, "Zbcdefgh", 1, CR},
        EditCase{"ToggledTwiceIsInsertAgain", "abcdefgh", kAny8, kIns + kIns + "Z" + kEnter, "Zabcdefg", 1, CR},
        EditCase{"TypingOnTheLastCharacterStaysThere", "abcdefgh", kAny8, kEnd + "YZ" + kEnter, "abcdefgZ", 7, CR},
        EditCase{"LowerCaseKeptUnderSmallA", kBlanks8, kAny8, "aB c" + kEnter, "aB c    ", 4, CR},
        EditCase{"DigitAtACapitalPositionIsStoredUnchanged", kBlanks8, kCaps8, "1a" + kEnter, "1A      ", 2, CR},
        EditCase{"LetterAtADigitPositionIsIgnored", "12345678", "########", "x" + kEnter, "12345678", 0, CR},
        EditCase{"DigitAtADigitPosition", "12345678", "########", "9" + kEnter, "91234567", 1, CR},
        EditCase{"OtherMaskCharacterRefusesEverything", "abcd", "aa-a", kRight + kRight + "x1 " + kEnter, "abcd", 2, CR},
        EditCase{"PositionsPastTheMaskRefuse", "abcd", "a", kRight + "x" + kEnter, "abcd", 1, CR},
        EditCase{"EscKeepsTheEdits", kBlanks8, kCaps8, "xyz" + kEsc, "XYZ     ", 3, ESC},
        EditCase{"KeysWithoutMeaningChangeNothing", "abcd", "aaaa", kF1 + kPageUp + "\x10" + kF11 + kEnter, "abcd", 0,
                 CR},
        EditCase{"TheStartIndexIsInitX", "abcdefgh", kAny8, "Z" + kEnter, "abcZdefg", 4, CR, 3},
        EditCase{"AStartPastTheEndIsHeldOnTheLastCharacter", "abcdefgh", kAny8, kEnter, "abcdefgh", 7, CR, 20}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Deleting, EditStringTest,
    ::testing::Values(
        EditCase{"DelPullsABlankInAtTheEnd", "abcdefgh", kAny8, kRight + kRight + kDel + kEnter, "abdefgh ", 2, CR},
        EditCase{"CtrlGDeletesToo", "abcdefgh", kAny8, kCtrlG + kEnter, "bcdefgh ", 0, CR},
        EditCase{"DelOnTheLastCharacterBlanksIt", "abcdefgh", kAny8, kEnd + kDel + kEnter, "abcdefg ", 7, CR},
        EditCase{"BackspaceAtIndexZeroDoesNothing", "abcdefgh", kAny8, kBackspace + kEnter, "abcdefgh", 0, CR},
        EditCase{"BackspaceDeletesBeforeTheCursor", "abcdefgh", kAny8, Repeat(kRight, 3) + kBackspace + kEnter,
                 "abdefgh ", 2, CR},
        EditCase{"DeletingIgnoresTheMask", "12ab", "##aa", kDel + kEnter, "2ab ", 0, CR},
        EditCase{"InsertingMovesCharactersAcrossTheMask", "1234", "a###", "x" + kEnter, "x123", 1, CR}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Moving, EditStringTest,
    ::testing::Values(
        EditCase{"LeftAtZeroStays", "abcd", "aaaa", kLeft + kEnter, "abcd", 0, CR},
        EditCase{"RightStopsOnTheLastCharacter", "abcd", "aaaa", Repeat(kRight, 6) + kEnter, "abcd", 3, CR},
        EditCase{"CtrlSAndCtrlDAreLeftAndRight", "abcd", "aaaa", kCtrlD + kCtrlD + kCtrlS + kEnter, "abcd", 1, CR},
        EditCase{"HomeGoesToZero", "abcd", "aaaa", kRight + kRight + kHome + kEnter, "abcd", 0, CR},
        EditCase{"EndInAFieldOfBlanksLandsOnIndexOne", kBlanks8, kCaps8, kEnd + kEnter, kBlanks8, 1, CR},
        EditCase{"EndGoesBehindTheLastNonBlank", "ab cd   ", kAny8, kEnd + kEnter, "ab cd   ", 5, CR},
        EditCase{"EndOnAFullFieldStaysOnItsLastCharacter", "abcdefgh", kAny8, kEnd + kEnter, "abcdefgh", 7, CR},
        EditCase{"EndThenTypingAppends", "ab      ", kAny8, kEnd + "c" + kEnter, "abc     ", 3, CR},
        EditCase{"WordRightToTheNextWord", "ab cd ef", kAny8, kCtrlF + kEnter, "ab cd ef", 3, CR},
        EditCase{"WordRightTwice", "ab cd ef", kAny8, kCtrlF + kCtrlF + kEnter, "ab cd ef", 6, CR},
        EditCase{"WordRightFromTheLastWordStopsAtTheEnd", "ab cd ef", kAny8, Repeat(kCtrlF, 3) + kEnter, "ab cd ef", 7,
                 CR},
        EditCase{"WordLeftToTheStartOfTheWord", "ab cd ef", kAny8, kEnd + kCtrlA + kEnter, "ab cd ef", 6, CR},
        EditCase{"WordLeftFromAWordStartToThePreviousWord", "ab cd ef", kAny8, kEnd + kCtrlA + kCtrlA + kEnter,
                 "ab cd ef", 3, CR},
        EditCase{"WordLeftToTheFirstWord", "ab cd ef", kAny8, Repeat(kRight, 3) + kCtrlA + kEnter, "ab cd ef", 0, CR},
        EditCase{"WordLeftAtZeroStays", "ab cd ef", kAny8, kCtrlA + kEnter, "ab cd ef", 0, CR}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EndingKeys, EditStringTest,
    ::testing::Values(EditCase{"Enter", "ab", "aa", "x" + kEnter, "xa", 1, CR},
                      EditCase{"Escape", "ab", "aa", "x" + kEsc, "xa", 1, ESC},
                      EditCase{"Up", "ab", "aa", "x" + kUp, "xa", 1, UARROW},
                      EditCase{"Down", "ab", "aa", "x" + kDown, "xa", 1, DARROW},
                      EditCase{"F10", "ab", "aa", "x" + kF10, "xa", 1, F10},
                      EditCase{"Tab", "ab", "aa", "x" + kTab, "xa", 1, TAB}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

using EditStringFieldTest = WidgetTest;

TEST_F(EditStringFieldTest, AnEmptyFieldOnlyWaitsForAnEndingKey) {
  char field[1] = {0};
  Push("abc" + kDel + kBackspace + kEnd + kCtrlF + kCtrlA + kRight + kUp);
  EXPECT_EQ(EditString(field, 7, 2, 15, 0, "aaa", 0), UARROW);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(field[0], 0);
  EXPECT_EQ(platform::cursor_column(), 7);
}

TEST_F(EditStringFieldTest, TheFieldIsPlacedInTheConsoleWindowInItsColours) {
  char field[] = "ab  ";
  window(10, 5, 40, 8);
  Push("c" + kEnter);
  EXPECT_EQ(EditString(field, 3, 2, 14, 1, "aaaa", 0), CR);
  EXPECT_STREQ(field, "cab ");
  EXPECT_EQ(test_cells::RowText(6, 12, 15), "cab ");
  EXPECT_EQ(AttrAt(12, 6), 0x1E);
  EXPECT_EQ(platform::cursor_column(), 13);
  EXPECT_EQ(platform::cursor_row(), 6);
}

}  // namespace
