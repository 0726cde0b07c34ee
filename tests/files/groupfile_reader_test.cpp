// The group file reader: variables written come back as the data packets
// that carried them; signatures; and files that lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "files/groupfile.h"
#include "files/groupfile_walk.h"
#include "tests/files/groupfile_fixture.h"
#include "tests/support/fifo_watch.h"

namespace {

using test::Bytes;
using test::operator+;
using test::word;

class ReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (in) std::fclose(in);
  }
  FILE* open(const Bytes& bytes) {
    const std::string path = dir.file("GROUP.92@");
    test::write_file(path, bytes);
    in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    return in;
  }

  test::TempDir dir;
  FILE* in = nullptr;
};

struct Variable {
  std::string name;
  uint8_t type;
  uint16_t varlen;
};

// Lengths whose size word has a low byte of 0 or 1 (256, 257, 512) are the
// ones a wrongly rebuilt offset 4 spoils.
const std::vector<Variable> kVariables = {
    {"hello", 0x0C, 10}, {"e", 0x00, 2},       {"l256", 0x04, 256}, {"l257", 0x06, 257},
    {"l258", 0x12, 258}, {"pic", 0x10, 512}, {"prog", 0x12, 4000},
};

TEST_F(ReaderTest, EveryVariableComesBackAsTheDataPacketThatCarriedIt) {
  const std::string path = dir.file("ROUND.92@");
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(write_header(out, test::description().c_str()), GROUP_OK);
  std::vector<Bytes> sent;
  for (const Variable& v : kVariables) {
    const Bytes variable = test::variable(v.varlen, 0x2D);
    ASSERT_EQ(write_variable(out, v.name, v.type, variable), GROUP_OK);
    sent.push_back(test::data_packet_data(variable));
  }
  ASSERT_EQ(write_footer(out), GROUP_OK);
  ASSERT_EQ(write_bytecount(out), GROUP_OK);
  ASSERT_EQ(std::fclose(out), 0);

  in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_TRUE(read_signature(in));
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  ASSERT_TRUE(read_description(in, comment));
  EXPECT_EQ(std::string(comment), test::description());
  uint16_t left = 0;
  ASSERT_TRUE(read_bytecount(in, &left));
  for (size_t i = 0; i < kVariables.size(); ++i) {
    SCOPED_TRACE(kVariables[i].name);
    tEntry entry;
    ASSERT_EQ(read_entry_header(in, left, &entry), GROUP_OK);
    EXPECT_STREQ(entry.name, kVariables[i].name.c_str());
    EXPECT_EQ(entry.datatype, kVariables[i].type);
    ASSERT_EQ(entry.varlen, kVariables[i].varlen);
    // The data packet as it goes back: four zeros, the rebuilt byte, then
    // all stored bytes but the last.
    Bytes rebuilt = {0, 0, 0, 0, size_word_high(entry.varlen)};
    rebuilt.resize(size_t(entry.varlen) + 4);
    ASSERT_TRUE(read_variable_bytes(in, entry.varlen, rebuilt.data() + 5));
    EXPECT_EQ(rebuilt, sent[i]);
    left = uint16_t(left - (entry.name_length + 8));
    left = uint16_t(left - entry.varlen);
  }
  EXPECT_EQ(left, 0);  // the walk ends right after the last entry
  EXPECT_EQ(std::ftell(in), long(test::file_bytes(path).size()) - 2);
}

TEST(SizeWordHigh, IsTheHighByteOfLMinus2) {
  const std::vector<std::pair<uint16_t, uint8_t>> cases = {
      {0, 0}, {1, 0}, {2, 0}, {10, 0}, {256, 0}, {257, 0}, {258, 1}, {512, 1}, {513, 1}, {65535, 0xFF}};
  for (const auto& [varlen, high] : cases) EXPECT_EQ(size_word_high(varlen), high) << "L = " << varlen;
}

struct SignatureCase {
  const char* label;
  Bytes file;
  bool accepted;
};

class SignatureTest : public ReaderTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, AllElevenBytesMustMatch) { EXPECT_EQ(read_signature(open(GetParam().file)), GetParam().accepted); }

