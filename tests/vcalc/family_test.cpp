// The virtual calculator as each model of the TI-89/92 Plus family, packet by
// packet from the PC's side: the family's variable headers (one byte after
// the name) taken and sent, each model's types, and the variables it will
// not replace.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ports/virtual_device.h"
#include "tests/support/pc_handshake.h"
#include "tests/support/pc_packets.h"
#include "tests/support/string_variable.h"
#include "vcalc/model.h"
#include "vcalc/ti92.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kRts = 0xC9;
constexpr uint8_t kReq = 0xA2;
constexpr uint8_t kString = 0x0C;
constexpr uint8_t kAssembly = 0x21;

// A packet to `model`, written here from the PC's side.
Bytes to_model(const vcalc::Model& model, uint8_t command, const Bytes& data = {}) {
  Bytes bytes{model.pc_machine, command, uint8_t(data.size()), uint8_t(data.size() >> 8)};
  if (data.empty()) return bytes;
  bytes.insert(bytes.end(), data.begin(), data.end());
  const uint16_t sum = lpt_test::sum16(data);
  bytes.push_back(uint8_t(sum));
  bytes.push_back(uint8_t(sum >> 8));
  return bytes;
}

Bytes from_model(const vcalc::Model& model, uint8_t command) { return {model.calc_machine, command, 0, 0}; }

// A header: L, type, the name's length, the name, then `tail`.
Bytes header(uint32_t length, uint8_t type, const std::string& name, const Bytes& tail) {
  Bytes data{uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24), type,
             uint8_t(name.size())};
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), tail.begin(), tail.end());
  return data;
}

Bytes data_of(const Bytes& variable) {
  Bytes data(4, 0);
  data.insert(data.end(), variable.begin(), variable.end());
  return data;
}

class FamilyCalculator {
 public:
  explicit FamilyCalculator(const char* key) : model(*vcalc::model_named(key)), device(model) {}

  vcalc::Ti92& calc() { return *device.ti92(); }

  // The PC offers a variable: true when the calculator asks for its data and takes it.
  bool offered_and_taken(const Bytes& offer, const Bytes& variable) {
    return link.send(to_model(model, kRts, offer)) && link.receive_exactly(from_model(model, 0x56)) &&
           link.receive_exactly(from_model(model, 0x09)) && link.send(to_model(model, 0x56)) &&
           link.send(to_model(model, 0x15, data_of(variable))) && link.receive_exactly(from_model(model, 0x56));
  }

  vcalc::Model model;
  ports::VirtualDevice device;
  lpt_test::PcHandshake pc{device};
  lpt_test::PcPackets link{pc};
};

class FamilyModelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FamilyModelTest, AnOfferWithTheFamilysHeaderIsStoredAndAnAssemblyProgramToo) {
  FamilyCalculator family(GetParam());
  const Bytes word = test::string_bytes("WORLD");
  ASSERT_TRUE(family.offered_and_taken(header(uint32_t(word.size()), kString, "main\\abc", {0}), word));
  const Bytes program{0x00, 0x03, 0x4E, 0x75, 0xF3};
  ASSERT_TRUE(family.offered_and_taken(header(uint32_t(program.size()), kAssembly, "main\\prog", {0}), program));
  const vcalc::Variable* stored = family.calc().memory().find("abc");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->bytes, word);
  ASSERT_NE(family.calc().memory().find("prog"), nullptr);
  EXPECT_EQ(family.calc().memory().find("prog")->type, kAssembly);
}

TEST_P(FamilyModelTest, ARequestedVariableComesWithTheFamilysHeader) {
  FamilyCalculator family(GetParam());
  const vcalc::Variable hello = *family.calc().memory().find("hello");
  ASSERT_TRUE(family.link.send(to_model(family.model, kReq, header(0, 0, "main\\hello", {0}))));
  ASSERT_TRUE(family.link.receive_exactly(from_model(family.model, 0x56)));
  const auto var = family.link.receive_packet();
  ASSERT_TRUE(var);
  EXPECT_EQ(var->machine, family.model.calc_machine);
  EXPECT_EQ(var->command, 0x06);
  EXPECT_EQ(var->data, header(uint32_t(hello.bytes.size()), hello.type, "main\\hello", {0}));
  EXPECT_EQ(var->checksum, lpt_test::sum16(var->data));
}

INSTANTIATE_TEST_SUITE_P(Models, FamilyModelTest, ::testing::Values("ti92p", "v200", "ti89", "ti89t"));

struct Refusal {
  const char* what;
  const char* model;
  Bytes offer;
  void (*prepare)(vcalc::Ti92&) = nullptr;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }

void archive_abc(vcalc::Ti92& calc) {
  vcalc::Variable v = vcalc::make_variable("abc", kString, {0x00, 'A', 0x00, 0x2D});
  v.attribute = vcalc::attribute::kArchived;
  ASSERT_TRUE(calc.memory().store(v));
}
void lock_abc(vcalc::Ti92& calc) {
  vcalc::Variable v = vcalc::make_variable("abc", kString, {0x00, 'A', 0x00, 0x2D});
  v.attribute = vcalc::attribute::kLocked;
  ASSERT_TRUE(calc.memory().store(v));
}

// "main\abc" whose length byte counts one more than the packet holds.
Bytes name_length_past_the_packet() {
  Bytes offer = header(5, kString, "main\\abc", {});
  offer[5] = uint8_t(offer[5] + 1);
  return offer;
}

const std::vector<Refusal> kRefusals = {
    {"AnAssemblyProgramOnATi92", "ti92", header(5, kAssembly, "prog", {})},
    {"ATypeNoModelHolds", "ti89", header(5, 0x55, "main\\odd", {0})},
    {"BytesPastTheFamilysByte", "ti92p", header(5, kString, "main\\abc", {0, 0})},
    {"ANameLengthPastThePacket", "v200", name_length_past_the_packet()},
    {"ReplacingAnArchivedVariable", "ti89", header(5, kString, "main\\abc", {0}), archive_abc},
    {"ReplacingALockedVariable", "ti89t", header(5, kString, "main\\abc", {0}), lock_abc},
};

class FamilyRefusesTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(FamilyRefusesTest, AcknowledgesTheHeaderThenSkipsAsARealOneDoes) {
  const Refusal& c = GetParam();
  FamilyCalculator calc(c.model);
  if (c.prepare) c.prepare(calc.calc());
  const Bytes& offer = c.offer;
  const std::size_t stored_before = calc.calc().counters().variables_stored;
  ASSERT_TRUE(calc.link.send(to_model(calc.model, kRts, offer)));
  ASSERT_TRUE(calc.link.receive_exactly(from_model(calc.model, 0x56)));
  const auto skip = calc.link.receive_packet();
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->command, 0x36);
  EXPECT_EQ(skip->machine, calc.model.calc_machine);
  EXPECT_EQ(calc.calc().counters().variables_refused, 1u);
  EXPECT_EQ(calc.calc().counters().variables_stored, stored_before);
}

INSTANTIATE_TEST_SUITE_P(Reasons, FamilyRefusesTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& point) { return std::string(point.param.what); });

}  // namespace
