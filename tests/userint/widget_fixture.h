// The common ground of the widget tests: no keys left from before, the full
// screen as the console window, a patterned screen that shows every write,
// and an empty help stack that is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "help_stack_guard.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "screen_cells.h"
#include "userint/userint.h"

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DropKeys();
    window(1, 1, 80, 25);
    test_cells::FillPattern();
    cursors_before = cursorcount;
  }
  void TearDown() override {
    DropKeys();
    window(1, 1, 80, 25);
  }

  // Every key of the script was read, and no more were wanted.
  static bool AllKeysUsed() { return platform::headless::pending_keys() == 0 && !kbhit(); }

  static void DropKeys() {
    while (kbhit()) getch();
    platform::headless::clear_keys();
  }

  HelpStackGuard guard;
  int cursors_before = 0;
};
