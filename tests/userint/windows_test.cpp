// Boxes and windows, cell by cell: fill and frame, divider, title, shadow,
// greying, and the screen put back exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "screen_cells.h"
#include "userint/userint.h"

namespace {

using test_cells::AttrAt;
using test_cells::CharAt;

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

std::size_t CellIndex(int x, int y) { return static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2); }

bool InRect(int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }

// The cells a shadow darkens, by their place rather than by the buffer order.
bool InShadow(int x, int y, int x1, int y1, int x2, int y2) {
  bool bottom = y == y2 + 1 && x >= x1 + 2 && x <= x2 + 2;
  bool right = (x == x2 + 1 || x == x2 + 2) && y >= y1 + 1 && y <= y2;
  return bottom || right;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    test_cells::FillPattern();
    before = test_cells::Snapshot();
  }
  void TearDown() override { window(1, 1, 80, 25); }

  bool ScreenAsBefore() const { return test_cells::Snapshot() == before; }

  uint8_t CharBefore(int x, int y) const { return before[CellIndex(x, y)]; }
  uint8_t AttrBefore(int x, int y) const { return before[CellIndex(x, y) + 1]; }

  std::vector<uint8_t> before;
};

TEST_F(WindowTest, DrawThenDestroyPutsEveryCellBack) {
  {
    TWin win(10, 5, 40, 15, 2, 2, 1, MENUS);
    win.SetTitle("Title", 1);
    win.Draw();
    ASSERT_FALSE(ScreenAsBefore());
  }
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(WindowTest, UndrawRestoresOnceAndTheDestructorWritesNothing) {
  std::vector<uint8_t> second;
  {
    TWin win(3, 2, 20, 9, 1, 1, 1, STATUS);
    win.Draw();
    win.Undraw();
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_EQ(win.issaved, 0);
    EXPECT_EQ(win.saved, nullptr);
    EXPECT_NE(win.shadowsaved, nullptr);  // kept for the next Draw
    // Whatever appears now beneath the window must survive its destructor.
    test_cells::FillPattern(5);
    second = test_cells::Snapshot();
  }
  EXPECT_EQ(test_cells::Snapshot(), second);
}

TEST_F(WindowTest, AWindowCanBeDrawnAgainAfterUndraw) {
  TWin win(30, 10, 60, 20, 2, 2, 1, DIALOGBOX);
  win.Draw();
  std::vector<uint8_t> drawn = test_cells::Snapshot();
  win.Undraw();
  ASSERT_TRUE(ScreenAsBefore());
  win.Draw();
  EXPECT_EQ(test_cells::Snapshot(), drawn);
  win.Undraw();
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(WindowTest, TheShadowDarkensTwoStripsAndKeepsTheirCharacters) {
  const int x1 = 10, y1 = 4, x2 = 30, y2 = 12;
  TWin win(x1, y1, x2, y2, 2, 2, 1, FORMS);
  win.Draw();
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (InRect(x, y, x1, y1, x2, y2)) continue;
      EXPECT_EQ(CharAt(x, y), CharBefore(x, y)) << x << "," << y;
      uint8_t expected = InShadow(x, y, x1, y1, x2, y2) ? 0x08 : AttrBefore(x, y);
      EXPECT_EQ(AttrAt(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(win.issaved, 1);
}

TEST_F(WindowTest, TheShadowBufferHoldsBottomStripThenRightStripRowByRow) {
  const int x1 = 5, y1 = 3, x2 = 9, y2 = 6;
  TWin win(x1, y1, x2, y2, 1, 1, 0, ERRORS);
  win.Draw();
  std::vector<uint8_t> expected;
  for (int x = x1 + 2; x <= x2 + 2; ++x) expected.push_back(AttrBefore(x, y2 + 1));
  for (int y = y1 + 1; y <= y2; ++y) {
    expected.push_back(AttrBefore(x2 + 1, y));
    expected.push_back(AttrBefore(x2 + 2, y));
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>((x2 - x1) + 2 * (y2 - y1) + 1));
  std::vector<uint8_t> held(win.shadowsaved, win.shadowsaved + expected.size());
  EXPECT_EQ(held, expected);
}

TEST_F(WindowTest, NoShadowOnADrawnWindowLeavesTheShadowBehind) {
  const int x1 = 20, y1 = 5, x2 = 40, y2 = 10;
  {
    TWin win(x1, y1, x2, y2, 2, 2, 1, MENUS);
    win.Draw();
    win.NoShadow();
    EXPECT_EQ(win.shadowsaved, nullptr);
    win.Undraw();
  }
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      uint8_t expected = InShadow(x, y, x1, y1, x2, y2) ? 0x08 : AttrBefore(x, y);
      EXPECT_EQ(AttrAt(x, y), expected) << x << "," << y;
      EXPECT_EQ(CharAt(x, y), CharBefore(x, y)) << x << "," << y;
    }
  }
}

TEST_F(WindowTest, WithoutShadowOnlyTheBoxChanges) {
  const int x1 = 2, y1 = 2, x2 = 12, y2 = 8;
  TWin win(x1, y1, x2, y2, 2, 2, 1, MENUS);
  win.NoShadow();
  win.Draw();
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (InRect(x, y, x1, y1, x2, y2)) continue;
      EXPECT_EQ(AttrAt(x, y), AttrBefore(x, y)) << x << "," << y;
      EXPECT_EQ(CharAt(x, y), CharBefore(x, y)) << x << "," << y;
    }
  }
  win.Undraw();
  EXPECT_TRUE(ScreenAsBefore());
}

