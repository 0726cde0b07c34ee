// The select list on the screen: scroll marks, the line and divider columns,
// the bar, the empty slot, the insert and delete callbacks and the help text.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/key_waits.h"
#include "tests/support/scripted_keys.h"
#include "widget_fixture.h"

namespace {

using namespace scripted;
using test::KeyWaits;
using test::ScreenCopy;
using test_cells::AttrAt;
using test_cells::CharAt;

// The list's rectangle in screen columns and rows: marks in column 11, the
// line in 12, the texts in 13 to 30, rows 6 to 9.
constexpr int kListLeft = 11, kListTop = 6, kListRight = 30, kListBottom = 9;
constexpr int kRows = kListBottom - kListTop + 1;
constexpr int kTextStart = kListLeft + 2;
constexpr int kTextWidth = kListRight - kTextStart + 1;

std::string Padded(const std::string& text, int width) {
  std::string row = text;
  row.resize(static_cast<std::size_t>(width), '\0');
  return row;
}

class SelectListTest : public WidgetTest {
 protected:
  void TearDown() override {
    if (slist) {
      while (slist->Size() > 0) slist->Remove(0);
    }
    WidgetTest::TearDown();
  }

  // Items "Item 0", "Item 1", ...; ragged: every odd one is longer, so a row
  // that takes a shorter text than it held shows any leftover characters.
  SelectList& Make(int count, SelectListProc ins = nullptr, SelectListProc del = nullptr, int bottom = kListBottom,
                   bool ragged = false) {
    list<char*> nodes;
    texts.reserve(40);
    for (int i = 0; i < count; ++i) {
      texts.push_back("Item " + std::to_string(i) + (ragged && i % 2 ? " is longer" : ""));
      nodes.Append(texts.back().data());
    }
    slist = std::make_unique<SelectList>(nodes, kListLeft, kListTop, kListRight, bottom, MENUS, ins, del, 0, 0);
    return *slist;
  }

  std::string TextRow(int y) const { return test_cells::RowText(y, kTextStart, kListRight); }

  // The rows show the items from `first` on (as far as there are any), the
  // marks as given, the line column, and the mask's colour everywhere: no bar.
  void ExpectShows(int first, int count, bool up_mark, bool down_mark) const {
    for (int row = 0; row < kRows; ++row) {
      int y = kListTop + row;
      int item = first + row;
      std::string expected = item < count ? texts[static_cast<std::size_t>(item)] : "";
      EXPECT_EQ(TextRow(y), Padded(expected, kTextWidth)) << "row " << y;
      for (int x = kTextStart; x <= kListRight; ++x) EXPECT_EQ(AttrAt(x, y), NormalColor(MENUS)) << x << "," << y;
      EXPECT_EQ(CharAt(kListLeft + 1, y), static_cast<uint8_t>(SVLINE)) << "row " << y;
      EXPECT_EQ(AttrAt(kListLeft + 1, y), NormalColor(MENUS)) << "row " << y;
      EXPECT_EQ(AttrAt(kListLeft, y), IntenseColor(MENUS)) << "row " << y;
    }
    EXPECT_EQ(CharAt(kListLeft, kListTop), up_mark ? UPARROW : 0);
    EXPECT_EQ(CharAt(kListLeft, kListBottom), down_mark ? DOWNARROW : 0);
    for (int y = kListTop + 1; y < kListBottom; ++y) EXPECT_EQ(CharAt(kListLeft, y), 0) << "row " << y;
  }

