// The dialog items on the screen: their colours, the yes/no field, the list
// field in field and pop-up mode, and whole forms driven by keys.
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/control.h"
#include "tests/support/key_waits.h"
#include "tests/support/scripted_keys.h"
#include "widget_fixture.h"

namespace {

using namespace scripted;
using test::KeyWaits;
using test::ScreenCopy;
using test_cells::AttrAt;
using test_cells::CharAt;

// MENUS: white on blue, and blue on light grey with the focus. (Read when
// used: the palette table is loaded by the application object.)
uint8_t Normal() { return NormalColor(MENUS); }
uint8_t Reverse() { return ReverseColor(MENUS); }

// Turns 1-based screen coordinates into an offset in a snapshot. A row is 80 cells of two bytes,
// the character first and its colour after it, so (10, 5) gives 4 * 160 + 9 * 2 = 658 and its
// colour is at 659.
std::size_t Index(int x, int y) { return static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2); }

const char* const kDialogHelp = "<F10> Accept  <ESC> Abort  <\x18,\x19> Move";

// ---- Drawing

using ItemDrawTest = WidgetTest;

// The narrow window set before each Draw lies to the right of the items, so one that drew relative
// to the current window would miss the columns checked here.
TEST_F(ItemDrawTest, EachKindDrawsItsTextInItsColoursAtItsScreenPlace) {
  std::vector<uint8_t> before = test_cells::Snapshot();
  window(30, 5, 60, 9);  // items set the full screen themselves
  PlainText label(5, 20, 3, "Label:", MENUS);
  label.Draw();
  EXPECT_EQ(test_cells::RowText(3, 5, 10), "Label:");
  EXPECT_EQ(AttrAt(5, 3), IntenseColor(MENUS));

  // Narrowed again because the previous item's Draw has set the full screen; without this the
  // second item would not be tested against a foreign window.
  window(30, 5, 60, 9);
  YesNoField yes(5, 15, 4, MENUS, 1);
  yes.Draw();
  EXPECT_EQ(test_cells::RowText(4, 5, 7), "Yes");
  EXPECT_EQ(AttrAt(5, 4), Normal());

  window(30, 5, 60, 9);
  // Five characters and the terminator, matching the five places of the mask below.
  char buffer[] = "abc  ";
  char* victim = buffer;
  TextField field(5, 15, 5, MENUS, "aaaaa", victim);
  field.Draw();
  EXPECT_STREQ(field.text, "abc  ");
  EXPECT_EQ(test_cells::RowText(5, 5, 9), "abc  ");
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(AttrAt(x, 5), 0x0F) << "column " << x;
  // The field is given columns 5 to 15, but colours just the five cells of its text; column 10
  // keeps the colour it had.
  EXPECT_EQ(AttrAt(10, 5), before[Index(10, 5) + 1]);
}

TEST_F(ItemDrawTest, YesNoFieldsShowTheirStartingState) {
  // States other than 0 and 1 show three blanks, yet GetAnswer hands them back unchanged, so -3
  // stays -3.
  const std::pair<int, const char*> cases[] = {{1, "Yes"}, {0, "No "}, {2, "   "}, {-3, "   "}};
  for (const auto& [state, text] : cases) {
    YesNoField field(5, 15, 4, MENUS, state);
    EXPECT_STREQ(field.text, text) << "state " << state;
    EXPECT_EQ(field.GetAnswer(), state);
  }
}

TEST_F(ItemDrawTest, SaveAndRestoreKeepTheItemsCells) {
  std::vector<uint8_t> before = test_cells::Snapshot();
  {
    PlainText label(5, 12, 6, "Saved", MENUS);
    label.Save();
    label.Draw();
    // Proves that Draw changed something; otherwise the comparison after Undraw would pass without
    // any restoring.
    ASSERT_NE(test_cells::Snapshot(), before);
    label.Undraw();
    EXPECT_EQ(test_cells::Snapshot(), before);
    // Drawn again without another Save, so the destructor has to work from the cells saved before
    // the first Draw.
    label.Draw();
  }
  // Destroyed while drawn: the cells it saved come back.
  EXPECT_EQ(test_cells::Snapshot(), before);
}

// ---- YesNoField

struct YesNoCase {
  const char* name;
  int initial;
  std::string keys;
  // What GetAnswer returns after the run, not to be confused with `result`, the key code that Doit
  // returns.
  int state;
  const char* text;
  int result;
};

