// The dialog's focus loop, driven by items that answer from a script: where
// each answer moves the focus, wrap-around, labels, accepting and aborting,
// the added keys, and the dialog without selectable items.
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scripted_keys.h"
#include "widget_fixture.h"

namespace {

using namespace scripted;

struct RunLog {
  std::vector<std::string> runs;       // the items run, in order
  std::vector<std::string> help_seen;  // the top help text at each run
};

// A selectable item that answers each run with the next code of its script
// (ESC once the script is used up, so that a wrong expectation cannot loop).
class ScriptedItem : public DialogBase {
 public:
  ScriptedItem(RunLog& log, std::string name, std::vector<int> answers)
      : log_(log), name_(std::move(name)), answers_(std::move(answers)) {
    Create(1, 2, 1, MENUS);
  }
  boolean IsSelectable() override { return TRUE; }
  void Draw() override { ++draws; }
  int Doit() override {
    log_.runs.push_back(name_);
    log_.help_seen.push_back(HelpStack.Entries() > 0 ? std::string(HelpStack.Top()) : std::string());
    if (next_ >= answers_.size()) {
      ran_out = true;
      return ESC;
    }
    return answers_[next_++];
  }

  int draws = 0;
  bool ran_out = false;

 private:
  RunLog& log_;
  std::string name_;
  std::vector<int> answers_;
  std::size_t next_ = 0;
};

// A label that would tell if it were ever run.
class WatchedLabel : public DialogBase {
 public:
  explicit WatchedLabel(RunLog& log) : log_(log) { Create(1, 2, 1, "label", MENUS); }
  void Draw() override { ++draws; }
  int Doit() override {
    log_.runs.push_back("label");
    return 0;
  }
  int draws = 0;

 private:
  RunLog& log_;
};

using Runs = std::vector<std::string>;

class DialogTest : public WidgetTest {
 protected:
  Dialog dialog{16, 11, 66, 15, MENUS};
  RunLog log;
};

// ---- What one answer does

struct AnswerCase {
  const char* name;
  int answer;  // what B, the middle item, answers
  std::string down, up, abort, done;  // keys added to the sets
  Runs runs;
  int result;
  int lastplace;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DialogAnswerTest : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswerTest, TheAnswerOfTheFocusedItemDecidesWhatComesNext) {
  const AnswerCase& c = GetParam();
  ScriptedItem a(log, "A", {ESC}), b(log, "B", {c.answer, ESC}), last(log, "C", {ESC});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  dialog.AddItem(&last);
  for (char k : c.down) dialog.AddDownKey(k);
  for (char k : c.up) dialog.AddUpKey(k);
  for (char k : c.abort) dialog.AddAbortKey(k);
  for (char k : c.done) dialog.AddDoneKey(k);
  dialog.lastplace = 1;
  EXPECT_EQ(dialog.Doit(), c.result);
  EXPECT_EQ(log.runs, c.runs);
  EXPECT_EQ(dialog.lastplace, c.lastplace);
  EXPECT_EQ(HelpStack.Entries(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogAnswerTest,
    ::testing::Values(AnswerCase{"Down", DARROW, "", "", "", "", {"B", "C"}, 27, 2},
                      AnswerCase{"Tab", TAB, "", "", "", "", {"B", "C"}, 27, 2},
                      AnswerCase{"Up", UARROW, "", "", "", "", {"B", "A"}, 27, 0},
                      AnswerCase{"EnterBeforeTheLastItemMovesDown", CR, "", "", "", "", {"B", "C"}, 27, 2},
                      AnswerCase{"Escape", ESC, "", "", "", "", {"B"}, 27, 1},
                      AnswerCase{"F10", F10, "", "", "", "", {"B"}, 13, 1},
                      AnswerCase{"MinusOneRunsTheItemAgain", -1, "", "", "", "", {"B", "B"}, 27, 1},
                      AnswerCase{"KeyCodeZeroIsInEverySetSoItMovesDown", 0, "", "", "", "", {"B", "C"}, 27, 2},
                      AnswerCase{"OnlyTheLowByteCounts", 0x100 | ESC, "", "", "", "", {"B"}, 27, 1},
                      AnswerCase{"AnAddedDownKey", '+', "+", "", "", "", {"B", "C"}, 27, 2},
                      AnswerCase{"AnAddedUpKey", '-', "", "-", "", "", {"B", "A"}, 27, 0},
                      AnswerCase{"AnAddedAbortKey", 'q', "", "", "q", "", {"B"}, 27, 1},
                      AnswerCase{"AnAddedDoneKey", '!', "", "", "", "!", {"B"}, 13, 1},
                      // Each test sees the key as the one before left it: '*' is down first, and
                      // the down key is no done key.
                      AnswerCase{"ADownKeyThatIsAlsoADoneKeyMovesDown", '*', "*", "", "", "*", {"B", "C"}, 27, 2},
                      AnswerCase{"AnyOtherKeyEndsTheLoopWithIt", 'x', "", "", "", "", {"B"}, 'x', 1}),
    [](const ::testing::TestParamInfo<AnswerCase>& param_info) { return std::string(param_info.param.name); });

// ---- Moving round the ends, labels, accepting

TEST_F(DialogTest, DownFromTheLastItemWrapsToTheFirst) {
  ScriptedItem a(log, "A", {ESC}), b(log, "B", {}), c(log, "C", {DARROW});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  dialog.AddItem(&c);
  dialog.lastplace = 2;
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"C", "A"}));
  EXPECT_EQ(dialog.lastplace, 0);
}