INSTANTIATE_TEST_SUITE_P(
    Files, SignatureTest,
    ::testing::Values(SignatureCase{"Good", test::signature() + Bytes(44, ' '), true},
                      SignatureCase{"EleventhByteNotZero",
                                    test::text_bytes("**TI92**") + Bytes{0x1A, 0x0C, 0x01} + Bytes(44, ' '), false},
                      SignatureCase{"TenthByteWrong",
                                    test::text_bytes("**TI92**") + Bytes{0x1A, 0x0D, 0x00} + Bytes(44, ' '), false},
                      SignatureCase{"FiveBytes", test::text_bytes("**TI9"), false},
                      SignatureCase{"TenBytesWithoutTheZero", test::text_bytes("**TI92**") + Bytes{0x1A, 0x0C}, false},
                      SignatureCase{"Empty", {}, false},
                      SignatureCase{"OtherCalculator", test::text_bytes("**TI89**") + Bytes{0x1A, 0x0C, 0x00}, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(ReaderTest, TheWalkTellsAFileOfAnotherKindFromOneCutInItsHeader) {
  files::GroupWalk walk;
  EXPECT_EQ(int(files::walk_group_file(open(test::text_bytes("**TI92**") + Bytes{0x01, 0x00, 0x00} + Bytes(44, ' ')), walk)),
            int(files::GroupHeader::not_group_file));
  std::fclose(in);
  EXPECT_EQ(int(files::walk_group_file(open(test::signature() + Bytes(42, ' ') + Bytes{19}), walk)),
            int(files::GroupHeader::cut_short));
}

// The list of files to send shows the description whatever the signature says.
TEST_F(ReaderTest, TheDescriptionIsReadWhateverTheSignature) {
  const std::string path = dir.file("ODD.92@");
  test::write_file(path, test::text_bytes("**TI89**") + Bytes{0, 0, 0} + test::text_bytes(test::description()));
  char description[GROUP_DESCRIPTION_LENGTH + 1];
  ASSERT_TRUE(read_group_description(path.c_str(), description));
  EXPECT_EQ(std::string(description), test::description());
  test::write_file(path, test::signature() + test::text_bytes("short"));
  EXPECT_FALSE(read_group_description(path.c_str(), description));
  EXPECT_FALSE(read_group_description(dir.path().c_str(), description));  // a directory
}

TEST_F(ReaderTest, AShortDescriptionAndByteCountAreReported) {
  FILE* f = open(test::signature() + test::text_bytes("cut short"));
  ASSERT_TRUE(read_signature(f));
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  EXPECT_FALSE(read_description(f, comment));
  EXPECT_STREQ(comment, "cut short");
  uint16_t left = 77;
  EXPECT_FALSE(read_bytecount(f, &left));
  EXPECT_EQ(left, 0);
}

// --- Files that lie ----------------------------------------------------------

// An entry as the writer lays it out, with `stored` variable bytes (L unless
// the file is cut short).
Bytes entry(const std::string& name, uint16_t varlen, size_t stored) {
  const uint8_t n = uint8_t(name.size());
  Bytes e = Bytes{uint8_t(n + 4)} + word(uint16_t(n + 6)) + Bytes{0x0C, n} + test::text_bytes(name) + word(varlen);
  for (size_t i = 0; i < stored; ++i) e.push_back(uint8_t(0x30 + i % 40));
  return e;
}
Bytes entry(const std::string& name, uint16_t varlen) { return entry(name, varlen, varlen); }

Bytes group_file(uint16_t count, const Bytes& entries) {
  return test::signature() + test::text_bytes(test::description()) + word(count) + entries;
}

struct Step {
  GroupResult result;
  std::string name;
  uint16_t varlen;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{" << group_result_text(s.result) << ", \"" << s.name << "\", " << s.varlen << "}";
}

struct LyingCase {
  const char* label;
  Bytes file;
  std::vector<Step> walk;
};

class LyingFileTest : public ReaderTest, public ::testing::WithParamInterface<LyingCase> {};

// Walks the file as the send does, reading the variable of every entry that
// may be sent; the walk never passes the end of the file.
TEST_P(LyingFileTest, TheWalkStopsOrSkipsAndNeverReadsPastTheEnd) {
  FILE* f = open(GetParam().file);
  ASSERT_TRUE(read_signature(f));
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  ASSERT_TRUE(read_description(f, comment));
  uint16_t left = 0;
  ASSERT_TRUE(read_bytecount(f, &left));
  std::vector<Step> walk;
  while (left > 0 && walk.size() < 10) {
    tEntry e;
    const GroupResult r = read_entry_header(f, left, &e);
    walk.push_back({r, e.name, e.varlen});
    if (r == GROUP_BEYOND_COUNT || r == GROUP_TRUNCATED) break;
    if (r == GROUP_OK) {
      std::vector<unsigned char> var(e.varlen);
      ASSERT_TRUE(read_variable_bytes(f, e.varlen, var.data()));
    }
    ASSERT_LE(e.name_length + 8 + e.varlen, left);
    left = uint16_t(left - (e.name_length + 8) - e.varlen);
  }
  EXPECT_EQ(walk, GetParam().walk);
  EXPECT_LE(std::ftell(f), long(GetParam().file.size()));
}

// The one walk of a whole file gives what the step-by-step walk meets: the
// variables of the entries read, the entries skipped, and where it stopped.
TEST_P(LyingFileTest, TheWholeWalkAgreesWithTheSteps) {
  FILE* f = open(GetParam().file);
  files::GroupWalk walk;
  ASSERT_EQ(int(files::walk_group_file(f, walk)), int(files::GroupHeader::whole));
  std::vector<Step> steps;
  std::size_t read = 0, skipped = 0;
  for (const Step& step : GetParam().walk) {
    if (step.result == GROUP_OK) {
      ASSERT_LT(read, walk.contents.variables.size());
      const files::TiVariable& v = walk.contents.variables[read++];
      steps.push_back({GROUP_OK, v.name, uint16_t(v.bytes.size())});
      EXPECT_EQ(v.bytes[0], size_word_high(uint16_t(v.bytes.size())));
    } else if (step.result == GROUP_BEYOND_COUNT || step.result == GROUP_TRUNCATED) {
      EXPECT_EQ(walk.end, step.result);
      steps.push_back(step);  // where it stopped: the walk keeps no entry of it
    } else {
      ASSERT_LT(skipped, walk.skipped.size());
      const files::GroupSkip& skip = walk.skipped[skipped++];
      steps.push_back({skip.why, skip.name, step.varlen});
    }
  }
  EXPECT_EQ(steps, GetParam().walk);
  EXPECT_EQ(read, walk.contents.variables.size());
  EXPECT_EQ(skipped, walk.skipped.size());
  if (GetParam().walk.back().result != GROUP_BEYOND_COUNT && GetParam().walk.back().result != GROUP_TRUNCATED) {
    EXPECT_EQ(walk.end, GROUP_OK);
  }
}

const std::string kLongName(200, 'n');

INSTANTIATE_TEST_SUITE_P(
    Files, LyingFileTest,
    ::testing::Values(
        LyingCase{"EndsInsideTheVariable", group_file(19, entry("x", 10, 5)), {{GROUP_TRUNCATED, "x", 10}}},
        LyingCase{"EndsInsideTheEntryHeader", group_file(19, Bytes{0x05, 0x07, 0x00, 0x0C}), {{GROUP_TRUNCATED, "", 0}}},
        LyingCase{"EndsInsideTheName", group_file(19, Bytes{0x08, 0x0A, 0x00, 0x0C, 0x04, 'a', 'b'}),
                  {{GROUP_TRUNCATED, "ab", 0}}},
        LyingCase{"HugeByteCount", group_file(65535, entry("x", 10)), {{GROUP_OK, "x", 10}, {GROUP_TRUNCATED, "", 0}}},
        LyingCase{"ByteCountShorterThanTheEntry", group_file(18, entry("x", 10)), {{GROUP_BEYOND_COUNT, "x", 10}}},
        LyingCase{"NameOf200Bytes", group_file(200 + 8 + 3 + 19, entry(kLongName, 3) + entry("x", 10)),
                  {{GROUP_NAME_TOO_LONG, std::string(19, 'n'), 3}, {GROUP_OK, "x", 10}}},
        LyingCase{"LengthZero", group_file(9 + 19, entry("e", 0) + entry("x", 10)),
                  {{GROUP_EMPTY_VAR, "e", 0}, {GROUP_OK, "x", 10}}},
        LyingCase{"Length65535", group_file(65535, entry("x", 65535, 100)), {{GROUP_BEYOND_COUNT, "x", 65535}}},
        LyingCase{"LengthTooLongToSendBack", group_file(9 + 65520, entry("x", 65520)),
                  {{GROUP_VAR_TOO_LONG, "x", 65520}}},
        LyingCase{"NameWithAZeroByte", group_file(3 + 8 + 10, entry(std::string("a\0b", 3), 10)),
                  {{GROUP_OK, "a", 10}}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(ReaderTest, VariableBytesPastTheEndOfTheFileAreReportedAndZero) {
  FILE* f = open({0x41, 0x42, 0x43});
  unsigned char var[9];
  std::fill(std::begin(var), std::end(var), 0xEE);
  EXPECT_FALSE(read_variable_bytes(f, 10, var));
  EXPECT_EQ(Bytes(var, var + 9), (Bytes{0x41, 0x42, 0x43, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ReaderTest, TheLastStoredByteIsReadAndDropped) {
  FILE* f = open({0x41, 0x42, 0x43, 0x44});
  unsigned char var[2] = {0, 0};
  EXPECT_TRUE(read_variable_bytes(f, 3, var));
  EXPECT_EQ(var[0], 0x41);
  EXPECT_EQ(var[1], 0x42);
  EXPECT_EQ(std::fgetc(f), 0x44);
}

// ---- Opening: only a regular file, and never a wait

struct OpenCase {
  const char* name;
  std::function<std::string(const test::TempDir&)> make;  // the path to open
  bool opens;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenGroupFileTest : public ::testing::TestWithParam<OpenCase> {
 protected:
  test::TempDir dir;
};

TEST_P(OpenGroupFileTest, OnlyARegularFileOpens) {
  const std::string path = GetParam().make(dir);
  FILE* file = open_group_file(path.c_str());
  EXPECT_EQ(file != nullptr, GetParam().opens);
  if (!file) return;
  // Read as a blocking stream, from the start.
  EXPECT_TRUE(read_signature(file));
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  EXPECT_TRUE(read_description(file, comment));
  std::fclose(file);
}

std::string group_file_at(const std::string& path) {
  test::write_file(path, test::signature() + test::text_bytes(test::description()));
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenGroupFileTest,
    ::testing::Values(
        OpenCase{"RegularFile", [](const test::TempDir& d) { return group_file_at(d.file("A.92@")); }, true},
        OpenCase{"LinkToARegularFile",
                 [](const test::TempDir& d) {
                   std::filesystem::create_symlink(group_file_at(d.file("A.92@")), d.file("L.92@"));
                   return d.file("L.92@");
                 },
                 true},
        OpenCase{"Missing", [](const test::TempDir& d) { return d.file("NONE.92@"); }, false},
        OpenCase{"Directory",
                 [](const test::TempDir& d) {
                   std::filesystem::create_directory(d.file("D.92@"));
                   return d.file("D.92@");
                 },
                 false},
        OpenCase{"CharacterDevice", [](const test::TempDir&) { return std::string("/dev/null"); }, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Opening a FIFO for reading waits for a writer unless it is opened without waiting.
TEST(OpenGroupFile, AFifoIsRefusedWithoutWaiting) {
  test::TempDir dir;
  test::FifoWatch fifo(dir.file("F.92@"));
  FILE* file = open_group_file(dir.file("F.92@").c_str());
  fifo.finished();
  EXPECT_FALSE(fifo.fired());
  EXPECT_EQ(file, nullptr);
  if (file) std::fclose(file);
}

}  // namespace