// GoogleTest finds this through the argument's namespace and prints the case name in failure
// messages instead of the raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }

class YesNoFieldTest : public WidgetTest, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoFieldTest, YAndNSetTheStateOtherKeysAreReturned) {
  const YesNoCase& c = GetParam();
  YesNoField field(20, 30, 11, MENUS, c.initial);
  // Taken before Doit and without a Draw, so it holds what lay under the field; the checks below
  // use it to find cells the field must not touch.
  std::vector<uint8_t> before = test_cells::Snapshot();
  Push(c.keys);
  EXPECT_EQ(field.Doit(), c.result);
  // Fails if Doit returned early and left keys in the queue, which the state and text alone might
  // not show.
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_EQ(field.GetAnswer(), c.state);
  EXPECT_STREQ(field.text, c.text);
  // Normal colours over the full width; the characters after the text stay.
  EXPECT_EQ(test_cells::RowText(11, 20, 22), c.text);
  // The right bound is exclusive: a field from 20 to 30 colours columns 20 to 29, and column 30
  // stays as it was.
  for (int x = 20; x < 30; ++x) EXPECT_EQ(AttrAt(x, 11), Normal()) << "column " << x;
  for (int x = 23; x < 30; ++x) EXPECT_EQ(CharAt(x, 11), before[Index(x, 11)]) << "column " << x;
  EXPECT_EQ(AttrAt(30, 11), before[Index(30, 11) + 1]);
}

// Y and N end the run with DARROW, so a form moves on to the next item. In OtherKeysAreIgnored the
// letters, Left, Del and F11 are swallowed and the final "n" ends the run. The names become part
// of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, YesNoFieldTest,
    ::testing::Values(YesNoCase{"SmallY", 0, "y", 1, "Yes", DARROW}, YesNoCase{"CapitalY", 0, "Y", 1, "Yes", DARROW},
                      YesNoCase{"SmallN", 1, "n", 0, "No ", DARROW}, YesNoCase{"CapitalN", 1, "N", 0, "No ", DARROW},
                      YesNoCase{"OtherKeysAreIgnored", 1, "x1 " + kLeft + kDel + kF11 + "n", 0, "No ", DARROW},
                      YesNoCase{"EscKeepsTheState", 1, kEsc, 1, "Yes", ESC},
                      YesNoCase{"Enter", 0, kEnter, 0, "No ", CR}, YesNoCase{"Tab", 0, kTab, 0, "No ", TAB},
                      YesNoCase{"F10", 0, kF10, 0, "No ", F10}, YesNoCase{"Up", 0, kUp, 0, "No ", UARROW},
                      YesNoCase{"Down", 1, kDown, 1, "Yes", DARROW}),
    [](const ::testing::TestParamInfo<YesNoCase>& param_info) { return std::string(param_info.param.name); });

using YesNoWaitTest = WidgetTest;

TEST_F(YesNoWaitTest, TheFieldIsHighlightedOverItsFullWidthWhileItWaits) {
  YesNoField field(20, 30, 11, MENUS, 0);
  std::vector<uint8_t> before = test_cells::Snapshot();
  // The watcher supplies its keys when the field waits and keeps a copy of the screen from that
  // moment, since the highlight is gone once Doit returns.
  KeyWaits watcher({"y"});
  EXPECT_EQ(field.Doit(), DARROW);
  watcher.stop();
  // An ASSERT, because the next line indexes the first copy and must not run on an empty vector.
  ASSERT_EQ(watcher.screens().size(), 1u);
  const ScreenCopy& screen = watcher.screens()[0];
  EXPECT_EQ(screen.Row(11, 20, 22), "No ");
  for (int x = 20; x < 30; ++x) EXPECT_EQ(screen.AttrAt(x, 11), Reverse()) << "column " << x;
  EXPECT_EQ(screen.AttrAt(30, 11), before[Index(30, 11) + 1]);
  EXPECT_EQ(screen.cursor_column, 20);
  EXPECT_EQ(screen.cursor_row, 11);
  std::string help = "<Y> Yes  <N> No  <F10> Accept  <ESC> Abort  <\x18,\x19> Move";
  EXPECT_EQ(screen.Row(25, 1, static_cast<int>(help.size())), help);
  // The field showed its own help line while it waited and must have taken it off the stack again.
  EXPECT_EQ(HelpStack.Entries(), 0);
}

// ---- SListField

