// calcwire-vcalc's reader of group files, on good and damaged files.
#include "tools/group_file_load.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fifo_watch.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A group file of one entry: name "ab", type 0x0C, L = 5, stored bytes
// 03 41 42 2D and the spare byte.
std::vector<uint8_t> one_entry() {
  std::vector<uint8_t> file{'*', '*', 'T', 'I', '9', '2', '*', '*', 0x1A, 0x0C, 0x00};
  file.resize(53, ' ');
  const std::vector<uint8_t> entry{0x06, 0x08, 0x00, 0x0C, 0x02, 'a', 'b', 0x05, 0x00, 0x03, 0x41, 0x42, 0x2D, 0x99};
  file.push_back(2 + 8 + 5);
  file.push_back(0);
  file.insert(file.end(), entry.begin(), entry.end());
  file.push_back(0);
  file.push_back(0);
  return file;
}

TEST(GroupFileLoad, RebuildsTheSizeWordsHighByte) {
  std::vector<vcalc::Variable> variables;
  std::string error;
  ASSERT_TRUE(vcalc_tool::parse_group_file(one_entry(), variables, error)) << error;
  ASSERT_EQ(variables.size(), 1u);
  EXPECT_EQ(variables[0].name, "ab");
  EXPECT_EQ(variables[0].type, 0x0C);
  EXPECT_EQ(variables[0].bytes, (std::vector<uint8_t>{0x00, 0x03, 0x41, 0x42, 0x2D}));
}

TEST(GroupFileLoad, EmptyTransferHasNoVariables) {
  std::vector<uint8_t> file = one_entry();
  file[53] = 0;
  std::vector<vcalc::Variable> variables;
  std::string error;
  EXPECT_TRUE(vcalc_tool::parse_group_file(file, variables, error));
  EXPECT_TRUE(variables.empty());
}

TEST(GroupFileLoad, RefusesDamagedFilesWithoutReadingPastThem) {
  struct Case {
    std::string what;
    std::size_t keep;  // bytes kept of one_entry()
    std::size_t poke_at;
    uint8_t poke;
  };
  const Case cases[] = {
      {"too short for a header", 54, 0, '*'},
      {"bad signature", 200, 9, 0x0D},
      {"eleventh byte not zero", 200, 10, 0x01},
      {"entry head cut", 58, 0, '*'},
      {"name cut", 61, 0, '*'},
      {"name longer than the file", 200, 59, 0xFF},
      {"variable cut", 66, 0, '*'},
      {"length beyond the file", 200, 62, 0x40},
      {"length below a size word", 200, 62, 0x01},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = one_entry();
    if (c.keep < file.size()) file.resize(c.keep);
    if (c.poke_at < file.size()) file[c.poke_at] = c.poke;
    file.shrink_to_fit();  // so that a read past the end is caught by the sanitizers
    std::vector<vcalc::Variable> variables;
    std::string error;
    EXPECT_FALSE(vcalc_tool::parse_group_file(file, variables, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// --- Loading from a file: only a regular file, and never a wait ----------

class GroupFileLoadFromDisk : public ::testing::Test {
 protected:
  std::string file(const char* name) const { return dir.file(name); }

  test::TempDir dir{"load"};
  std::vector<vcalc::Variable> variables;
  std::string error;
};

TEST_F(GroupFileLoadFromDisk, ARegularFileIsReadWhole) {
  const std::vector<uint8_t> bytes = one_entry();
  test::write_file(file("A.92@"), bytes);
  ASSERT_TRUE(vcalc_tool::load_group_file(file("A.92@"), variables, error)) << error;
  ASSERT_EQ(variables.size(), 1u);
  EXPECT_EQ(variables[0].name, "ab");
}

TEST_F(GroupFileLoadFromDisk, ADirectoryIsRefused) {
  std::filesystem::create_directory(file("D.92@"));
  EXPECT_FALSE(vcalc_tool::load_group_file(file("D.92@"), variables, error));
  EXPECT_EQ(error, "cannot read " + file("D.92@"));
}

// The open of a FIFO waits for a writer, unless it is opened without waiting.
TEST_F(GroupFileLoadFromDisk, AFifoIsRefusedWithoutWaiting) {
  test::FifoWatch fifo(file("F.92@"));
  const bool loaded = vcalc_tool::load_group_file(file("F.92@"), variables, error);
  fifo.finished();
  EXPECT_FALSE(fifo.fired());
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, "cannot read " + file("F.92@"));
}

}  // namespace
