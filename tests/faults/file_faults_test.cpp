// Files that cannot be written or are not group files: a receive into a place
// where the file cannot be made, onto a full disk, over a directory or over a
// file a plain create could not write fails without "Done" and without a
// partial file, a link is written through, a replaced file keeps its mode; the send list holds regular
// files only, and the send job opens nothing else as a group file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/getvar.h"
#include "app/sendvar.h"
#include "base/safe_file.h"
#include "platform/dosdir.h"
#include "tests/faults/link_fault_fixture.h"
#include "tests/support/as_another_user.h"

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

// Checked before a byte moves: the calculator is never told its variables
// were taken when they could not be stored.
TEST_P(UnwritableTargetTest, TheReceiveFailsWithoutDoneAndLeavesNothing) {
  fs::create_directory("SUBDIR.92@");
  fs::create_directory_symlink("SUBDIR.92@", "DIRLINK.92@");
  fs::create_symlink("/dev/null", "NULL.92@");
  fs::create_symlink("LOOP.92@", "LOOP.92@");
  const std::vector<std::string> before = files();
  EXPECT_EQ(receive(GetParam().target), GetParam().result);
  EXPECT_FALSE(was_shown("Done.")) << all_screens();
  EXPECT_EQ(files(), before) << "no file and no temporary file";
  EXPECT_TRUE(fs::is_directory("SUBDIR.92@")) << "what was there stays";
  EXPECT_TRUE(fs::is_symlink("DIRLINK.92@") && fs::is_symlink("NULL.92@"));
  EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device a link names is not replaced";
  EXPECT_EQ(calc().counters().sendings, 0u) << "nothing was taken from the calculator";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableTargetTest,
    ::testing::Values(Unwritable{"InADirectoryThatDoesNotExist", "NODIR/X.92@", 1},
                      Unwritable{"OnAReadOnlyFileSystem", "/proc/X.92@", 1},
                      Unwritable{"NameTooLongForTheFileSystem", std::string(300, 'A') + ".92@", 1},
                      Unwritable{"TakenByADirectory", "SUBDIR.92@", 1},
                      Unwritable{"ALinkToADirectory", "DIRLINK.92@", 1},
                      Unwritable{"ALinkToADevice", "NULL.92@", 1},
                      Unwritable{"ALinkThatNeverEnds", "LOOP.92@", 1}),
    [](const auto& test_case) { return test_case.param.what; });

// A receive writes through a symbolic link as a plain create would: the file
// it names gets the new contents (made if the link dangles), the link stays.
TEST_F(LinkFaultTest, AReceiveThroughALinkReplacesTheFileItNames) {
  fs::create_directory("elsewhere");
  { std::ofstream("elsewhere/OLD.92@") << "an older file"; }
  fs::create_symlink("elsewhere/OLD.92@", "LINK.92@");
  fs::create_symlink("elsewhere/NEW.92@", "DANGLING.92@");
  for (const char* link : {"LINK.92@", "DANGLING.92@"}) {
    EXPECT_EQ(receive(link), 0) << link;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
  }
  for (const char* file : {"elsewhere/OLD.92@", "elsewhere/NEW.92@"}) {
    const std::vector<uint8_t> bytes = test::file_bytes(file);
    EXPECT_GT(bytes.size(), 57u) << file << " holds the variable";
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(8, std::ssize(bytes))), "**TI92**")
        << file;
  }
  EXPECT_EQ(files().size(), 3u) << "no temporary file beside the links";
  std::vector<std::string> elsewhere;
  for (const auto& entry : fs::directory_iterator("elsewhere")) elsewhere.push_back(entry.path().filename());
  std::sort(elsewhere.begin(), elsewhere.end());
  EXPECT_EQ(elsewhere, (std::vector<std::string>{"NEW.92@", "OLD.92@"})) << "none beside the files";
}

// A file that is replaced keeps the permissions its owner gave it.
TEST_F(LinkFaultTest, AReplacedGroupFileKeepsItsPermissions) {
  { std::ofstream("KEPT.92@") << "an older file"; }
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;  // no umask gives it
  fs::permissions("KEPT.92@", mode, fs::perm_options::replace);
  EXPECT_EQ(receive("KEPT.92@"), 0);
  EXPECT_EQ(fs::status("KEPT.92@").permissions(), mode);
  EXPECT_GT(test::file_bytes("KEPT.92@").size(), 57u) << "replaced";
}

// A temporary file is named for what it is, beside its target, and is never
// taken for a group file, even when a kill left it behind.
TEST_F(LinkFaultTest, TheTemporaryFileSaysWhatItIsAndIsNeverListed) {
  { std::ofstream("OLD.92@") << "**TI92**"; }
  ReplacingFile file("OLD.92@");
  ASSERT_TRUE(file.stream());
  std::vector<std::string> names = files();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].substr(0, names[1].size() - 6), "OLD.92@.calcwire-part-") << names[1];
  std::set<std::string> listed;
  FindRecord record{};
  for (int found = findfirst("*.92@", &record, 0); found == 0; found = findnext(&record)) listed.insert(record.name);
  EXPECT_EQ(listed, std::set<std::string>{"OLD.92@"});
  file.discard();
  EXPECT_EQ(files(), std::vector<std::string>{"OLD.92@"});
}

// Root passes every permission check, so these cases run only for another
// user (for root, FilePermissions runs them again as nobody).
class PermissionTest : public LinkFaultTest {
 protected:
  void SetUp() override {
    LinkFaultTest::SetUp();
    if (geteuid() == 0) GTEST_SKIP() << "root writes anything; FilePermissions runs this as nobody";
  }
};

TEST_F(PermissionTest, AReceiveIntoADirectoryWithoutWritePermissionFails) {
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  EXPECT_EQ(receive("locked/X.92@"), 1);
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("locked"));
  EXPECT_FALSE(was_shown("Done."));
}

// What a plain create would refuse, or could not do beside it: a read-only
// file, and a writable one in a directory where the temporary file cannot be
// made. Refused at once; the file stays as it was, its permissions too.
TEST_F(PermissionTest, AReceiveOverAFileItMayNotReplaceFailsAtOnce) {
  fs::create_directory("locked");
  { std::ofstream("READONLY.92@") << "keep me"; }
  { std::ofstream("locked/OPEN.92@") << "keep me"; }
  const auto read_only = fs::perms::owner_read | fs::perms::group_read;
  const auto writable = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions("READONLY.92@", read_only, fs::perm_options::replace);
  fs::permissions("locked/OPEN.92@", writable, fs::perm_options::replace);
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  EXPECT_EQ(receive("READONLY.92@"), 1);
  EXPECT_EQ(receive("locked/OPEN.92@"), 1);
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_FALSE(was_shown("Done.")) << all_screens();
  EXPECT_EQ(calc().counters().sendings, 0u) << "refused before the calculator sent anything";
  for (const auto& [file, mode] : {std::pair{"READONLY.92@", read_only}, std::pair{"locked/OPEN.92@", writable}}) {
    const std::vector<uint8_t> bytes = test::file_bytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep me") << file;
    EXPECT_EQ(fs::status(file).permissions(), mode) << file;
  }
  EXPECT_EQ(files().size(), 2u) << "no temporary file";
  EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator{}), 1);
}

TEST(FilePermissions, HoldForAUserWhoIsNotRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: PermissionTest ran as it is";
  const test::OtherUserRun run = test::run_as_nobody("PermissionTest.*");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << run.output;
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