class SListFieldTest : public WidgetTest {
 protected:
  // Only the dialog window is drawn here. The pop-up is prepared but stays off the screen, so the
  // tests can see when the field opens it. The list's area, 27 to 40 by 13 to 16, lies inside the
  // pop-up's frame.
  void SetUp() override {
    WidgetTest::SetUp();
    dwin.NoShadow();
    dwin.Draw();
    popup.NoShadow();
    popup.SetTitle(" Printer Port", 1);
    list<char*> nodes;
    nodes.Append(lpt1);
    nodes.Append(lpt2);
    nodes.Append(short_name);
    ports = std::make_unique<SelectList>(nodes, 27, 13, 40, 16, MENUS, nullptr, nullptr, 0, 0);
    window(1, 1, 80, 25);
  }
  void TearDown() override {
    // The field was given a raw pointer to the list, so it goes first, before the list is emptied.
    field.reset();
    while (ports->Size() > 0) ports->Remove(0);
    WidgetTest::TearDown();
  }

  // The field stands on row 13 in columns 19 to 24.
  SListField& MakeField(int lastchosen, const char* text) {
    field = std::make_unique<SListField>(19, 25, 13, MENUS, ports.get(), &popup, &dwin, lastchosen, text);
    field->MakePopup(0);
    window(1, 1, 80, 25);
    field->Draw();
    before = test_cells::Snapshot();
    return *field;
  }

  // Rows 1 to 24 as before, but for the field's six cells, which must show
  // `text` and blanks in the normal colours.
  void ExpectScreenWithFieldShowing(const std::string& text) const {
    // Row 25 is left out because the help line changes it.
    std::vector<uint8_t> now = test_cells::Snapshot();
    for (int y = 1; y <= 24; ++y) {
      for (int x = 1; x <= 80; ++x) {
        if (y == 13 && x >= 19 && x <= 24) continue;
        // A failing ASSERT leaves this helper at the first wrong cell, which avoids thousands of
        // messages; the calling test itself goes on.
        ASSERT_EQ(now[Index(x, y)], before[Index(x, y)]) << x << "," << y;
        ASSERT_EQ(now[Index(x, y) + 1], before[Index(x, y) + 1]) << x << "," << y;
      }
    }
    std::string expected = text;
    // The blanks are zero characters, not spaces: "A" is expected as 'A' followed by five zeros,
    // and "LPT1:" as its five characters and one zero.
    expected.resize(6, '\0');
    EXPECT_EQ(test_cells::RowText(13, 19, 24), expected);
    for (int x = 19; x <= 24; ++x) EXPECT_EQ(AttrAt(x, 13), Normal()) << "column " << x;
  }

  // Writable arrays rather than literals, because the list holds `char*`. Five characters and the
  // terminator fill them exactly.
  char lpt1[6] = "LPT1:";
  char lpt2[6] = "LPT2:";
  // Shorter than the other entries, to show that choosing it clears what a longer text left in the
  // field.
  char short_name[2] = "A";
  TWin dwin{10, 8, 60, 19, 2, 2, 1, MENUS};
  TWin popup{26, 10, 41, 17, 2, 2, 1, MENUS};
  std::unique_ptr<SelectList> ports;
  std::unique_ptr<SListField> field;
  std::vector<uint8_t> before;
};

TEST_F(SListFieldTest, WithNothingChosenThePopUpOpensAtOnce) {
  SListField& f = MakeField(-1, "LPT1:");
  Push(kDown + kEnter);  // keys for the list: no key is read before it
  EXPECT_EQ(f.Doit(), DARROW);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_STREQ(f.GetText(), "LPT2:");
  EXPECT_EQ(f.GetAnswer(), 1);
  ExpectScreenWithFieldShowing("LPT2:");
}

// Down moves the bar to "LPT2:", but Esc drops that move. The result is DARROW and not ESC, so
// leaving the pop-up does not abort the form around it.
TEST_F(SListFieldTest, EscInThePopUpKeepsTheTextAndMovesOn) {
  SListField& f = MakeField(-1, "LPT1:");
  Push(kDown + kEsc);
  EXPECT_EQ(f.Doit(), DARROW);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_STREQ(f.GetText(), "LPT1:");
  EXPECT_EQ(f.GetAnswer(), -1);
  ExpectScreenWithFieldShowing("LPT1:");
}

