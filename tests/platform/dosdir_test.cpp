// The directory search the send picker lists group files with.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/dosdir.h"
#include "tests/support/temp_dir.h"

namespace {

class DirectorySearch : public ::testing::Test {
 protected:
  static void touch(const char* name) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  static std::set<std::string> found(const char* pattern) {
    std::set<std::string> names;
    FindRecord record{};
    for (int done = findfirst(pattern, &record, 0); done == 0; done = findnext(&record)) names.insert(record.name);
    return names;
  }

  test::TempDir dir_{"dosdir"};
  test::InDirectory here_{dir_.path()};
};

TEST_F(DirectorySearch, FindsNormalFilesOfTheExtensionWithoutRegardToCaseAsNamedOnDisk) {
  for (const char* n : {"A.92@", "b.92@", "ABCDEFGH.92@", "lower.92@", ".92@", "X.txt", "A B.92@"}) touch(n);
  EXPECT_EQ(found("*.92@"), (std::set<std::string>{"A.92@", "b.92@", "ABCDEFGH.92@", "lower.92@", ".92@", "A B.92@"}));
}

TEST_F(DirectorySearch, NamesThatDoNotFitEightDotThreeAreNotFound) {
  for (const char* n : {"ABCDEFGHI.92@", "a.b.92@", "name.92@x", "OK.92@"}) touch(n);
  EXPECT_EQ(found("*.92@"), (std::set<std::string>{"OK.92@"}));
}

TEST_F(DirectorySearch, DirectoriesDevicesAndDanglingLinksAreNotFiles) {
  touch("REAL.92@");
  ASSERT_EQ(mkdir("DIR.92@", 0755), 0);
  ASSERT_EQ(symlink("/nonexistent/target", "DANGLE.92@"), 0);
  ASSERT_EQ(symlink("/dev/null", "DEV.92@"), 0);
  ASSERT_EQ(symlink("REAL.92@", "LINK.92@"), 0);
  EXPECT_EQ(found("*.92@"), (std::set<std::string>{"REAL.92@", "LINK.92@"}));
}

TEST_F(DirectorySearch, AnEmptyDirectoryFindsNothing) {
  FindRecord record{};
  EXPECT_EQ(findfirst("*.92@", &record, 0), -1);
  EXPECT_EQ(record.name[0], '\0');
  EXPECT_EQ(findnext(&record), -1);
}

}  // namespace