struct FrameCase {
  int xw, yw;
  char h, v, ul, ur, ll, lr, lt, rt;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << "weights " << c.xw << "/" << c.yw; }

class FrameTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, DrawsFillFrameAndDividerOfTheLineWeights) {
  const FrameCase& f = GetParam();
  const int x1 = 10, y1 = 5, x2 = 25, y2 = 12;
  TWin win(x1, y1, x2, y2, f.xw, f.yw, 1, MENUS);
  win.NoShadow();
  win.Draw();
  const uint8_t normal = 0x1F, intense = 0x1E;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      bool top = y == y1, bottom = y == y2, left = x == x1, right = x == x2;
      bool divider = y == y1 + 2;
      char c = 0;
      uint8_t a = normal;
      if ((top || bottom) && !left && !right) c = f.h, a = intense;
      if ((left || right) && !top && !bottom) c = f.v, a = intense;
      if (top && left) c = f.ul, a = intense;
      if (top && right) c = f.ur, a = intense;
      if (bottom && left) c = f.ll, a = intense;
      if (bottom && right) c = f.lr, a = intense;
      if (divider) {
        c = left ? f.rt : right ? f.lt : f.h;
        a = intense;
      }
      ASSERT_EQ(CharAt(x, y), Byte(c)) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), a) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineWeights, FrameTest,
    ::testing::Values(FrameCase{1, 1, SHLINE, SVLINE, SVSHUL, SVSHUR, SVSHLL, SVSHLR, SVSHLT, SVSHRT},
                      FrameCase{1, 2, SHLINE, DVLINE, DVSHUL, DVSHUR, DVSHLL, DVSHLR, DVSHLT, DVSHRT},
                      FrameCase{2, 1, DHLINE, SVLINE, SVDHUL, SVDHUR, SVDHLL, SVDHLR, SVDHLT, SVDHRT},
                      FrameCase{2, 2, DHLINE, DVLINE, DVDHUL, DVDHUR, DVDHLL, DVDHLR, DVDHLT, DVDHRT}),
    [](const ::testing::TestParamInfo<FrameCase>& param_info) {
      return "Horizontal" + std::to_string(param_info.param.xw) + "Vertical" + std::to_string(param_info.param.yw);
    });

