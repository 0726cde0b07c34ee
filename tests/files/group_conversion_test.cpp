// Between this program's group files and the maker's files: the hand-built
// fixtures of both convert into each other byte for byte.
#include <gtest/gtest.h>

#include "files/group_conversion.h"
#include "tests/files/ti_fixtures.h"

namespace {

using files::GroupContents;
using files::TiFile;
using files::TiVariable;
using ti_fixtures::read_fixture;

GroupContents read_group(const std::string& fixture) {
  GroupContents group;
  std::vector<std::string> problems;
  EXPECT_TRUE(files::read_group_file(read_fixture(fixture), group, problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  return group;
}

TiFile read_ti(const std::vector<uint8_t>& bytes) {
  TiFile file;
  std::vector<std::string> problems;
  EXPECT_TRUE(files::read_ti_file(bytes, file, problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  return file;
}

std::vector<uint8_t> group_bytes(const GroupContents& group) {
  std::vector<uint8_t> out;
  std::vector<std::string> problems;
  EXPECT_TRUE(files::write_group_file(group, out, problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  return out;
}

TEST(GroupConversionTest, AGroupFileBecomesTheGroupOfTheMakerBuiltByHand) {
  const GroupContents group = read_group("twofold.92@");
  EXPECT_EQ(group.description, "two folders");
  std::vector<std::string> refused;
  const TiFile file = files::group_to_ti(group, group.description, files::kDefaultFolder, refused);
  EXPECT_TRUE(refused.empty());
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(files::write_ti_group(file, out, error)) << error;
  EXPECT_EQ(out, read_fixture("twofold.92g"));
}

TEST(GroupConversionTest, TheGroupOfTheMakerBecomesTheGroupFileBuiltByHand) {
  const TiFile file = read_ti(read_fixture("twofold.92g"));
  EXPECT_EQ(group_bytes(files::ti_to_group(file, files::kDefaultFolder)), read_fixture("twofold.92@"));
}

TEST(GroupConversionTest, ARoundTripThroughTheMakersGroupGivesTheSameBytes) {
  const std::vector<uint8_t> original = read_fixture("twofold.92@");
  const GroupContents group = read_group("twofold.92@");
  std::vector<std::string> refused;
  std::vector<uint8_t> ti;
  std::string error;
  ASSERT_TRUE(files::write_ti_group(files::group_to_ti(group, group.description, "main", refused), ti, error));
  EXPECT_EQ(group_bytes(files::ti_to_group(read_ti(ti), "main")), original);
}

// The last stored byte of an entry means nothing; written, it is always 0.
TEST(GroupConversionTest, TheSpareByteOfAnEntryComesBackAsZeroAndNothingElseChanges) {
  std::vector<uint8_t> spare = read_fixture("twofold.92@");
  for (std::size_t at : {79u, 97u, 120u}) {
    ASSERT_EQ(spare[at], 0) << at;
    spare[at] = 0xEE;
  }
  GroupContents group;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::read_group_file(spare, group, problems));
  std::vector<std::string> refused;
  std::vector<uint8_t> ti;
  std::string error;
  ASSERT_TRUE(files::write_ti_group(files::group_to_ti(group, group.description, "main", refused), ti, error));
  EXPECT_EQ(ti, read_fixture("twofold.92g"));
  EXPECT_EQ(group_bytes(files::ti_to_group(read_ti(ti), "main")), read_fixture("twofold.92@"));
}

TEST(GroupConversionTest, ASingleFileRoundTripsThroughAGroupFile) {
  const std::vector<uint8_t> single = read_fixture("prog1.92p");
  const std::vector<uint8_t> group_file = group_bytes(files::ti_to_group(read_ti(single), "main"));
  EXPECT_EQ(group_file, read_fixture("prog1.92@"));
  GroupContents group;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::read_group_file(group_file, group, problems));
  std::vector<std::string> refused;
  const TiFile back = files::group_to_ti(group, group.description, "main", refused);
  ASSERT_EQ(back.variables.size(), 1u);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(files::write_ti_single(back.variables[0], back.comment, out, error)) << error;
  EXPECT_EQ(out, single);
}

TEST(GroupConversionTest, TheDefaultFolderIsWhereNamesWithoutOneGoAndComeBackFrom) {
  GroupContents group;
  group.variables = {ti_fixtures::variable("", "a", 0x0C, {0x00, 0x2D}),
                     ti_fixtures::variable("", "work\\b", 0x0C, {0x00, 0x2D})};
  std::vector<std::string> refused;
  const TiFile file = files::group_to_ti(group, "", "home", refused);
  ASSERT_EQ(file.variables.size(), 2u);
  EXPECT_EQ(file.variables[0].folder, "home");
  EXPECT_EQ(file.variables[0].name, "a");
  EXPECT_EQ(file.variables[1].folder, "work");
  EXPECT_EQ(file.variables[1].name, "b");
  const GroupContents back = files::ti_to_group(file, "home");
  EXPECT_EQ(back.variables, group.variables);
}

TEST(GroupConversionTest, NamesTheMakersFilesCannotHoldAreLeftOutWithALineEach) {
  GroupContents group;
  const std::vector<uint8_t> content = {0x00, 0x2D};
  for (const char* name : {"fine", "abcdefghi", "work\\abcdefghi", "folder123\\x", "a\\b\\c", "work\\", "\\x"}) {
    group.variables.push_back(ti_fixtures::variable("", name, 0x0C, content));
  }
  std::vector<std::string> refused;
  const TiFile file = files::group_to_ti(group, "", "main", refused);
  ASSERT_EQ(file.variables.size(), 1u);
  EXPECT_EQ(file.variables[0].name, "fine");
  const std::vector<std::string> expected = {
      "leaving out \"abcdefghi\": name \"abcdefghi\" is longer than the 8 characters these files hold",
      "leaving out \"work\\x5Cabcdefghi\": name \"abcdefghi\" is longer than the 8 characters these files hold",
      "leaving out \"folder123\\x5Cx\": variable \"x\": folder \"folder123\" is longer than the 8 characters these "
      "files hold",
      "leaving out \"a\\x5Cb\\x5Cc\": more than one folder in the name",
      "leaving out \"work\\x5C\": empty name",
      "leaving out \"\\x5Cx\": variable \"x\": empty folder",
  };
  EXPECT_EQ(refused, expected);
}

TEST(GroupConversionTest, AGroupFileThatLiesSaysWhereItsWalkEnded) {
  std::vector<uint8_t> bytes = read_fixture("twofold.92@");
  bytes.resize(bytes.size() - 12);  // into the last entry
  GroupContents group;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::read_group_file(bytes, group, problems));
  EXPECT_EQ(problems, std::vector<std::string>{"group file ends too early"});
  EXPECT_EQ(group.variables.size(), 2u);

  problems.clear();
  EXPECT_FALSE(files::read_group_file(read_fixture("prog1.92p"), group, problems));
  EXPECT_EQ(problems, std::vector<std::string>{"not a group file (no **TI92** 1A 0C signature)"});
}

TEST(GroupConversionTest, AVariableAGroupFileCannotHoldIsLeftOut) {
  GroupContents group;
  group.variables = {ti_fixtures::variable("", "a234567890123456789b", 0x0C, {0x00, 0x2D}),
                     ti_fixtures::variable("", "ok", 0x0C, {0x00, 0x2D})};
  std::vector<uint8_t> out;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::write_group_file(group, out, problems));
  EXPECT_EQ(problems,
            std::vector<std::string>{"leaving out \"a234567890123456789b\": variable name longer than 19 bytes"});
  GroupContents back;
  std::vector<std::string> back_problems;
  ASSERT_TRUE(files::read_group_file(out, back, back_problems));
  ASSERT_EQ(back.variables.size(), 1u);
  EXPECT_EQ(back.variables[0].name, "ok");
}

}  // namespace