TEST_F(SListFieldTest, AfterAChoiceItWaitsForEnterBeforeOpeningAgain) {
  SListField& f = MakeField(0, "LPT1:");
  // "x1 " and Left are swallowed while the field waits. The first Enter opens the pop-up, Down
  // goes from entry 0 to entry 1, and the second Enter takes it.
  Push("x1 " + kLeft + kEnter + kDown + kEnter);
  EXPECT_EQ(f.Doit(), DARROW);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_STREQ(f.GetText(), "LPT2:");
  EXPECT_EQ(f.GetAnswer(), 1);
}

struct FieldKeyCase {
  const char* name;
  std::string keys;
  int result;
};

void PrintTo(const FieldKeyCase& c, std::ostream* os) { *os << c.name; }

class SListFieldKeyTest : public SListFieldTest, public ::testing::WithParamInterface<FieldKeyCase> {};

// The fields start with entry 0 chosen, so Doit waits in the field and the pop-up stays closed.
// Esc is therefore returned as ESC here, unlike Esc inside the pop-up, which gives DARROW.
TEST_P(SListFieldKeyTest, KeysOtherThanEnterAreReturnedAndTheTextStays) {
  SListField& f = MakeField(0, "LPT1:");
  Push(GetParam().keys);
  EXPECT_EQ(f.Doit(), GetParam().result);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_STREQ(f.GetText(), "LPT1:");
  EXPECT_EQ(f.GetAnswer(), 0);
  ExpectScreenWithFieldShowing("LPT1:");
}

