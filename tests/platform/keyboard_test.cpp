// Keys reach the program as the DOS console delivers them.
#include <gtest/gtest.h>

#include <thread>

#include "platform/console.h"
#include "platform/headless.h"

namespace {

TEST(Keyboard, GetchDeliversScriptedKeysInOrderWithExtendedKeysAsTwoBytes) {
  platform::headless::push_keys("a\r");
  platform::headless::push_extended(0x48);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x48);
}

TEST(Keyboard, KbhitSeesAKeyWithoutTakingIt) {
  platform::headless::push_key(27);
  while (!kbhit()) {
  }
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 27);
}

TEST(Keyboard, GetchWaitsForAKeyFromAnotherThread) {
  std::thread typist([] { platform::headless::push_key('q'); });
  EXPECT_EQ(getch(), 'q');
  typist.join();
}

}  // namespace
