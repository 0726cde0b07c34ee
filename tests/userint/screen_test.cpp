// The palettes and their colours, the desktop, centred text, the nesting
// cursor control and the application object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "help_stack_guard.h"
#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "screen_cells.h"
#include "userint/userint.h"

namespace {

using test_cells::AttrAt;
using test_cells::CharAt;

struct PaletteCase {
  PaletteNames index;
  const TPalette* global;
  uint8_t fields[6];  // NormalFG, NormalBG, ReverseFG, ReverseBG, IntenseFG, IntenseBG
  uint8_t normal, reverse, intense;
};

const PaletteCase kPalettes[] = {
    {ERRORS, &ErrorsPalette, {0x0F, 0x40, 0x00, 0x70, 0x0E, 0x40}, 0x4F, 0x70, 0x4E},
    {FORMS, &FormsPalette, {0x00, 0x30, 0x00, 0xF0, 0x0F, 0x30}, 0x30, 0xF0, 0x3F},
    {HELP, &HelpPalette, {0x00, 0x20, 0x00, 0x70, 0x0F, 0x20}, 0x20, 0x70, 0x2F},
    {MENUS, &MenusPalette, {0x0F, 0x10, 0x01, 0x70, 0x0E, 0x10}, 0x1F, 0x71, 0x1E},
    {STATUS, &StatusPalette, {0x0B, 0x50, 0x00, 0x70, 0x0F, 0x50}, 0x5B, 0x70, 0x5F},
    {YESNO, &YesnoPalette, {0x05, 0x70, 0x0F, 0x50, 0x0E, 0x70}, 0x75, 0x5F, 0x7E},
    {DIALOGBOX, &DialogboxPalette, {0x00, 0x70, 0x00, 0x30, 0x0E, 0x70}, 0x70, 0x30, 0x7E},
    {WHITETEXT, &WhiteText, {0x00, 0x10, 0x00, 0x30, 0x0F, 0x10}, 0x10, 0x30, 0x1F},
};

TEST(PaletteTest, EachPaletteHasItsFieldsAndAttributeBytes) {
  for (const PaletteCase& c : kPalettes) {
    const TPalette& p = *c.global;
    const char fields[6] = {p.NormalFG, p.NormalBG, p.ReverseFG, p.ReverseBG, p.IntenseFG, p.IntenseBG};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(static_cast<uint8_t>(fields[i]), c.fields[i]) << "palette " << c.index << " field " << i;
    }
    EXPECT_EQ(std::memcmp(&Palettes[c.index], c.global, sizeof(TPalette)), 0) << "palette " << c.index;
    EXPECT_EQ(NormalColor(c.index), c.normal) << "palette " << c.index;
    EXPECT_EQ(ReverseColor(c.index), c.reverse) << "palette " << c.index;
    EXPECT_EQ(IntenseColor(c.index), c.intense) << "palette " << c.index;
  }
}

TEST(PaletteTest, ColoursComeFromTheTableNotTheNamedGlobals) {
  TPalette kept = Palettes[MENUS];
  Palettes[MENUS].NormalFG = 0x0A;
  Palettes[MENUS].ReverseBG = static_cast<char>(0x20);
  EXPECT_EQ(NormalColor(MENUS), 0x1A);
  EXPECT_EQ(ReverseColor(MENUS), 0x21);
  EXPECT_EQ(MenusPalette.NormalFG, 0x0F);
  Palettes[MENUS] = kept;
}

void ExpectDesktop() {
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(CharAt(x, y), 0xB0) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), 0x01) << x << "," << y;
    }
  }
}

TEST(InitTest, PaintsTheDesktopLoadsThePalettesAndPushesTheDefaultHelp) {
  HelpStackGuard guard;
  PushHelp("something of a caller");
  test_cells::FillPattern();
  TPalette kept[8];
  std::memcpy(kept, Palettes, sizeof kept);
  std::memset(Palettes, 0, sizeof Palettes);
  Init();
  ExpectDesktop();
  EXPECT_EQ(std::memcmp(Palettes, kept, sizeof kept), 0);
  ASSERT_EQ(HelpStack.Entries(), 2);
  string help = HelpStack.Top();
  EXPECT_GT(help.length(), 0);
  EXPECT_LE(help.length(), 80);
  HelpStack.Pop();
  EXPECT_STREQ(HelpStack.Top(), "something of a caller");
}

TEST(ClsTest, PaintsEveryCellEvenAfterTheConsoleWasNarrowed) {
  window(10, 10, 20, 12);
  test_cells::FillPattern();
  Cls();
  ExpectDesktop();
  window(1, 1, 80, 25);
}

TEST(ApplicationTest, ConstructionPaintsTheDesktopAndDestructionLeavesAClearedConsole) {
  HelpStackGuard guard;
  int16_t count_before = cursorcount;
  test_cells::FillPattern();
  window(5, 5, 30, 10);
  textcolor(14);
  textbackground(4);
  {
    TApplication app;
    EXPECT_EQ(app.cleanup, 1);
    ExpectDesktop();
    EXPECT_EQ(HelpStack.Entries(), 1);
  }
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(CharAt(x, y), ' ') << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), 0x07) << x << "," << y;
    }
  }
  EXPECT_EQ(cursorcount, count_before - 1);  // one release request
  // The text window is the whole screen again.
  gotoxy(80, 24);
  cprintf("Z");
  EXPECT_EQ(CharAt(80, 24), 'Z');
  EXPECT_EQ(AttrAt(80, 24), 0x07);
  cursorcount = count_before;
}

