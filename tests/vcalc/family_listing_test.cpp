// The virtual calculator of each model of the TI-89/92 Plus family answering
// the family's directory listing, packet by packet, as the protocol guide
// shows it: its folders first, then a folder's entries led by the folder
// itself, the attribute of each variable, and a Voyage 200's longer entries.
// The TI-92's request for its listing gets no listing from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ports/virtual_device.h"
#include "tests/support/pc_handshake.h"
#include "tests/support/pc_packets.h"
#include "vcalc/model.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes from_pc(uint8_t command, const Bytes& data = {}) {
  Bytes bytes{0x08, command, uint8_t(data.size()), uint8_t(data.size() >> 8)};
  if (data.empty()) return bytes;
  const uint16_t sum = lpt_test::sum16(data);
  return bytes + data + Bytes{uint8_t(sum), uint8_t(sum >> 8)};
}

// The PC's requests: the folders, and the contents of a folder.
Bytes request(uint8_t filter, const std::string& folder) {
  Bytes data{0, 0, 0, filter, 0x1A, uint8_t(folder.size())};
  data.insert(data.end(), folder.begin(), folder.end());
  return from_pc(0xA2, data);
}

// An entry of `size` bytes: name, type, attribute, the 32-bit field low byte first, zeros.
Bytes entry(const std::string& name, uint8_t type, uint8_t attribute, uint32_t field, std::size_t size) {
  Bytes bytes;
  for (std::size_t i = 0; i < 8; ++i) bytes.push_back(i < name.size() ? uint8_t(name[i]) : 0);
  bytes = bytes + Bytes{type, attribute, uint8_t(field), uint8_t(field >> 8), uint8_t(field >> 16), uint8_t(field >> 24)};
  bytes.resize(size, 0);
  return bytes;
}
// A folder's entry: the count of its variables high byte first, as the guide's example shows it.
Bytes folder(const std::string& name, uint8_t count, std::size_t size) {
  return entry(name, 0x1F, 0, uint32_t{count} << 24, size);
}

struct FamilyCase {
  const char* model;
  uint8_t calc_machine;
  std::size_t entry_bytes;
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.model; }

class FamilyListingTest : public ::testing::TestWithParam<FamilyCase> {
 protected:
  FamilyListingTest() : device(*vcalc::model_named(GetParam().model)) {
    vcalc::Memory& memory = device.ti92()->memory();
    memory.clear();
    std::vector<vcalc::Variable> samples = vcalc::sample_variables(*vcalc::model_named(GetParam().model));
    hello = samples.front();
    keep = samples.back();
    locked = hello;
    locked.name = "locked";
    locked.attribute = vcalc::attribute::kLocked;
    EXPECT_TRUE(memory.store(hello));
    EXPECT_TRUE(memory.store(locked));
    EXPECT_TRUE(memory.store(keep));
  }

  Bytes from_calc(uint8_t command, const Bytes& data = {}) {
    Bytes bytes{GetParam().calc_machine, command, uint8_t(data.size()), uint8_t(data.size() >> 8)};
    if (data.empty()) return bytes;
    const uint16_t sum = lpt_test::sum16(data);
    return bytes + data + Bytes{uint8_t(sum), uint8_t(sum >> 8)};
  }

  // One request's listing: its header, then `entries` in one data packet, then EOT.
  void expect_listing(const Bytes& asked, const Bytes& entries) {
    ASSERT_TRUE(link.send(asked));
    ASSERT_TRUE(link.receive_exactly(from_calc(0x56)));
    const Bytes header{uint8_t(entries.size()), uint8_t(entries.size() >> 8), 0, 0x0E, 0x1A, 4, 'm', 'a', 'i', 'n', 3};
    ASSERT_TRUE(link.receive_exactly(from_calc(0x06, header))) << "the listing's header";
    ASSERT_TRUE(link.send(from_pc(0x56) + from_pc(0x09)));
    ASSERT_TRUE(link.receive_exactly(from_calc(0x56)));
    ASSERT_TRUE(link.receive_exactly(from_calc(0x15, Bytes{0, 0, 0, 0} + entries))) << "the entries";
    ASSERT_TRUE(link.send(from_pc(0x56)));
    ASSERT_TRUE(link.receive_exactly(from_calc(0x92)));
    ASSERT_TRUE(link.send(from_pc(0x56)));
  }

  ports::VirtualDevice device;
  lpt_test::PcHandshake pc{device};
  lpt_test::PcPackets link{pc};
  vcalc::Variable hello, locked, keep;
};

TEST_P(FamilyListingTest, TheFoldersThenEachFoldersEntriesWithTheirAttributes) {
  const std::size_t size = GetParam().entry_bytes;
  ASSERT_EQ(keep.folder, "tools");
  ASSERT_EQ(keep.attribute, vcalc::attribute::kArchived);

  expect_listing(request(0x1F, ""), folder("main", 2, size) + folder("tools", 1, size));
  expect_listing(request(0x1B, "main"), folder("main", 2, size) + entry("hello", hello.type, 0x00, 10, size) +
                                            entry("locked", hello.type, 0x01, 10, size));
  expect_listing(request(0x1B, "tools"),
                 folder("tools", 1, size) + entry("keep", keep.type, 0x03, uint32_t(keep.length()), size));
  // A folder it does not have: the header, and no entry.
  expect_listing(request(0x1B, "none"), {});
  EXPECT_EQ(device.ti92()->counters().directories_sent, 4u);
}

TEST_P(FamilyListingTest, TheTi92sRequestForItsListingIsAVariableWithoutANameAndRefused) {
  ASSERT_TRUE(link.send(from_pc(0xA2, Bytes{0, 0, 0, 0, 0x19, 0})));
  ASSERT_TRUE(link.receive_exactly(from_calc(0x56)));
  const auto answer = link.receive_packet();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->command, 0x36) << "not refused as a variable it does not have";
  EXPECT_EQ(device.ti92()->counters().directories_sent, 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, FamilyListingTest,
                         ::testing::Values(FamilyCase{"ti92p", 0x88, 14}, FamilyCase{"v200", 0x88, 22},
                                           FamilyCase{"ti89", 0x98, 14}, FamilyCase{"ti89t", 0x98, 14}),
                         [](const auto& point) { return std::string(point.param.model); });

}  // namespace