TEST_F(DialogTest, UpFromTheFirstItemWrapsToTheLast) {
  ScriptedItem a(log, "A", {UARROW}), b(log, "B", {}), c(log, "C", {ESC});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  dialog.AddItem(&c);
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"A", "C"}));
  EXPECT_EQ(dialog.lastplace, 2);
}

TEST_F(DialogTest, LabelsNeverGetTheFocus) {
  WatchedLabel l0(log), l2(log), l4(log);
  ScriptedItem a(log, "A", {DARROW, UARROW}), b(log, "B", {DARROW, ESC});
  for (DialogBase* item : std::vector<DialogBase*>{&l0, &a, &l2, &b, &l4}) dialog.AddItem(item);
  // lastplace 0 names a label: the focus starts at the next selectable item.
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"A", "B", "A", "B"}));
  EXPECT_EQ(dialog.lastplace, 3);
  // The first pass stood on l0 and moved down from it, which redraws it.
  EXPECT_EQ(l0.draws, 2);
  EXPECT_EQ(l4.draws, 1);
}

TEST_F(DialogTest, ALabelAsLastPlaceStartsTheFocusBelowIt) {
  WatchedLabel l0(log), l2(log);
  ScriptedItem a(log, "A", {}), b(log, "B", {ESC});
  for (DialogBase* item : std::vector<DialogBase*>{&l0, &a, &l2, &b}) dialog.AddItem(item);
  dialog.lastplace = 2;
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"B"}));
}

TEST_F(DialogTest, EnterInTheLastItemAcceptsAndLeavesLastPlace) {
  ScriptedItem a(log, "A", {DARROW}), b(log, "B", {CR});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  EXPECT_EQ(dialog.Doit(), 13);
  EXPECT_EQ(log.runs, (Runs{"A", "B"}));
  EXPECT_EQ(dialog.lastplace, 0);
  EXPECT_EQ(HelpStack.Entries(), 0);
}

TEST_F(DialogTest, WhenTheLastItemIsALabelEnterNeverAccepts) {
  WatchedLabel label(log);
  ScriptedItem a(log, "A", {CR, ESC}), b(log, "B", {CR});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  dialog.AddItem(&label);
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"A", "B", "A"}));
}

TEST_F(DialogTest, AnotherRunStartsWhereTheLastOneEnded) {
  ScriptedItem a(log, "A", {DARROW, ESC}), b(log, "B", {ESC, UARROW}), c(log, "C", {});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  dialog.AddItem(&c);
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(dialog.lastplace, 1);
  a.draws = b.draws = c.draws = 0;
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"A", "B", "B", "A"}));
  EXPECT_EQ(dialog.lastplace, 0);
  // Every item is drawn at the start of a run, B once more when it lost the focus.
  EXPECT_EQ(a.draws, 1);
  EXPECT_EQ(b.draws, 2);
  EXPECT_EQ(c.draws, 1);
}

