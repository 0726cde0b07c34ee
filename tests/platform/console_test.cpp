// The console as the DOS program sees it: window, position, colours and
// formatted output, checked cell by cell in the text memory.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/line_console.h"

namespace {

uint8_t char_at(int x, int y) { return peekb(0xB800, uint16_t((y - 1) * 160 + (x - 1) * 2)); }
uint8_t attr_at(int x, int y) { return peekb(0xB800, uint16_t((y - 1) * 160 + (x - 1) * 2 + 1)); }

std::string row_text(int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += char(char_at(x, y));
  return s;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bios_setvideomode(3);
    directvideo = 1;
    textcolor(7);
    textbackground(0);
    window(1, 1, 80, 25);
    clrscr();
  }
};

TEST_F(ConsoleTest, OutputLandsInTheCellsWithTheCurrentColours) {
  textcolor(14);
  textbackground(1);
  gotoxy(3, 2);
  cprintf("A%dz", 42);
  EXPECT_EQ(row_text(2, 3, 6), "A42z");
  EXPECT_EQ(attr_at(3, 2), 0x1E);
  EXPECT_EQ(attr_at(7, 2), 0x07);  // untouched after the text
  EXPECT_EQ(wherex(), 7);
  EXPECT_EQ(platform::cursor_column(), 7);
  EXPECT_EQ(platform::cursor_row(), 2);
}

TEST_F(ConsoleTest, TheBlinkBitComesFromTextcolorAndSurvivesABackgroundChange) {
  textcolor(0x80 | 15);
  textbackground(4);
  cprintf("x");
  EXPECT_EQ(attr_at(1, 1), 0xCF);
  textcolor(14);
  cprintf("y");
  EXPECT_EQ(attr_at(2, 1), 0x4E);
  textbackground(15);  // backgrounds are 0 to 7
  cprintf("z");
  EXPECT_EQ(attr_at(3, 1), 0x7E);
}

TEST_F(ConsoleTest, NewlineKeepsTheColumnAndReturnGoesToTheWindowsFirstColumn) {
  window(10, 5, 20, 8);
  gotoxy(4, 1);
  cprintf("ab\ncd\rEF");
  EXPECT_EQ(row_text(5, 13, 14), "ab");
  EXPECT_EQ(row_text(6, 15, 16), "cd");
  EXPECT_EQ(row_text(6, 10, 11), "EF");
}

TEST_F(ConsoleTest, OutputWrapsAtTheRightEdgeAndScrollsOnlyTheWindow) {
  pokeb(0xB800, uint16_t(3 * 160 + 21 * 2), 'Q');  // (22, 4), just outside the window
  window(10, 4, 14, 5);
  cprintf("12345678");
  EXPECT_EQ(row_text(4, 10, 14), "12345");
  EXPECT_EQ(row_text(5, 10, 14), "678  ");
  cprintf("ABCDEF");  // fills row 5, wraps, scrolls
  EXPECT_EQ(row_text(4, 10, 14), "678AB");
  EXPECT_EQ(row_text(5, 10, 14), "CDEF ");
  cprintf("G!");
  EXPECT_EQ(row_text(4, 10, 14), "CDEFG");
  EXPECT_EQ(row_text(5, 10, 14), "!    ");
  EXPECT_EQ(char_at(22, 4), 'Q');
  EXPECT_EQ(char_at(9, 4), ' ');
}

TEST_F(ConsoleTest, NewlineOnTheBottomRowScrollsWithTheCurrentAttribute) {
  window(1, 24, 80, 25);
  cprintf("top");
  gotoxy(1, 2);
  textbackground(4);
  cprintf("\n");
  EXPECT_EQ(row_text(24, 1, 3), "   ");
  EXPECT_EQ(attr_at(1, 25), 0x47);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ConsoleTest, InvalidWindowsAndPositionsAreIgnored) {
  window(5, 5, 10, 6);
  struct Bad {
    int x1, y1, x2, y2;
  } bad[] = {{0, 1, 10, 10}, {1, 1, 81, 25}, {10, 5, 5, 6}, {1, 26, 1, 26}, {3, 4, 2, 4}};
  for (const Bad& b : bad) window(b.x1, b.y1, b.x2, b.y2);
  gotoxy(7, 1);  // outside the six-column window
  cprintf("x");
  EXPECT_EQ(char_at(5, 5), 'x');
  gotoxy(5, 2);
  cprintf("y");
  EXPECT_EQ(char_at(9, 6), 'y');
}

TEST_F(ConsoleTest, WritingTheWindowsLastCellWrapsAndScrollsAtOnce) {
  window(5, 5, 7, 6);
  gotoxy(3, 2);
  cprintf("z");
  EXPECT_EQ(char_at(7, 5), 'z');
  EXPECT_EQ(char_at(7, 6), ' ');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ConsoleTest, ClrscrFillsOnlyTheWindowAndHomesThePosition) {
  window(2, 2, 3, 3);
  textbackground(2);
  clrscr();
  EXPECT_EQ(attr_at(2, 2), 0x27);
  EXPECT_EQ(attr_at(3, 3), 0x27);
  EXPECT_EQ(attr_at(4, 3), 0x07);
  EXPECT_EQ(attr_at(1, 1), 0x07);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ConsoleTest, DirectCellWritesAndConsoleOutputShowTheSameScreen) {
  gotoxy(1, 1);
  cprintf("ab");
  pokeb(0xB800, 2, 'Z');
  EXPECT_EQ(peek(0xB800, 0), 0x0700 | 'a');
  EXPECT_EQ(platform::text_cells()[2], 'Z');
}

TEST_F(ConsoleTest, LongOutputIsCutNotOverflowed) {
  std::string big(10000, 'w');
  window(1, 1, 80, 25);
  int n = cprintf("%s", big.c_str());
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 10000);
  EXPECT_EQ(char_at(1, 1), 'w');
  EXPECT_EQ(char_at(80, 24), 'w');
}

}  // namespace

// The line console cuts cprintf's text into the lines the command line
// prints: "\n" ends a line wherever it falls, "\r" is dropped in either order.
TEST(LineConsoleTest, TheStatusTextComesOutAsItsLines) {
  struct Case {
    std::vector<std::string> writes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"Ready to receive. Begin transmission.\r\n", "Receiving to file \"A.92@\"\n\r", "\n"},
       {"Ready to receive. Begin transmission.", "Receiving to file \"A.92@\"", ""}},
      {{"Press a key when calculator is ready to begin receiving.", "\r\nSending file \"B.92@\"\n\r"},
       {"Press a key when calculator is ready to begin receiving.", "Sending file \"B.92@\""}},
      {{"  receiving \"", "na", "me", "\"\r\n"}, {"  receiving \"name\""}},
      {{"\n\rDone. Press a key to continue...\r\n"}, {"", "Done. Press a key to continue..."}},
      {{"no end yet"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    platform::line_console::set_line_sink([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const std::string& text : c.writes) platform::line_console::feed(text.data(), int(text.size()));
    EXPECT_EQ(lines, c.lines) << c.writes.front();
    platform::line_console::feed("\n", 1);  // the next case starts on a line of its own
  }
  platform::line_console::set_line_sink({});
}