TEST(ApplicationTest, WithoutCleanupTheDestructorLeavesTheScreen) {
  HelpStackGuard guard;
  int16_t count_before = cursorcount;
  {
    TApplication app;
    app.NoCleanup();
    test_cells::FillPattern(3);
  }
  std::vector<uint8_t> after = test_cells::Snapshot();
  test_cells::FillPattern(3);
  EXPECT_EQ(after, test_cells::Snapshot());
  EXPECT_EQ(cursorcount, count_before);
}

struct CenterCase {
  std::string text;
  int x1, x2, y;
  int first_column;
};

TEST(CenterTest, StartsAtTheMiddleLessHalfTheLength) {
  const CenterCase cases[] = {
      {"<Press ENTER to continue>", 5, 75, 19, 28},
      {"ab", 1, 80, 3, 39},
      {"abc", 1, 80, 3, 39},
      {"abcd", 1, 80, 3, 38},
      {"x", 1, 80, 3, 40},
      {"Error Report", 5, 75, 5, 34},
      {"wide title", 10, 13, 7, 6},  // longer than its columns: not cut
  };
  for (const CenterCase& c : cases) {
    test_cells::FillPattern();
    std::vector<uint8_t> before = test_cells::Snapshot();
    Center(c.text.c_str(), c.x1, c.x2, c.y, 0x5E);
    int last = c.first_column + static_cast<int>(c.text.size()) - 1;
    EXPECT_EQ(test_cells::RowText(c.y, c.first_column, last), c.text);
    for (int x = c.first_column; x <= last; ++x) EXPECT_EQ(AttrAt(x, c.y), 0x5E) << c.text;
    // Only the text's cells change.
    std::vector<uint8_t> now = test_cells::Snapshot();
    for (int x = c.first_column; x <= last; ++x) {
      int offset = (c.y - 1) * 160 + (x - 1) * 2;
      now[offset] = before[offset];
      now[offset + 1] = before[offset + 1];
    }
    EXPECT_EQ(now, before) << c.text;
  }
}

TEST(CenterTest, AnEmptyTextWritesNothing) {
  test_cells::FillPattern();
  std::vector<uint8_t> before = test_cells::Snapshot();
  Center("", 1, 80, 10, 0x5E);
  EXPECT_EQ(test_cells::Snapshot(), before);
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept = cursorcount;
    cursorcount = 0;
    ShowCursorDirectly();
  }
  void TearDown() override {
    cursorcount = kept;
    ShowCursorDirectly();
  }
  static void ShowCursorDirectly() { bios_setcursorshape(0x0C, 0x0D); }
  static void HideCursorDirectly() { bios_setcursorshape(0x20, 0x00); }
  int16_t kept = 0;
};

TEST_F(CursorTest, HideRequestsNest) {
  Cursor(0);
  EXPECT_FALSE(platform::cursor_visible());
  Cursor(0);
  EXPECT_EQ(cursorcount, 2);
  Cursor(1);
  EXPECT_FALSE(platform::cursor_visible());
  EXPECT_EQ(cursorcount, 1);
  Cursor(1);
  EXPECT_TRUE(platform::cursor_visible());
  EXPECT_EQ(cursorcount, 0);
}

TEST_F(CursorTest, OnlyTheFirstHideAndTheLastReleaseReachTheBios) {
  Cursor(0);
  ShowCursorDirectly();  // a second hide must not send anything
  Cursor(0);
  EXPECT_TRUE(platform::cursor_visible());
  HideCursorDirectly();  // nor an inner release
  Cursor(1);
  EXPECT_FALSE(platform::cursor_visible());
  Cursor(7);  // any nonzero value releases
  EXPECT_TRUE(platform::cursor_visible());
}

TEST_F(CursorTest, AReleaseWithoutAHideGoesToMinusOneAndSendsNothing) {
  HideCursorDirectly();
  Cursor(2);
  EXPECT_EQ(cursorcount, -1);
  EXPECT_FALSE(platform::cursor_visible());
  ShowCursorDirectly();
  Cursor(0);  // back to 0, still nothing sent
  EXPECT_EQ(cursorcount, 0);
  EXPECT_TRUE(platform::cursor_visible());
  Cursor(0);  // now a real hide
  EXPECT_FALSE(platform::cursor_visible());
}

TEST(PowTest, IsExpOfExponentTimesLogOfBase) {
  EXPECT_NEAR(Pow(2.0f, 10.0f), 1024.0f, 1e-2f);
  EXPECT_NEAR(Pow(9.0f, 0.5f), 3.0f, 1e-5f);
  EXPECT_NEAR(Pow(10.0f, -2.0f), 0.01f, 1e-7f);
  EXPECT_NEAR(Pow(5.0f, 0.0f), 1.0f, 1e-7f);
}

}  // namespace
