// The main menu as a user meets it: the entries, the jobs, the quit question.
#include <gtest/gtest.h>

#include "app/menu.h"
#include "tests/support/key_waits.h"
#include "tests/support/scripted_keys.h"
#include "userint/userint.h"

namespace {

using test::attr_at;
using test::char_at;
using scripted::kDown;
using scripted::kEnter;
using scripted::kEsc;
using test::screen_contains;
using test::text_at;

int jobs_run[4];
uint8_t frame_attr_during_job;

void record(int job) {
  ++jobs_run[job];
  frame_attr_during_job = attr_at(20, 8);
}
const MenuJobs kRecordingJobs{[] { record(0); }, [] { record(1); }, [] { record(2); }, [] { record(3); }};

bool asks_to_quit() { return screen_contains("Do you really, really, really want to quit this wonderful program?"); }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Cls();
    for (int& n : jobs_run) n = 0;
  }
};

TEST_F(MenuTest, ShowsItsFiveEntriesAndQuitsOnlyWithYes) {
  int questions = 0;
  test::KeyWaits script({
      {[] {
         EXPECT_EQ(text_at(21, 9, 39).find("Calcwire main menu") != std::string::npos, true);
         const char* entries[] = {"Send a group file", "Receive a group file", "Screen shot", "Program configuration", "Quit"};
         for (int i = 0; i < 5; ++i) EXPECT_NE(text_at(21, 11 + i, 39).find(entries[i]), std::string::npos) << i;
       },
       kEsc},                                                           // ESC in the menu asks the question
      {[&] { questions += asks_to_quit(); }, kEsc},                      // ESC in the question: keep running
      {[&] { EXPECT_FALSE(asks_to_quit()); }, kDown + kDown + kDown + kDown + kEnter},  // "Quit"
      {[&] { questions += asks_to_quit(); }, kEnter},                    // "Yes"
  });
  main_menu(kRecordingJobs);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(questions, 2);
  for (int n : jobs_run) EXPECT_EQ(n, 0);
  EXPECT_EQ(char_at(20, 8), 0xB0) << "the desktop is back where the menu was";
}

TEST_F(MenuTest, TheQuitQuestionSpansColumnsFiveToSeventyFiveOnRowsNineToFourteen) {
  test::KeyWaits script({
      {nullptr, kEsc},
      {[] {
         EXPECT_TRUE(asks_to_quit());
         EXPECT_NE(char_at(5, 9), 0xB0);
         EXPECT_NE(char_at(75, 14), 0xB0);
         EXPECT_EQ(char_at(4, 9), 0xB0);
         EXPECT_EQ(char_at(76, 14) == 0xB0 || (attr_at(76, 14) == 0x08), true);  // desktop or shadow
         EXPECT_EQ(char_at(5, 8), 0xB0);
       },
       kEnter},
  });
  main_menu(kRecordingJobs);
  EXPECT_TRUE(script.finished());
}

TEST_F(MenuTest, EachEntryRunsItsJobWithTheMenuGreyedAndTheBarStaysOnIt) {
  test::KeyWaits script({
      {nullptr, kDown + kEnter},  // "Receive a group file"
      {[] {
         EXPECT_EQ(jobs_run[1], 1);
         EXPECT_EQ(attr_at(30, 12), ReverseColor(MENUS)) << "the bar is still on the entry";
         EXPECT_EQ(attr_at(20, 8), IntenseColor(MENUS)) << "the menu is enabled again";
       },
       kEnter},  // the same entry again
      {nullptr, std::string(kDown) + kEnter},  // "Screen shot"
      {nullptr, kDown + kEnter},               // "Program configuration"
      {nullptr, scripted::kUp + scripted::kUp + scripted::kUp + kEnter},  // "Send a group file"
      {[] { EXPECT_EQ(attr_at(30, 11), ReverseColor(MENUS)); }, kEsc},
      {nullptr, kEnter},
  });
  main_menu(kRecordingJobs);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(jobs_run[0], 1);
  EXPECT_EQ(jobs_run[1], 2);
  EXPECT_EQ(jobs_run[2], 1);
  EXPECT_EQ(jobs_run[3], 1);
  EXPECT_EQ(frame_attr_during_job, NormalColor(MENUS));
}

}  // namespace