  std::vector<std::string> texts;
  std::unique_ptr<SelectList> slist;
};

// ---- Scrolling and the marks

struct ScrollCase {
  const char* name;
  int count;
  std::string keys;  // then ESC
  int offset;
  int cursory;
  bool up_mark;
  bool down_mark;
  bool ragged = false;  // texts of two lengths (see Make)
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class SelectListScrollTest : public SelectListTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(SelectListScrollTest, TheRowsAndMarksFollowTheBar) {
  const ScrollCase& c = GetParam();
  SelectList& sl = Make(c.count, nullptr, nullptr, kListBottom, c.ragged);
  Push(c.keys + kEsc);
  EXPECT_EQ(sl.Doit(), -1);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(sl.offset, c.offset);
  EXPECT_EQ(sl.cursory, c.cursory);
  // What the moves drew row by row must equal the full picture of that state.
  ExpectShows(c.offset, c.count, c.up_mark, c.down_mark);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SelectListScrollTest,
    ::testing::Values(ScrollCase{"AsManyItemsAsRowsShowNoMarks", 4, "", 0, 0, false, false},
                      ScrollCase{"AsManyItemsAsRowsNeverScroll", 4, Repeat(kDown, 6), 0, 3, false, false},
                      ScrollCase{"OneMoreShowsTheDownMark", 5, "", 0, 0, false, true},
                      ScrollCase{"TheBarReachesTheBottomRowWithoutScrolling", 5, Repeat(kDown, 3), 0, 3, false, true},
                      ScrollCase{"TheFirstScrollSwapsTheMarks", 5, Repeat(kDown, 4), 1, 3, true, false},
                      ScrollCase{"NothingBelowTheLastItem", 5, Repeat(kDown, 9), 1, 3, true, false},
                      ScrollCase{"BothMarksInTheMiddle", 6, Repeat(kDown, 4), 1, 3, true, true},
                      ScrollCase{"UpOnTheTopRowScrollsBack", 6, Repeat(kDown, 5) + Repeat(kUp, 4), 1, 0, true, true},
                      ScrollCase{"BackAtTheTopTheUpMarkGoes", 6, Repeat(kDown, 5) + Repeat(kUp, 5), 0, 0, false, true},
                      ScrollCase{"UpAtTheFirstItemDoesNothing", 6, kUp + kUp, 0, 0, false, true},
                      ScrollCase{"OtherKeysAreIgnored", 6, "x " + kHome + kPageUp + scripted::kLeft, 0, 0, false, true},
                      // A short text scrolls in where a longer one stood: at the bottom going down ...
                      ScrollCase{"AShortTextScrollsInBelowALongOne", 6, Repeat(kDown, 4), 1, 3, true, true, true},
                      // ... and at the top coming back up.
                      ScrollCase{"AShortTextScrollsInAboveALongOne", 6, Repeat(kDown, 5) + Repeat(kUp, 5), 0, 0, false,
                                 true, true}),
    [](const ::testing::TestParamInfo<ScrollCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(SelectListTest, AListOfOneRowShowsOnlyTheLowerMarkWhenBothApply) {
  SelectList& sl = Make(3, nullptr, nullptr, kListTop);
  Push(kDown + kEsc);
  EXPECT_EQ(sl.Doit(), -1);
  EXPECT_EQ(sl.offset, 1);
  EXPECT_EQ(TextRow(kListTop), Padded("Item 1", kTextWidth));
  EXPECT_EQ(CharAt(kListLeft, kListTop), DOWNARROW);
}

TEST_F(SelectListTest, TheWholeRectangleAndNothingElseIsDrawn) {
  SelectList& sl = Make(2);
  std::vector<uint8_t> before = test_cells::Snapshot();
  Push(kEsc);
  sl.Doit();
  for (int y = 1; y <= 24; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (x >= kListLeft && x <= kListRight && y >= kListTop && y <= kListBottom) continue;
      std::size_t i = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
      ASSERT_EQ(CharAt(x, y), before[i]) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), before[i + 1]) << x << "," << y;
    }
  }
  ExpectShows(0, 2, false, false);
}

// ---- The bar while the list waits, and choosing

TEST_F(SelectListTest, TheBarCoversTheTextColumnsOfItsRowWhileWaiting) {
  SelectList& sl = Make(6);
  KeyWaits watcher({kDown, kEsc});
  EXPECT_EQ(sl.Doit(), -1);
  watcher.stop();
  ASSERT_EQ(watcher.screens().size(), 2u);
  for (int wait = 0; wait < 2; ++wait) {
    const ScreenCopy& screen = watcher.screens()[static_cast<std::size_t>(wait)];
    for (int y = kListTop; y <= kListBottom; ++y) {
      uint8_t expected = y == kListTop + wait ? ReverseColor(MENUS) : NormalColor(MENUS);
      for (int x = kTextStart; x <= kListRight; ++x) EXPECT_EQ(screen.AttrAt(x, y), expected) << x << "," << y;
      EXPECT_EQ(screen.AttrAt(kListLeft + 1, y), NormalColor(MENUS));
    }
    EXPECT_FALSE(screen.cursor_visible);
  }
  EXPECT_EQ(cursorcount, cursors_before);
}

TEST_F(SelectListTest, AnEmptyListShowsTheBarOnItsTopRowAndOnlyEscEndsIt) {
  SelectList& sl = Make(0);
  KeyWaits watcher({kEnter, kDown, kEsc});
  EXPECT_EQ(sl.Doit(), -1);
  watcher.stop();
  ASSERT_EQ(watcher.screens().size(), 3u);
  for (const ScreenCopy& screen : watcher.screens()) {
    for (int x = kTextStart; x <= kListRight; ++x) EXPECT_EQ(screen.AttrAt(x, kListTop), ReverseColor(MENUS)) << x;
    EXPECT_EQ(screen.Row(kListTop, kTextStart, kListRight), Padded("", kTextWidth));
  }
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(SelectListTest, EnterReturnsTheItemAndLeavesItIntense) {
  SelectList& sl = Make(6);
  Push(Repeat(kDown, 4) + kEnter);
  EXPECT_EQ(sl.Doit(), 4);
  EXPECT_TRUE(AllKeysUsed());
  // The bar is on the bottom row after one scroll: item 4 there.
  EXPECT_EQ(TextRow(kListBottom), Padded("Item 4", kTextWidth));
  for (int x = kTextStart; x <= kListRight; ++x) {
    uint8_t expected = x < kTextStart + 6 ? IntenseColor(MENUS) : NormalColor(MENUS);
    EXPECT_EQ(AttrAt(x, kListBottom), expected) << "column " << x;
  }
  for (int y = kListTop; y < kListBottom; ++y) EXPECT_EQ(AttrAt(kTextStart, y), NormalColor(MENUS)) << "row " << y;
}

TEST_F(SelectListTest, TheNextRunStartsWhereTheLastOneEnded) {
  SelectList& sl = Make(6);
  Push(Repeat(kDown, 5) + kEnter);
  ASSERT_EQ(sl.Doit(), 5);
  Push(kUp + kEnter);
  EXPECT_EQ(sl.Doit(), 4);
  // The second run began with a full redraw: the earlier mark is gone.
  EXPECT_EQ(AttrAt(kTextStart, kListBottom), NormalColor(MENUS));
}

// ---- The empty slot and the callbacks

struct CallbackLog {
  std::vector<int> inserts;
  std::vector<int> deletes;
};
CallbackLog* the_log = nullptr;
char new_item[] = "New";

void RecordInsert(int pos, SelectList*) { the_log->inserts.push_back(pos); }
void RecordDelete(int pos, SelectList*) { the_log->deletes.push_back(pos); }
void InsertNewHere(int pos, SelectList* l) {
  the_log->inserts.push_back(pos);
  l->Add(new_item, pos - 1);  // after node pos - 1: the new item takes position pos
}
void RemoveHere(int pos, SelectList* l) {
  the_log->deletes.push_back(pos);
  l->Remove(pos);
}

class SelectListCallbackTest : public SelectListTest {
 protected:
  void SetUp() override {
    SelectListTest::SetUp();
    the_log = &log;
  }
  void TearDown() override {
    the_log = nullptr;
    SelectListTest::TearDown();
  }
  CallbackLog log;
};

TEST_F(SelectListCallbackTest, WithInscurTheBarReachesTheEmptySlotWhereOnlyInsWorks) {
  SelectList& sl = Make(4, RecordInsert, RecordDelete);
  sl.InsertCursor(1);
  Push(Repeat(kDown, 6) + kEnter + kDel + kIns + kEsc);
  EXPECT_EQ(sl.Doit(), -1);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(sl.offset + sl.cursory, 4);
  EXPECT_EQ(log.inserts, std::vector<int>{4});
  EXPECT_TRUE(log.deletes.empty());
  ExpectShows(1, 4, true, false);  // the bottom row is the empty slot
}

TEST_F(SelectListCallbackTest, WithoutInscurTheBarStopsOnTheLastItem) {
  SelectList& sl = Make(4, RecordInsert, RecordDelete);
  Push(Repeat(kDown, 6) + kIns + kEnter);
  EXPECT_EQ(sl.Doit(), 3);
  EXPECT_EQ(log.inserts, std::vector<int>{3});
}

TEST_F(SelectListCallbackTest, InsAddsThroughTheCallbackAndTheListIsRedrawn) {
  SelectList& sl = Make(3, InsertNewHere, nullptr);
  Push(kDown + kIns + kEnter);
  EXPECT_EQ(sl.Doit(), 1);
  EXPECT_STREQ(sl.Get(1), "New");
  EXPECT_EQ(sl.Size(), 4);
  EXPECT_EQ(TextRow(kListTop + 1), Padded("New", kTextWidth));
  EXPECT_EQ(TextRow(kListTop + 2), Padded("Item 1", kTextWidth));
  EXPECT_EQ(TextRow(kListTop + 3), Padded("Item 2", kTextWidth));
}

TEST_F(SelectListCallbackTest, WithoutCallbacksInsAndDelOnlyRedraw) {
  SelectList& sl = Make(3);
  Push(kDown + kIns + kDel + kEnter);
  EXPECT_EQ(sl.Doit(), 1);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(sl.Size(), 3);
  EXPECT_EQ(TextRow(kListTop + 1), Padded("Item 1", kTextWidth));
}

struct DeleteCase {
  const char* name;
  int count;
  int inscur;
  std::string keys;  // the scenario up to and including the DEL
  std::string then;  // keys that show where the bar is, ending the list
  int result;
  const char* chosen;  // the text at the result's position, or null for -1
  std::vector<int> inserts;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class SelectListDeleteTest : public SelectListCallbackTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SelectListDeleteTest, TheBarStaysOnAPlaceThatExists) {
  const DeleteCase& c = GetParam();
  SelectList& sl = Make(c.count, RecordInsert, RemoveHere);
  sl.InsertCursor(c.inscur);
  Push(c.keys + c.then);
  EXPECT_EQ(sl.Doit(), c.result);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(sl.Size(), c.count - 1);
  EXPECT_EQ(log.deletes.size(), 1u);
  EXPECT_EQ(log.inserts, c.inserts);
  if (c.chosen) {
    EXPECT_STREQ(sl.Get(c.result), c.chosen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectListDeleteTest,
    ::testing::Values(
        // The bar moves up onto the new last item, which Enter then chooses.
        DeleteCase{"LastItemMovesTheBarUp", 3, 0, kDown + kDown + kDel, kEnter, 1, "Item 1", {}},
        // With inscur the bar stays, now on the empty slot: Enter does nothing, INS reports 2.
        DeleteCase{"LastItemWithInscurLeavesTheBarOnTheEmptySlot", 3, 1, kDown + kDown + kDel,
                   kEnter + kIns + kUp + kEnter, 1, "Item 1", {2}},
        DeleteCase{"MiddleItemKeepsTheBarOnTheNextOne", 3, 0, kDown + kDel, kEnter, 1, "Item 2", {}},
        DeleteCase{"OnlyItemLeavesAnEmptyList", 1, 0, kDel, kEnter + kIns + kEsc, -1, nullptr, {0}},
        // Scrolled to the end: the bar climbs from the bottom row, the offset stays.
        DeleteCase{"LastItemOfAScrolledList", 6, 0, Repeat(kDown, 5) + kDel, kEnter, 4, "Item 4", {}}),
    [](const ::testing::TestParamInfo<DeleteCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(SelectListCallbackTest, DelOnTheEmptySlotCallsNothing) {
  SelectList& sl = Make(2, RecordInsert, RecordDelete);
  sl.InsertCursor(1);
  Push(kDown + kDown + kDel + kEsc);
  EXPECT_EQ(sl.Doit(), -1);
  EXPECT_TRUE(log.deletes.empty());
}

TEST_F(SelectListCallbackTest, DeletingEveryItemFromTheBottomUpEndsOnTheTopRow) {
  SelectList& sl = Make(6, nullptr, RemoveHere);
  // Scrolled to item 5, then all six deleted from the bottom up.
  Push(Repeat(kDown, 5) + Repeat(kDel, 6) + kEsc);
  EXPECT_EQ(sl.Doit(), -1);
  EXPECT_EQ(sl.Size(), 0);
  EXPECT_EQ(sl.offset, 0);
  EXPECT_EQ(sl.cursory, 0);
  EXPECT_EQ(log.deletes, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  ExpectShows(0, 0, false, false);
}

// ---- The help text

struct HelpCase {
  const char* name;
  SelectListProc ins;
  SelectListProc del;
  std::string text;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class SelectListHelpTest : public SelectListCallbackTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(SelectListHelpTest, TheHelpLineNamesTheKeysThatWork) {
  const HelpCase& c = GetParam();
  PushHelp("underneath");
  SelectList& sl = Make(2, c.ins, c.del);
  Push(kEsc);
  sl.Doit();
  std::string row = test_cells::RowText(25, 1, 80);
  EXPECT_EQ(row, Padded(c.text, 80));
  EXPECT_EQ(HelpStack.Entries(), 1);
  EXPECT_STREQ(HelpStack.Top(), "underneath");
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, SelectListHelpTest,
    ::testing::Values(
        HelpCase{"None", nullptr, nullptr, "<ENTER> Choose item  <ESC> Abort  <\x18,\x19> Move"},
        HelpCase{"InsertOnly", RecordInsert, nullptr, "<INS> Add item  <ENTER> Choose item  <ESC> Abort  <\x18,\x19> Move"},
        HelpCase{"DeleteOnly", nullptr, RecordDelete,
                 "<DEL> Remove item  <ENTER> Choose item  <ESC> Abort  <\x18,\x19> Move"},
        HelpCase{"Both", RecordInsert, RecordDelete,
                 "<INS> Add item  <DEL> Remove item  <ENTER> Choose item  <ESC> Abort  <\x18,\x19> Move"}),
    [](const ::testing::TestParamInfo<HelpCase>& param_info) { return std::string(param_info.param.name); });

// ---- Divider, masks, bars and scrolling cells

TEST_F(SelectListTest, TheDividerStandsOnEveryRowAlsoAfterScrolling) {
  SelectList& sl = Make(6);
  sl.SetDivider(SVLINE, 8);  // column 19, over the blank after "Item N"
  texts[1] = "Item 1 long text";
  sl.Set(1, texts[1].data());
  texts[5] = "Item 5 long text";
  sl.Set(5, texts[5].data());
  // Down to the end (item 5 comes in at the bottom), then up until item 1
  // comes back in at the top.
  Push(Repeat(kDown, 5) + kEsc);
  sl.Doit();
  EXPECT_EQ(TextRow(kListBottom), Padded("Item 5\xB3long text", kTextWidth));
  Push(Repeat(kUp, 4) + kEsc);
  sl.Doit();
  EXPECT_EQ(sl.offset, 1);
  EXPECT_EQ(TextRow(kListTop), Padded("Item 1\xB3long text", kTextWidth));
  for (int y = kListTop; y <= kListBottom; ++y) {
    EXPECT_EQ(CharAt(kListLeft + 8, y), static_cast<uint8_t>(SVLINE)) << "row " << y;
    EXPECT_EQ(AttrAt(kListLeft + 8, y), NormalColor(MENUS)) << "row " << y;
  }
}

TEST_F(SelectListTest, TheDividerAlsoCrossesEmptyRows) {
  SelectList& sl = Make(1);
  sl.SetDivider('|', 4);
  sl.Update();
  for (int y = kListTop; y <= kListBottom; ++y) EXPECT_EQ(CharAt(kListLeft + 4, y), '|') << "row " << y;
}

TEST_F(SelectListTest, SetMaskCopiesTheTextWithItsZeroByte) {
  SelectList& sl = Make(1);
  sl.SetMask(string("\x4E\x2F\x1A"));
  sl.SetMask(static_cast<char>(0x3C), 5);
  sl.SetMask(static_cast<char>(0x77), 80);  // outside the mask: nothing
  sl.SetMask(static_cast<char>(0x77), -1);
  EXPECT_EQ(sl.offset, 0);
  EXPECT_EQ(sl.cursory, 0);
  sl.Update();
  const uint8_t expected[] = {0x4E, 0x2F, 0x1A, 0x00, NormalColor(MENUS), 0x3C, NormalColor(MENUS)};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(AttrAt(kTextStart + i, kListTop), expected[i]) << "column " << i;
  EXPECT_EQ(AttrAt(kListRight, kListTop), NormalColor(MENUS));
}

TEST_F(SelectListTest, SetMaskCopiesAtMost79Bytes) {
  SelectList& sl = Make(1);
  sl.SetMask(string(std::string(100, '\x2A').c_str()));
  for (int i = 0; i < 79; ++i) EXPECT_EQ(static_cast<uint8_t>(sl.mask[i]), 0x2A) << i;
  EXPECT_EQ(static_cast<uint8_t>(sl.mask[79]), NormalColor(MENUS));
}

TEST_F(SelectListTest, DrawBarPaintsAColourOrTheMaskFromItsStart) {
  SelectList& sl = Make(1);
  sl.SetMask(string("\x11\x22\x33"));
  std::vector<uint8_t> before = test_cells::Snapshot();
  sl.DrawBar(4, 6, 2, 0x5A);  // 0-based: screen columns 5 to 7 of row 3
  sl.DrawBar(6, 8, 3);        // screen columns 7 to 9 of row 4
  const uint8_t row3[] = {before[2 * 80 * 2 + 3 * 2 + 1], 0x5A, 0x5A, 0x5A, before[2 * 80 * 2 + 7 * 2 + 1]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AttrAt(4 + i, 3), row3[i]) << "column " << 4 + i;
  const uint8_t row4[] = {before[3 * 80 * 2 + 5 * 2 + 1], 0x11, 0x22, 0x33, before[3 * 80 * 2 + 9 * 2 + 1]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AttrAt(6 + i, 4), row4[i]) << "column " << 6 + i;
  EXPECT_EQ(CharAt(5, 3), before[2 * 80 * 2 + 4 * 2]);  // characters stay
}

TEST_F(SelectListTest, ScrollingMovesOnlyTheTextColumns) {
  SelectList& sl = Make(0);
  sl.SetDivider('#', 5);
  std::vector<uint8_t> before = test_cells::Snapshot();
  auto before_cell = [&](int x, int y, int byte) {
    return before[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + byte)];
  };
  sl.Scrollup();
  for (int y = kListTop; y <= kListBottom; ++y) {
    int from = y < kListBottom ? y + 1 : y;  // the bottom row is left as it was
    for (int x = kListLeft; x <= kListRight; ++x) {
      bool moves = x >= kTextStart;
      int source = moves ? from : y;
      uint8_t expected_char = before_cell(x, source, 0);
      if (x == kListLeft + 5 && y < kListBottom) expected_char = '#';
      EXPECT_EQ(CharAt(x, y), expected_char) << x << "," << y;
      EXPECT_EQ(AttrAt(x, y), before_cell(x, source, 1)) << x << "," << y;
    }
  }
  test_cells::FillPattern(3);
  before = test_cells::Snapshot();
  sl.Scrolldown();
  // Bottom up: each row takes the one above before that one gets its divider,
  // so only the top row, which is not copied over, keeps a written divider.
  for (int y = kListTop; y <= kListBottom; ++y) {
    int from = y > kListTop ? y - 1 : y;  // the top row is left as it was
    for (int x = kTextStart; x <= kListRight; ++x) {
      uint8_t expected_char = before_cell(x, from, 0);
      if (x == kListLeft + 5 && y == kListTop) expected_char = '#';
      EXPECT_EQ(CharAt(x, y), expected_char) << x << "," << y;
      EXPECT_EQ(AttrAt(x, y), before_cell(x, from, 1)) << x << "," << y;
    }
    EXPECT_EQ(CharAt(kListLeft, y), before_cell(kListLeft, y, 0));
  }
}

TEST(SelectListItems, TheListSharesTheCallersNodesAndTexts) {
  char first[] = "first", second[] = "second", third[] = "third";
  list<char*> nodes;
  nodes.Append(first);
  SelectList sl(nodes, 2, 2, 20, 5, MENUS, nullptr, nullptr, 0, 0);
  nodes.Append(second);  // relinks after the first node: seen through both
  sl.Add(third);
  EXPECT_EQ(sl.Size(), 3);
  EXPECT_EQ(nodes.Size(), 3);
  EXPECT_EQ(sl.Get(1), second);
  EXPECT_EQ(sl[2], third);
  sl.Set(0, third);
  EXPECT_EQ(nodes.Get(0), third);
  while (sl.Size() > 0) sl.Remove(0);
}

// Positions follow the list's rule: below 0 is the first node, from Size() on
// there is none (Get gives null, Set and Remove change nothing).
struct PositionCase {
  const char* name;
  int count;     // items "a", "b", "c", ... in this order
  int position;
  const char* got;              // Get(position); null: none
  std::string after_set;        // the items after Set(position, "X")
  std::string after_remove;     // the items after Remove(position) instead
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class SelectListPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SelectListPositionTest, GetSetAndRemoveAgreeOnWhichNode) {
  const PositionCase& c = GetParam();
  std::vector<std::string> texts;
  for (int i = 0; i < c.count; ++i) texts.push_back(std::string(1, char('a' + i)));
  char replacement[] = "X";
  auto build = [&](list<char*>& nodes) {
    for (std::string& text : texts) nodes.Append(text.data());
  };
  auto contents = [](SelectList& sl) {
    std::string all;
    for (tnode<char*>* node = sl.items.head; node; node = node->next) all += node->item;
    return all;
  };

  list<char*> nodes;
  build(nodes);
  SelectList sl(nodes, 2, 2, 20, 5, MENUS, nullptr, nullptr, 0, 0);
  if (c.got) {
    ASSERT_NE(sl.Get(c.position), nullptr);
    EXPECT_STREQ(sl.Get(c.position), c.got);
    EXPECT_STREQ(sl[c.position], c.got);
  } else {
    EXPECT_EQ(sl.Get(c.position), nullptr);
    EXPECT_EQ(sl[c.position], nullptr);
  }
  sl.Set(c.position, replacement);
  EXPECT_EQ(contents(sl), c.after_set);
  while (sl.Size() > 0) sl.Remove(0);

  list<char*> again;
  build(again);
  SelectList other(again, 2, 2, 20, 5, MENUS, nullptr, nullptr, 0, 0);
  other.Remove(c.position);
  EXPECT_EQ(contents(other), c.after_remove);
  while (other.Size() > 0) other.Remove(0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SelectListPositionTest,
    ::testing::Values(PositionCase{"FarBelowZeroIsTheFirst", 3, -5, "a", "Xbc", "bc"},
                      PositionCase{"MinusOneIsTheFirst", 3, -1, "a", "Xbc", "bc"},
                      PositionCase{"Zero", 3, 0, "a", "Xbc", "bc"},
                      PositionCase{"Middle", 3, 1, "b", "aXc", "ac"},
                      PositionCase{"Last", 3, 2, "c", "abX", "ab"},
                      PositionCase{"OnePastTheEnd", 3, 3, nullptr, "abc", "abc"},
                      PositionCase{"FarPastTheEnd", 3, 7, nullptr, "abc", "abc"},
                      PositionCase{"MinusOneOfAnEmptyList", 0, -1, nullptr, "", ""},
                      PositionCase{"ZeroOfAnEmptyList", 0, 0, nullptr, "", ""}),
    [](const ::testing::TestParamInfo<PositionCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