INSTANTIATE_TEST_SUITE_P(Keys, SListFieldKeyTest,
                         ::testing::Values(FieldKeyCase{"Up", kUp, UARROW}, FieldKeyCase{"Down", kDown, DARROW},
                                           FieldKeyCase{"Tab", kTab, TAB}, FieldKeyCase{"F10", kF10, F10},
                                           FieldKeyCase{"Escape", "q" + kEsc, ESC}),
                         [](const ::testing::TestParamInfo<FieldKeyCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(SListFieldTest, TheHighlightCoversTheFieldAndTheDialogIsGreyedUnderThePopUp) {
  // Six characters fill the field completely, so the later choice of "A" has five old characters
  // to clear.
  SListField& f = MakeField(0, "LONGER");
  // Two waits: Enter answers the field and opens the pop-up, then Down, Down, Enter answers the
  // list and takes entry 2. Hence two screen copies, the field waiting and the list open.
  KeyWaits watcher({kEnter, kDown + kDown + kEnter});
  EXPECT_EQ(f.Doit(), DARROW);
  watcher.stop();
  ASSERT_EQ(watcher.screens().size(), 2u);

  const ScreenCopy& waiting = watcher.screens()[0];
  EXPECT_EQ(waiting.Row(13, 19, 24), "LONGER");
  for (int x = 19; x <= 24; ++x) EXPECT_EQ(waiting.AttrAt(x, 13), Reverse()) << "column " << x;
  std::string help = "<F10> Accept  <ENTER> Edit field  <ESC> Abort  <\x18,\x19> Move";
  EXPECT_EQ(waiting.Row(25, 1, static_cast<int>(help.size())), help);

  const ScreenCopy& listing = watcher.screens()[1];
  // Under the pop-up the frame has the normal colour; after the choice the same cell must be back
  // to the intense one.
  EXPECT_EQ(listing.AttrAt(10, 8), Normal());  // the dialog's frame greyed
  EXPECT_EQ(listing.AttrAt(10, 10), Normal());
  EXPECT_EQ(listing.CharAt(26, 10), static_cast<uint8_t>(DVDHUL));
  EXPECT_EQ(listing.AttrAt(26, 10), IntenseColor(MENUS));
  EXPECT_EQ(listing.Row(11, 27, 39), " Printer Port");
  // The entries start two columns inside the list's left edge, 27 + 2 = 29, with the first on the
  // list's top row, 13.
  EXPECT_EQ(listing.Row(13, 29, 33), "LPT1:");
  EXPECT_EQ(listing.AttrAt(29, 13), Reverse());

  // Chosen "A": the cells after it are blank, the dialog's frame is bright again.
  EXPECT_STREQ(f.GetText(), "A");
  EXPECT_EQ(f.GetAnswer(), 2);
  EXPECT_EQ(AttrAt(10, 8), IntenseColor(MENUS));
  ExpectScreenWithFieldShowing("A");
}

TEST_F(SListFieldTest, InPopUpModeTheItemIsTheListItself) {
  SListField& f = MakeField(-1, "LPT1:");
  f.MakePopup(1);
  f.Draw();  // the list, drawn in place
  EXPECT_EQ(test_cells::RowText(13, 29, 33), "LPT1:");
  EXPECT_EQ(test_cells::RowText(15, 29, 29), "A");
  EXPECT_EQ(CharAt(28, 14), static_cast<uint8_t>(SVLINE));

  Push(kDown + kEnter);
  // In this mode a choice ends with CR, where field mode returns DARROW.
  EXPECT_EQ(f.Doit(), CR);
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_STREQ(f.GetText(), "LPT2:");
  EXPECT_EQ(f.GetAnswer(), 1);
  // The pop-up stays, and the dialog's window is left alone.
  EXPECT_EQ(CharAt(26, 10), static_cast<uint8_t>(DVDHUL));
  EXPECT_EQ(AttrAt(10, 8), IntenseColor(MENUS));
  // The pop-up is still on the screen after Doit, so the test has to take it down itself.
  popup.Undraw();
}

TEST_F(SListFieldTest, InPopUpModeEscMovesOnWithoutAChoice) {
  SListField& f = MakeField(-1, "LPT1:");
  // No Draw follows the switch of mode, so the pop-up checked below was put up by Doit itself.
  f.MakePopup(1);
  Push(kEsc);
  EXPECT_EQ(f.Doit(), DARROW);
  EXPECT_STREQ(f.GetText(), "LPT1:");
  EXPECT_EQ(f.GetAnswer(), -1);
  EXPECT_EQ(CharAt(26, 10), static_cast<uint8_t>(DVDHUL));
  // Has to come before the screen comparison, whose snapshot was taken without the pop-up.
  popup.Undraw();
  ExpectScreenWithFieldShowing("LPT1:");
}

TEST_F(SListFieldTest, SetTextReplacesTheShownText) {
  SListField& f = MakeField(-1, "");
  f.SetText("LPT3:");
  EXPECT_STREQ(f.GetText(), "LPT3:");
  f.Draw();
  EXPECT_EQ(test_cells::RowText(13, 19, 23), "LPT3:");
}

// ---- Whole forms

// A window with a label, a text field, a list field and a yes/no field, in
// that order: the focus goes name, port, yes/no.
class FormTest : public WidgetTest {
 protected:
  // The order of the AddItem calls is the order of the focus. The list field starts with -1,
  // nothing chosen, so its pop-up opens as soon as the focus first reaches it.
  void SetUp() override {
    WidgetTest::SetUp();
    dwin.NoShadow();
    dwin.Draw();
    popup.NoShadow();
    list<char*> nodes;
    nodes.Append(lpt1);
    nodes.Append(lpt2);
    ports = std::make_unique<SelectList>(nodes, 41, 12, 54, 15, MENUS, nullptr, nullptr, 0, 0);
    port = std::make_unique<SListField>(20, 26, 12, MENUS, ports.get(), &popup, &dwin, -1, "LPT1:");
    port->MakePopup(0);
    dialog.AddItem(&label);
    dialog.AddItem(&name);
    dialog.AddItem(port.get());
    dialog.AddItem(&yes);
  }
  void TearDown() override {
    port.reset();
    while (ports->Size() > 0) ports->Remove(0);
    WidgetTest::TearDown();
  }

  char lpt1[6] = "LPT1:";
  char lpt2[6] = "LPT2:";
  // Eight blanks and the terminator, matching the eight places of the mask given to `name`. The
  // field edits this buffer in place, so the tests read the typed text from here.
  char name_buffer[9] = "        ";
  // Members are built in the order they are declared, so the buffer and this pointer must stay
  // above `name`, which is constructed from them.
  char* name_text = name_buffer;
  TWin dwin{10, 8, 60, 16, 2, 2, 1, MENUS};
  TWin popup{40, 9, 55, 16, 2, 2, 1, MENUS};
  PlainText label{12, 19, 10, "Name:", MENUS};
  TextField name{20, 30, 10, MENUS, "AAAAAAAA", name_text};
  YesNoField yes{20, 24, 14, MENUS, 0};
  std::unique_ptr<SelectList> ports;
  std::unique_ptr<SListField> port;
  Dialog dialog{11, 9, 59, 15, MENUS};
};

struct FormCase {
  const char* name;
  std::string keys;
  // 13 when the form is accepted and 27 when it is aborted; the items' own codes, such as F10, do
  // not come out of the dialog here.
  int result;
  const char* name_text;
  const char* port_text;
  int yes_state;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormKeyTest : public FormTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormKeyTest, TheFormEndsAsTheKeysSay) {
  const FormCase& c = GetParam();
  Push(c.keys);
  EXPECT_EQ(dialog.Doit(), c.result);
  EXPECT_TRUE(AllKeysUsed());
  // The typed text is expected even after Esc: aborting changes the result but does not undo the
  // edit. The mask turns "ab" into "AB".
  EXPECT_STREQ(name_buffer, c.name_text);
  EXPECT_STREQ(port->GetText(), c.port_text);
  EXPECT_EQ(yes.GetAnswer(), c.yes_state);
  EXPECT_EQ(HelpStack.Entries(), 0);
}

// In EnterMovesOnAndAcceptsInTheLastItem, Enter leaves the name and the pop-up opens; Down and
// Enter take "LPT2:" and the focus goes to yes/no. There "y" sets 1 and moves down, wrapping past
// the label to the name. Up wraps back to yes/no, the last item, where Enter accepts with 13. In
// the wrapping case, "y" likewise leads back to the name, so "q" is typed there as "Q".
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FormKeyTest,
    ::testing::Values(
        FormCase{"F10InTheTextField", "ab" + kF10, 13, "AB      ", "LPT1:", 0},
        FormCase{"EscInTheTextFieldKeepsTheTyping", "ab" + kEsc, 27, "AB      ", "LPT1:", 0},
        // Tab reaches the list field, whose pop-up opens at once; after the
        // choice, Up comes back to it and it waits for a key.
        FormCase{"F10WhileTheListFieldWaits", kTab + kDown + kEnter + kUp + kF10, 13, "        ", "LPT2:", 0},
        FormCase{"EscWhileTheListFieldWaits", kTab + kDown + kEnter + kUp + kEsc, 27, "        ", "LPT2:", 0},
        FormCase{"F10WhileTheYesNoFieldWaits", kTab + kEsc + kF10, 13, "        ", "LPT1:", 0},
        FormCase{"EscWhileTheYesNoFieldWaits", kTab + kEsc + kEsc, 27, "        ", "LPT1:", 0},
        FormCase{"InThePopUpF10DoesNothingAndEscMovesOn", kTab + kF10 + kEsc + kF10, 13, "        ", "LPT1:", 0},
        FormCase{"EnterMovesOnAndAcceptsInTheLastItem", kEnter + kDown + kEnter + "y" + kUp + kEnter, 13, "        ",
                 "LPT2:", 1},
        FormCase{"UpFromTheFirstFieldWrapsToTheLast", kUp + "y" + "q" + kF10, 13, "Q       ", "LPT1:", 1}),
    [](const ::testing::TestParamInfo<FormCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(FormTest, TheDialogsHelpLineShowsWhileTheTextIsEdited) {
  Push("a" + kF10);
  EXPECT_EQ(dialog.Doit(), 13);
  // The text field adds no help of its own, so the dialog's line is shown during editing, and it
  // is still in row 25 after Doit returns.
  EXPECT_EQ(test_cells::RowText(25, 1, static_cast<int>(std::strlen(kDialogHelp))), kDialogHelp);
}

TEST_F(FormTest, EveryItemIsDrawnWhenTheFormStarts) {
  // Esc ends the form in its first field, so the list and yes/no fields never get the focus; what
  // they show comes from the drawing at the start.
  Push(kEsc);
  EXPECT_EQ(dialog.Doit(), 27);
  EXPECT_EQ(test_cells::RowText(10, 12, 16), "Name:");
  EXPECT_EQ(AttrAt(12, 10), IntenseColor(MENUS));
  EXPECT_EQ(test_cells::RowText(12, 20, 24), "LPT1:");
  EXPECT_EQ(AttrAt(20, 12), Normal());
  EXPECT_EQ(test_cells::RowText(14, 20, 22), "No ");
  EXPECT_EQ(AttrAt(20, 14), Normal());
  EXPECT_EQ(test_cells::RowText(10, 20, 27), "        ");
  // The text field has its own colour, 0x0F, and not the normal MENUS colour of the two other
  // fields.
  EXPECT_EQ(AttrAt(20, 10), 0x0F);
}

}  // namespace
