// The group file writer: byte-exact files from variables, its running
// checksum and byte count, write failures, and the entries it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "files/groupfile.h"
#include "tests/files/groupfile_fixture.h"

namespace {

using test::Bytes;
using test::operator+;
using test::word;

const Bytes kHello = {0x00, 0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D};  // "HELLO", L = 10

class WriterTest : public test::GroupFileBeingWritten {
 public:
  GroupResult header(const std::string& name, uint32_t varlen, uint8_t type = 0x0C) {
    return write_entry_head(out, {name, type, varlen, uint16_t(name.size() + 6)});
  }
  GroupResult data(const Bytes& var, unsigned int varlen) { return write_entry_bytes(out, var, varlen); }
};

TEST_F(WriterTest, OneVariableXOfLength10GivesThe75ByteFile) {
  ASSERT_EQ(header("x", 10), GROUP_OK);
  ASSERT_EQ(data(kHello, 10), GROUP_OK);
  EXPECT_EQ(bytecount, 19);
  EXPECT_EQ(checksum, 0x0244);
  const Bytes description = test::text_bytes(test::description());
  const Bytes expected = test::signature() + description + word(19) +
                         Bytes{0x05, 0x07, 0x00, 0x0C, 0x01, 'x', 0x0A, 0x00} +
                         Bytes{0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D, 0x00} + word(0x0244);
  EXPECT_EQ(finish(), expected);
  EXPECT_EQ(expected.size(), 75u);
}

TEST_F(WriterTest, AWholeVariableGivesTheEntryOfItsHeadAndBytes) {
  ASSERT_EQ(write_variable(out, "x", 0x0C, kHello), GROUP_OK);
  EXPECT_EQ(bytecount, 19);
  EXPECT_EQ(checksum, 0x0244);
  const Bytes expected = test::signature() + test::text_bytes(test::description()) + word(19) +
                         Bytes{0x05, 0x07, 0x00, 0x0C, 0x01, 'x', 0x0A, 0x00} +
                         Bytes{0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D, 0x00} + word(0x0244);
  EXPECT_EQ(finish(), expected);
}

// What follows the variable's L bytes is the spare byte the file stores last;
// the stored header length is the one given.
TEST_F(WriterTest, ABytePastTheVariableIsStoredAsItsSpareByte) {
  ASSERT_EQ(write_entry_head(out, {"x", 0x0C, 10, 9}), GROUP_OK);
  ASSERT_EQ(write_entry_bytes(out, kHello + Bytes{0x77, 0x88}, 10), GROUP_OK);
  const Bytes file = finish();
  EXPECT_EQ(Bytes(file.begin() + 56, file.begin() + 58), word(9));
  EXPECT_EQ(file[72], 0x77);
  EXPECT_EQ(file.size(), 75u);
}

TEST_F(WriterTest, TheByteCountHoldsAPlaceholderUntilCompletion) {
  ASSERT_EQ(header("x", 10), GROUP_OK);
  ASSERT_EQ(data(kHello, 10), GROUP_OK);
  ASSERT_EQ(write_footer(out), GROUP_OK);
  std::fflush(out);
  const Bytes before = test::file_bytes(path);
  ASSERT_EQ(before.size(), 75u);
  EXPECT_EQ(before[53], 'P');  // the first two description bytes
  EXPECT_EQ(before[54], 'r');
  EXPECT_EQ(finish()[53], 19);
}

TEST_F(WriterTest, AnEmptyTransferGivesThe57ByteFile) {
  const Bytes expected =
      test::signature() + test::text_bytes(test::description()) + word(0) + word(0);
  EXPECT_EQ(finish(), expected);
  EXPECT_EQ(expected.size(), 57u);
}

TEST_F(WriterTest, WriteHeaderStartsTheTotalsAgain) {
  checksum = 0x1234;
  bytecount = 0x4321;
  ASSERT_EQ(write_header(out, test::description().c_str()), GROUP_OK);
  EXPECT_EQ(checksum, 0);
  EXPECT_EQ(bytecount, 0);
}

// The checksum of an entry header counts only the first name byte, and 0 for
// an empty name, whatever lies past the packet's data.
struct NameCase {
  const char* label;
  std::string name;
  uint16_t checksum;  // of the entry header, L = 3, type 0x0C
};

class ChecksumTest : public WriterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ChecksumTest, CountsOnlyTheFirstNameByte) {
  ASSERT_EQ(header(GetParam().name, 3), GROUP_OK);
  EXPECT_EQ(checksum, GetParam().checksum);
  EXPECT_EQ(bytecount, GetParam().name.size() + 8);
  const Bytes file = finish();
  const Bytes stored_name(file.begin() + 60, file.begin() + 60 + long(GetParam().name.size()));
  EXPECT_EQ(stored_name, test::text_bytes(GetParam().name));  // the whole name is stored
}

INSTANTIATE_TEST_SUITE_P(Names, ChecksumTest,
                         ::testing::Values(NameCase{"ab", "ab", 0x80}, NameCase{"az", "az", 0x80},
                                           NameCase{"zb", "zb", 0x99}, NameCase{"Empty", "", 0x19},
                                           NameCase{"HighByte", "\xE9", 0xE9 + 5 + 7 + 0x0C + 1 + 3}),
                         [](const auto& p) { return std::string(p.param.label); });

