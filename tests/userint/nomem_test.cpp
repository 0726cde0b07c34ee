// The out-of-memory stop, reached directly and through failed allocations of
// strings, lists, stacks and windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "userint/memhook.h"
#include "userint/userint.h"

namespace {

// Standard output is sent to standard error, where the death test reads it,
// so one pattern sees the program's message and the abnormal stop's line.
[[noreturn]] void WithStdoutOnStderr(void (*run)()) {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  run();
  _exit(0);  // only reached if `run` returned
}

constexpr const char* kStopMessage =
    "Out of heap error\\.  Program terminated abnormally\\.\nAbnormal program termination\n";

class NoMemTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(NoMemTest, PrintsItsMessageAndExitsWithCode3) {
  EXPECT_EXIT(WithStdoutOnStderr([] { NoMem(); }), ::testing::ExitedWithCode(3), kStopMessage);
}

TEST_F(NoMemTest, AFailedAllocationAnywhereEndsInTheStop) {
  using Allocation = void (*)();
  const Allocation allocations[] = {
      [] {
        FailMemoryAfter(0);
        string s("text");
      },
      [] {
        string left("left");
        FailMemoryAfter(0);
        string joined = left + "right";
      },
      [] {
        list<char*> l;
        static char item[] = "item";
        FailMemoryAfter(0);
        l.Append(item);
      },
      [] {
        FailMemoryAfter(0);
        Stack<string> stack(3);
      },
      [] {
        FailMemoryAfter(0);
        PushHelp("help");
      },
      [] {
        TWin win(10, 5, 20, 10, 2, 2, 1, MENUS);
        FailMemoryAfter(0);
        win.Draw();  // the box buffer
      },
      [] {
        TWin win(10, 5, 20, 10, 2, 2, 1, MENUS);
        FailMemoryAfter(0);
        win.SetTitle("title", 1);
      },
      [] {
        TWin win(10, 5, 20, 10, 2, 2, 1, MENUS);
        win.NoShadow();
        FailMemoryAfter(0);
        win.Shadow();
      },
      [] {
        dstring d("abc");
        FailMemoryAfter(0);
        d += "def";
      },
  };
  for (Allocation allocate : allocations) {
    EXPECT_EXIT(WithStdoutOnStderr(allocate), ::testing::ExitedWithCode(3), kStopMessage);
  }
}

TEST_F(NoMemTest, AllocationsBeforeTheLimitSucceed) {
  // Four buffers are granted, the fifth is refused.
  EXPECT_EXIT(WithStdoutOnStderr([] {
                FailMemoryAfter(4);
                string a, b, c, d;
                fprintf(stderr, "four strings built\n");
                string e;
              }),
              ::testing::ExitedWithCode(3), "four strings built\nOut of heap error");
}

}  // namespace