TEST(BoxCharacterTest, CodePage437Codes) {
  struct Case {
    char c;
    uint8_t code;
  };
  for (Case c : {Case{UPARROW, 0x1E}, Case{DOWNARROW, 0x1F}, Case{BLOCK, 0xDB}, Case{BLOCK1, 0xB2},
                 Case{BLOCK2, 0xB1}, Case{BLOCK3, 0xB0}, Case{SVLINE, 0xB3}, Case{DVLINE, 0xBA},
                 Case{SHLINE, 0xC4}, Case{DHLINE, 0xCD}, Case{SVSHUL, 0xDA}, Case{SVSHUR, 0xBF},
                 Case{SVSHLL, 0xC0}, Case{SVSHLR, 0xD9}, Case{DVSHUL, 0xD6}, Case{DVSHUR, 0xB7},
                 Case{DVSHLL, 0xD3}, Case{DVSHLR, 0xBD}, Case{SVDHUL, 0xD5}, Case{SVDHUR, 0xB8},
                 Case{SVDHLL, 0xD4}, Case{SVDHLR, 0xBE}, Case{DVDHUL, 0xC9}, Case{DVDHUR, 0xBB},
                 Case{DVDHLL, 0xC8}, Case{DVDHLR, 0xBC}, Case{SVSHLT, 0xB4}, Case{SVSHRT, 0xC3},
                 Case{DVSHLT, 0xB6}, Case{DVSHRT, 0xC7}, Case{SVDHLT, 0xB5}, Case{SVDHRT, 0xC6},
                 Case{DVDHLT, 0xB9}, Case{DVDHRT, 0xCC}}) {
    EXPECT_EQ(Byte(c.c), c.code);
    EXPECT_EQ(c.code > 0x7F, c.c < 0) << "code " << int(c.code);
  }
}

TEST_F(WindowTest, ABoxWithoutFrameIsAPlainFillButEnableStillWritesItsRing) {
  const int x1 = 4, y1 = 4, x2 = 9, y2 = 7;
  TBox box(x1, y1, x2, y2, HELP, 0, 0);
  box.Save();
  box.Draw();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      EXPECT_EQ(CharAt(x, y), 0) << x << "," << y;
      EXPECT_EQ(AttrAt(x, y), 0x20) << x << "," << y;
    }
  }
  box.Enable();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      bool ring = x == x1 || x == x2 || y == y1 || y == y2;
      EXPECT_EQ(CharAt(x, y), 0) << x << "," << y;
      EXPECT_EQ(AttrAt(x, y), ring ? 0x2F : 0x20) << x << "," << y;
    }
  }
  box.Restore();
  EXPECT_EQ(box.saved, nullptr);
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(WindowTest, ABoxPutsBackWhatItSavedWhenDestroyed) {
  {
    TBox box(50, 15, 70, 22, ERRORS, 2, 2);
    box.Save();
    box.Draw();
    ASSERT_FALSE(ScreenAsBefore());
  }
  EXPECT_TRUE(ScreenAsBefore());
  {
    TBox unsaved(50, 15, 70, 22, ERRORS, 2, 2);
    unsaved.Draw();
  }
  EXPECT_EQ(CharAt(50, 15), Byte(DVDHUL));  // nothing to put back
}

TEST_F(WindowTest, SaveHoldsCharacterThenAttributeRowByRow) {
  TBox box(7, 3, 8, 4, MENUS, 1, 1);
  box.Save();
  const uint8_t expected[] = {CharBefore(7, 3), AttrBefore(7, 3), CharBefore(8, 3), AttrBefore(8, 3),
                              CharBefore(7, 4), AttrBefore(7, 4), CharBefore(8, 4), AttrBefore(8, 4)};
  EXPECT_EQ(std::memcmp(box.saved, expected, sizeof expected), 0);
  box.Restore();
}

TEST_F(WindowTest, DisableGreysFrameAndDividerButNotTitleOrInterior) {
  const int x1 = 10, y1 = 5, x2 = 30, y2 = 12;
  TWin win(x1, y1, x2, y2, 2, 2, 1, MENUS);
  win.NoShadow();
  win.SetTitle("Menu", 1);
  win.Draw();
  gotoxy(1, 1);
  cprintf("text");
  std::vector<uint8_t> drawn = test_cells::Snapshot();
  win.Disable();
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      bool ring = InRect(x, y, x1, y1, x2, y2) && (x == x1 || x == x2 || y == y1 || y == y2);
      bool divider = y == y1 + 2 && x >= x1 && x <= x2;
      std::size_t i = CellIndex(x, y);
      EXPECT_EQ(CharAt(x, y), drawn[i]) << x << "," << y;
      EXPECT_EQ(AttrAt(x, y), ring || divider ? 0x1F : drawn[i + 1]) << x << "," << y;
    }
  }
  EXPECT_EQ(test_cells::RowText(y1 + 1, 18, 21), "Menu");
  EXPECT_EQ(AttrAt(18, y1 + 1), 0x1E);
  win.Enable();
  EXPECT_EQ(test_cells::Snapshot(), drawn);
}

