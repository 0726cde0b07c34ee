// Files that cannot be written or are not group files: a receive into a place
// where the file cannot be made, onto a full disk, or over a directory fails
// without "Done" and without a partial file; the send list holds regular
// files only, and the send job opens nothing else as a group file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "link/getvar.h"
#include "link/sendvar.h"
#include "platform/dosdir.h"
#include "tests/faults/link_fault_fixture.h"

namespace faults {
namespace {

int receive(std::string name) {
  std::string description(42, ' ');
  return getvar(name.data(), description.data());
}

struct Unwritable {
  std::string what;
  std::string target;
  int result;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.what; }

class UnwritableTargetTest : public LinkFaultTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableTargetTest, TheReceiveFailsWithoutDoneAndLeavesNothing) {
  fs::create_directory("SUBDIR.92@");
  const std::vector<std::string> before = files();
  EXPECT_EQ(receive(GetParam().target), GetParam().result);
  EXPECT_FALSE(was_shown("Done.")) << all_screens();
  EXPECT_EQ(files(), before) << "no file and no temporary file";
  EXPECT_TRUE(fs::is_directory("SUBDIR.92@")) << "what was there stays";
  EXPECT_EQ(calc().counters().sendings, 0u) << "nothing was taken from the calculator";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableTargetTest,
    ::testing::Values(Unwritable{"InADirectoryThatDoesNotExist", "NODIR/X.92@", 1},
                      Unwritable{"OnAReadOnlyFileSystem", "/proc/X.92@", 1},
                      Unwritable{"NameTooLongForTheFileSystem", std::string(300, 'A') + ".92@", 1}),
    [](const auto& test_case) { return test_case.param.what; });

// The name is taken by a directory: the job runs, but the finished file cannot
// take its place, so it ends as incomplete and the directory stays.
TEST_F(LinkFaultTest, AReceiveOverADirectoryEndsIncompleteAndKeepsTheDirectory) {
  fs::create_directory("TAKEN.92@");
  EXPECT_EQ(receive("TAKEN.92@"), 2);
  EXPECT_TRUE(was_shown("Cannot write the group file:")) << all_screens();
  EXPECT_TRUE(was_shown("Transfer incomplete.")) << all_screens();
  EXPECT_FALSE(was_shown("Done."));
  EXPECT_EQ(files(), std::vector<std::string>{"TAKEN.92@"});
  EXPECT_TRUE(fs::is_directory("TAKEN.92@"));
}

TEST_F(LinkFaultTest, AReceiveIntoADirectoryWithoutWritePermissionFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(receive("locked/X.92@"), 1);
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("locked"));
  EXPECT_FALSE(was_shown("Done."));
}

// A full disk: the file may not grow past a few bytes (the process's file size
// limit, with its signal ignored, fails the write as a full disk does).
class FullDiskTest : public LinkFaultTest {
 protected:
  void SetUp() override {
    LinkFaultTest::SetUp();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    small.rlim_cur = 40;  // less than a group file's head
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous_handler);
    LinkFaultTest::TearDown();
  }
  rlimit saved_limit{};
  void (*previous_handler)(int) = SIG_DFL;
};

TEST_F(FullDiskTest, AReceiveOntoAFullDiskEndsIncompleteAndLeavesNoFile) {
  EXPECT_EQ(receive("FULL.92@"), 2);
  EXPECT_TRUE(was_shown("Cannot write the group file: File too large")) << all_screens();
  EXPECT_TRUE(was_shown("Transfer incomplete.")) << all_screens();
  EXPECT_FALSE(was_shown("Done."));
  EXPECT_TRUE(files().empty()) << "no file and no temporary file";
}

// What the send job lists: regular files, not what only looks like one.
TEST_F(LinkFaultTest, TheSendListHoldsRegularFilesOnly) {
  { std::ofstream("REAL.92@") << "**TI92**"; }
  fs::create_directory("DIR.92@");
  fs::create_symlink("/dev/null", "DEVICE.92@");
  fs::create_symlink("GONE", "DANGLING.92@");
  fs::create_symlink("REAL.92@", "LINK.92@");  // a link to a regular file is one
  std::set<std::string> listed;
  FindRecord record{};
  for (int found = findfirst("*.92@", &record, 0); found == 0; found = findnext(&record)) listed.insert(record.name);
  EXPECT_EQ(listed, (std::set<std::string>{"LINK.92@", "REAL.92@"}));
}

// Named anyway, they are refused as files that cannot be opened: nothing goes out.
TEST_F(LinkFaultTest, TheSendJobOpensNothingButARegularFile) {
  fs::create_directory("DIR.92@");
  fs::create_symlink("/dev/null", "DEVICE.92@");
  fs::create_symlink("GONE", "DANGLING.92@");
  const std::vector<std::pair<std::string, int>> cases = {{"DIR.92@", 1}, {"DEVICE.92@", 1}, {"DANGLING.92@", 1}};
  for (const auto& [name, result] : cases) {
    std::string filename = name;
    EXPECT_EQ(sendvar(filename.data()), result) << name;
  }
  EXPECT_FALSE(was_shown("Press a key when calculator is ready")) << all_screens();
  EXPECT_EQ(calc().counters().variables_stored, 0u);
}

}  // namespace
}  // namespace faults
