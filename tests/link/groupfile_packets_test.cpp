// The receive's packets as group file entries: the file a receive writes is
// byte for byte the one the writer makes of the same variables, and the
// packets the receive must refuse are refused before the writer sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "link/groupfile_packets.h"
#include "tests/files/groupfile_fixture.h"
#include "tests/link/received_packet.h"

namespace {

using test::Bytes;
using test::operator+;
using test::ReceivedPacket;
using test::word;

const Bytes kHello = {0x00, 0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D};  // "HELLO", L = 10

class PacketEntryTest : public test::GroupFileBeingWritten {
 public:
  GroupResult header(const Bytes& data) {
    ReceivedPacket p(CMD_VAR, data);
    return write_entry_header(p.get(), out);
  }
  GroupResult data(const Bytes& data, unsigned int varlen) {
    ReceivedPacket p(CMD_DATA, data);
    return write_data(p.get(), out, varlen);
  }
};

TEST_F(PacketEntryTest, OneVariableXOfLength10GivesThe75ByteFile) {
  ASSERT_EQ(header(test::header_data("x", 10, 0x0C)), GROUP_OK);
  ASSERT_EQ(data(test::data_packet_data(kHello), 10), GROUP_OK);
  EXPECT_EQ(bytecount, 19);
  EXPECT_EQ(checksum, 0x0244);
  const Bytes expected = test::signature() + test::text_bytes(test::description()) + word(19) +
                         Bytes{0x05, 0x07, 0x00, 0x0C, 0x01, 'x', 0x0A, 0x00} +
                         Bytes{0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D, 0x00} + word(0x0244);
  EXPECT_EQ(finish(), expected);
}

// A header with bytes past its name keeps its length in the entry, and a data
// packet longer than L + 4 gives the file its spare byte.
TEST_F(PacketEntryTest, OddPacketsAreStoredAsTheyCame) {
  ASSERT_EQ(header(test::header_data("x", 10, 0x0C) + Bytes{0x99, 0x99}), GROUP_OK);
  ASSERT_EQ(data(test::data_packet_data(kHello) + Bytes{0x77}, 10), GROUP_OK);
  const Bytes file = finish();
  EXPECT_EQ(Bytes(file.begin() + 56, file.begin() + 58), word(9));
  EXPECT_EQ(file[72], 0x77);
}

TEST_F(PacketEntryTest, ADataPacketWithoutItsLeadingZerosIsShort) {
  ASSERT_EQ(header(test::header_data("e", 0, 0x0C)), GROUP_OK);
  EXPECT_EQ(data({0x00, 0x00}, 0), GROUP_SHORT_DATA);
}

TEST_F(PacketEntryTest, AShortDataPacketIsFilledWithZerosAndNothingPastItIsRead) {
  ASSERT_EQ(header(test::header_data("x", 40, 0x0C)), GROUP_OK);
  EXPECT_EQ(data({0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xAA, 0xBB}, 40), GROUP_SHORT_DATA);  // 8 bytes where 44 belong
  const Bytes file = finish();
  ASSERT_EQ(file.size(), 55u + 8 + 40 + 2);
  Bytes expected = {0x08, 0xAA, 0xBB};
  expected.resize(40, 0x00);
  EXPECT_EQ(Bytes(file.begin() + 63, file.begin() + 103), expected);
}

// Header packets refused: nothing of them reaches the file or the totals, and
// the data that follows belongs to no entry.
struct RefusalCase {
  const char* label;
  std::function<GroupResult(PacketEntryTest&)> step;
  GroupResult result;
};

class PacketRefusalTest : public PacketEntryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PacketRefusalTest, LeavesFileAndTotalsAlone) {
  ASSERT_EQ(header(test::header_data("x", 10, 0x0C)), GROUP_OK);
  const long size = written();
  const uint16_t sum = checksum, count = bytecount;
  EXPECT_EQ(GetParam().step(*this), GetParam().result);
  EXPECT_EQ(written(), size);
  EXPECT_EQ(checksum, sum);
  EXPECT_EQ(bytecount, count);
  EXPECT_EQ(data(test::data_packet_data(kHello), 10), GROUP_NO_ENTRY);  // not x's data any more
  EXPECT_EQ(written(), size);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, PacketRefusalTest,
    ::testing::Values(
        RefusalCase{"HeaderShorterThanItsFields", [](PacketEntryTest& w) { return w.header({0x0A, 0x00, 0x00, 0x00}); },
                    GROUP_BAD_HEADER},
        RefusalCase{"HeaderShorterThanItsName",
                    [](PacketEntryTest& w) { return w.header({0x0A, 0x00, 0x00, 0x00, 0x0C, 0x05, 'a', 'b'}); },
                    GROUP_BAD_HEADER},
        RefusalCase{"HeaderWithoutBuffer",
                    [](PacketEntryTest& w) {
                      tPacket p{CALC_ID, CMD_VAR, 7, nullptr, 0};
                      return write_entry_header(&p, w.out);
                    },
                    GROUP_BAD_HEADER},
        RefusalCase{"NameOf20BytesCutShort",
                    [](PacketEntryTest& w) { return w.header({0x0A, 0x00, 0x00, 0x00, 0x0C, 20, 'a', 'b'}); },
                    GROUP_NAME_TOO_LONG},
        RefusalCase{"LengthBeyond16Bits",
                    [](PacketEntryTest& w) { return w.header({0x0A, 0x00, 0x01, 0x00, 0x0C, 0x01, 'x'}); },
                    GROUP_VAR_TOO_LONG}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
