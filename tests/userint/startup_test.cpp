// The toolkit's globals as they stand when main begins: HelpStack built first,
// then Application, whose Init painted the desktop and pushed the default help.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/control.h"
#include "userint/userint.h"

namespace {

TEST(StartupTest, TheDesktopHelpTextAndPalettesAreReadyBeforeMain) {
  const uint8_t* cells = platform::text_cells();
  for (int i = 0; i < 4000; i += 2) {
    ASSERT_EQ(cells[i], 0xB0) << "cell " << i / 2;
    ASSERT_EQ(cells[i + 1], 0x01) << "cell " << i / 2;
  }
  // Pushed by Application after HelpStack was built, so it was not lost.
  ASSERT_EQ(HelpStack.Entries(), 1);
  string help = HelpStack.Top();
  EXPECT_GT(help.length(), 0);
  EXPECT_LE(help.length(), 80);
  EXPECT_EQ(std::memcmp(&Palettes[MENUS], &MenusPalette, sizeof(TPalette)), 0);
  EXPECT_EQ(std::memcmp(&Palettes[WHITETEXT], &WhiteText, sizeof(TPalette)), 0);
  EXPECT_EQ(Application.cleanup, 1);
  EXPECT_EQ(cursorcount, 0);
}

}  // namespace