TEST_F(WindowTest, ATitleOnTheTopRowIsOverwrittenByEnableAndDisable) {
  const int x1 = 10, y1 = 5, x2 = 30, y2 = 12;
  TWin win(x1, y1, x2, y2, 2, 2, 0, YESNO);
  win.NoShadow();
  win.SetTitle("Top", 0);
  win.Draw();
  // (10 + 30) / 2 - 3 / 2 = 19
  EXPECT_EQ(test_cells::RowText(y1, 19, 21), "Top");
  EXPECT_EQ(AttrAt(19, y1), 0x7E);
  EXPECT_EQ(CharAt(18, y1), Byte(DHLINE));
  win.Disable();
  EXPECT_EQ(test_cells::RowText(y1, 19, 21), std::string(3, DHLINE));
  EXPECT_EQ(AttrAt(20, y1), 0x75);
  win.Enable();
  EXPECT_EQ(test_cells::RowText(y1, 19, 21), std::string(3, DHLINE));
  EXPECT_EQ(AttrAt(20, y1), 0x7E);
}

TEST_F(WindowTest, TheTitleIsCentredOnItsRowAndNotCutToTheWindow) {
  struct Case {
    const char* title;
    int x1, x2;
    int first;
  };
  for (Case c : {Case{"Hi", 10, 30, 19}, Case{"Odd", 10, 31, 19}, Case{"Receive a group file", 5, 75, 30},
                 Case{"A title far wider than the box", 30, 40, 20}}) {
    {
      TWin win(c.x1, 5, c.x2, 12, 2, 2, 1, MENUS);
      win.NoShadow();
      win.SetTitle(c.title, 1);
      win.Draw();
      int last = c.first + static_cast<int>(std::strlen(c.title)) - 1;
      EXPECT_EQ(test_cells::RowText(6, c.first, last), c.title);
      for (int x = c.first; x <= last; ++x) EXPECT_EQ(AttrAt(x, 6), 0x1E) << c.title << " column " << x;
    }
    // Cells written beyond the frame are not the window's: they stay.
    if (c.first < c.x1) {
      EXPECT_EQ(CharAt(c.first, 6), Byte('A'));
    }
  }
}

TEST_F(WindowTest, SetTitleKeepsItsOwnCopy) {
  char caller[] = "Before";
  TWin win(10, 5, 30, 12, 2, 2, 1, MENUS);
  win.NoShadow();
  win.SetTitle(caller, 1);
  std::strcpy(caller, "AFTER!");
  win.Draw();
  EXPECT_EQ(test_cells::RowText(6, 17, 22), "Before");
}

TEST_F(WindowTest, TheConstructorSetsTheConsoleToTheInteriorBelowTheDivider) {
  TWin win(10, 5, 30, 15, 2, 2, 1, MENUS);
  win.NoShadow();
  win.Draw();
  gotoxy(1, 1);
  cprintf("X");
  EXPECT_EQ(CharAt(11, 8), 'X');
  EXPECT_EQ(AttrAt(11, 8), 0x1F);
  gotoxy(19, 6);  // the interior's last column, one row above its bottom
  cprintf("Y");
  EXPECT_EQ(CharAt(29, 13), 'Y');
  EXPECT_EQ(CharAt(30, 13), Byte(DVLINE));
}

TEST_F(WindowTest, AThreeRowWindowLeavesTheConsoleWindowAsItWas) {
  window(1, 1, 80, 25);
  textcolor(7);
  textbackground(0);
  TWin wait(56, 1, 75, 3, 1, 1, 0, ERRORS);
  gotoxy(1, 1);
  cprintf("W");
  EXPECT_EQ(CharAt(1, 1), 'W');
  EXPECT_EQ(AttrAt(1, 1), 0x4F);  // the colours are still set
}

}  // namespace
