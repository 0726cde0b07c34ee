// The machine comes into being at its first use, as the toolkit's static
// objects make it before main; its display only at the first present, so that
// main still chooses the console (each test is a process of its own).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "platform/line_console.h"

namespace {

// Read before main, as a static initialiser of the program reads the BIOS.
const uint16_t lpt1_before_main = peek(0x0040, 0x0008);

TEST(DisplayChoice, TheLineConsoleChosenAfterTheMachineIsBuiltIsTheDisplay) {
  EXPECT_EQ(lpt1_before_main, 0);
  platform::line_console::choose();
  std::vector<std::string> lines;
  platform::line_console::set_line_sink([&lines](std::string_view line) { lines.emplace_back(line); });
  cprintf("Receiving\r\n");
  EXPECT_EQ(getch(), 13);  // the line console's prompt answer, not a scripted key
  EXPECT_EQ(lines, std::vector<std::string>{"Receiving"});
  EXPECT_EQ(platform::headless::presents(), 0u);
  platform::line_console::set_line_sink({});
}

TEST(DisplayChoice, WithoutAChoiceTheFirstPresentStartsTheLinkedDisplay) {
  EXPECT_EQ(platform::headless::presents(), 0u);
  platform::headless::push_key('x');
  EXPECT_EQ(getch(), 'x');
  EXPECT_GE(platform::headless::presents(), 1u);
}

}  // namespace