// Every write is checked: on a stream that cannot be written each step says so.
struct FailCase {
  const char* label;
  std::function<GroupResult(FILE* good, FILE* bad)> step;
};

class WriteFailureTest : public WriterTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(WriteFailureTest, IsReported) {
  const std::string other = dir.file("READONLY.92@");
  test::write_file(other, Bytes(60, 0));
  FILE* bad = std::fopen(other.c_str(), "rb");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(GetParam().step(out, bad), GROUP_WRITE_FAILED);
  std::fclose(bad);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WriteFailureTest,
    ::testing::Values(FailCase{"Header", [](FILE*, FILE* bad) { return write_header(bad, test::description().c_str()); }},
                      FailCase{"EntryHead", [](FILE*, FILE* bad) { return write_entry_head(bad, {"x", 0x0C, 10, 7}); }},
                      FailCase{"Bytes",
                               [](FILE* good, FILE* bad) {
                                 EXPECT_EQ(write_entry_head(good, {"x", 0x0C, 10, 7}), GROUP_OK);
                                 return write_entry_bytes(bad, kHello, 10);
                               }},
                      FailCase{"Variable", [](FILE*, FILE* bad) { return write_variable(bad, "x", 0x0C, kHello); }},
                      FailCase{"Footer", [](FILE*, FILE* bad) { return write_footer(bad); }},
                      FailCase{"ByteCount", [](FILE*, FILE* bad) { return write_bytecount(bad); }}),
    [](const auto& p) { return std::string(p.param.label); });

// Entries the writer refuses: nothing of them reaches the file or the totals.
struct RefusalCase {
  const char* label;
  std::function<GroupResult(WriterTest&)> step;
  GroupResult result;
};

class RefusalTest : public WriterTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, LeavesFileAndTotalsAlone) {
  ASSERT_EQ(header("x", 10), GROUP_OK);
  ASSERT_EQ(data(kHello, 10), GROUP_OK);
  const long size = written();
  const uint16_t sum = checksum, count = bytecount;
  EXPECT_EQ(GetParam().step(*this), GetParam().result);
  EXPECT_EQ(written(), size);
  EXPECT_EQ(checksum, sum);
  EXPECT_EQ(bytecount, count);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusalTest,
    ::testing::Values(
        RefusalCase{"NameOf20Bytes", [](WriterTest& w) { return w.header(std::string(20, 'n'), 10); },
                    GROUP_NAME_TOO_LONG},
        RefusalCase{"LengthTooLongToSendBack", [](WriterTest& w) { return w.header("big", 65516); },
                    GROUP_VAR_TOO_LONG},
        RefusalCase{"LengthBeyond16Bits", [](WriterTest& w) { return w.header("x", 0x1000A); }, GROUP_VAR_TOO_LONG},
        RefusalCase{"SecondDataForOneHeader",
                    [](WriterTest& w) { return w.data(kHello, 10); }, GROUP_NO_ENTRY}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(WriterTest, DataBeforeAnyHeaderIsRefused) {
  const long size = written();
  EXPECT_EQ(data(kHello, 10), GROUP_NO_ENTRY);
  EXPECT_EQ(written(), size);
  EXPECT_EQ(bytecount, 0);
}

TEST_F(WriterTest, AnEntryThatWouldTakeTheByteCountPast65535IsRefused) {
  const Bytes big = test::variable(65000, 0xDC);
  ASSERT_EQ(header("big", 65000), GROUP_OK);
  ASSERT_EQ(data(big, 65000), GROUP_OK);
  ASSERT_EQ(bytecount, 65011);
  EXPECT_EQ(header("more", 513), GROUP_FILE_FULL);  // 65011 + 12 + 513 = 65536
  EXPECT_EQ(data(test::variable(513, 0x2D), 513), GROUP_NO_ENTRY);
  EXPECT_EQ(header("fits", 512), GROUP_OK);         // 65011 + 12 + 512 = 65535
  EXPECT_EQ(data(test::variable(512, 0x2D), 512), GROUP_OK);
  EXPECT_EQ(bytecount, 65535);
}

TEST_F(WriterTest, ShortBytesAreFilledWithZerosAndNothingPastThemIsRead) {
  ASSERT_EQ(header("x", 40), GROUP_OK);
  const Bytes short_variable = {0x00, 0x08, 0xAA, 0xBB};  // 4 bytes where 40 belong
  EXPECT_EQ(write_entry_bytes(out, short_variable, 40), GROUP_SHORT_DATA);
  EXPECT_EQ(bytecount, 1 + 8 + 40);
  const Bytes file = finish();
  ASSERT_EQ(file.size(), 55u + 8 + 40 + 2);
  Bytes expected = {0x08, 0xAA, 0xBB};
  expected.resize(40, 0x00);
  EXPECT_EQ(Bytes(file.begin() + 63, file.begin() + 103), expected);
}

}  // namespace