TEST_F(DialogTest, AnItemIsRedrawnWhenTheFocusLeavesItButNotWhenItRunsAgain) {
  ScriptedItem a(log, "A", {-1, -1, DARROW, ESC}), b(log, "B", {UARROW});
  dialog.AddItem(&a);
  dialog.AddItem(&b);
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.runs, (Runs{"A", "A", "A", "B", "A"}));
  EXPECT_EQ(a.draws, 2);  // all items at the start, then when the focus left
  EXPECT_EQ(b.draws, 2);
}

TEST_F(DialogTest, TheHelpLineNamesTheFirstDoneAndAbortKeys) {
  PushHelp("underneath");
  ScriptedItem a(log, "A", {ESC});
  dialog.AddItem(&a);
  dialog.AddDoneKey('!');
  dialog.AddAbortKey('q');
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(log.help_seen, std::vector<std::string>{"<F10> Accept  <ESC> Abort  <\x18,\x19> Move"});
  EXPECT_EQ(HelpStack.Entries(), 1);
  EXPECT_STREQ(HelpStack.Top(), "underneath");
}

// ---- Nothing to focus

struct NoFocusCase {
  const char* name;
  std::string keys;
  std::string abort, done;  // keys added to the sets
  int result;
};

void PrintTo(const NoFocusCase& c, std::ostream* os) { *os << c.name; }

class DialogWithoutFocusTest : public DialogTest, public ::testing::WithParamInterface<NoFocusCase> {};

TEST_P(DialogWithoutFocusTest, OnlyAbortAndDoneKeysEndIt) {
  const NoFocusCase& c = GetParam();
  WatchedLabel label(log);
  dialog.AddItem(&label);
  for (char k : c.abort) dialog.AddAbortKey(k);
  for (char k : c.done) dialog.AddDoneKey(k);
  dialog.lastplace = 5;
  PushHelp("marker");
  Push(c.keys);
  EXPECT_EQ(dialog.Doit(), c.result);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(label.draws, 1);
  EXPECT_TRUE(log.runs.empty());
  EXPECT_EQ(dialog.lastplace, 5);
  // No help line of its own: ReadKey showed the text that was on top.
  EXPECT_EQ(test_cells::RowText(25, 1, 6), "marker");
  EXPECT_EQ(HelpStack.Entries(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogWithoutFocusTest,
    ::testing::Values(NoFocusCase{"EscapeAborts", "xy " + kDown + kEsc, "", "", -1},
                      NoFocusCase{"F10Accepts", "x" + kF10, "", "", 0},
                      NoFocusCase{"EnterIsIgnored", kEnter + kTab + kEsc, "", "", -1},
                      NoFocusCase{"AnUnknownExtendedKeyIsInTheAbortSet", kF11, "", "", -1},
                      NoFocusCase{"AnAddedAbortKey", "aq", "q", "", -1},
                      NoFocusCase{"AnAddedDoneKey", "ad", "", "d", 0},
                      NoFocusCase{"EnterInTheDoneSetAccepts", kEnter, "", "\r", 0},
                      NoFocusCase{"EnterInTheAbortSetAborts", kEnter, "\r", "", -1}),
    [](const ::testing::TestParamInfo<NoFocusCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(DialogTest, ADialogWithoutItemsWaitsForAnAbortOrDoneKey) {
  Push("abc" + kEnter + kF10);
  EXPECT_EQ(dialog.Doit(), 0);
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(DialogTest, ANewDialogHasTheDefaultKeySets) {
  EXPECT_EQ(std::string(dialog.downkeys), std::string(1, DARROW));
  EXPECT_EQ(std::string(dialog.upkeys), std::string(1, UARROW));
  EXPECT_EQ(std::string(dialog.abortkeys), std::string(1, ESC));
  EXPECT_EQ(std::string(dialog.donekeys), std::string(1, F10));
  EXPECT_EQ(dialog.lastplace, 0);
  dialog.AddDownKey(TAB);
  dialog.AddDownKey(CR);
  EXPECT_EQ(std::string(dialog.downkeys), (std::string{DARROW, TAB, CR}));
}

}  // namespace
