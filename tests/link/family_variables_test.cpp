// The variable headers of each model (link/variable_header.h), and the silent
// fetch and offer of a TI-89/92 Plus family calculator: the family's bytes on
// the wire, the header it answers with read whole or refused in one line,
// PedroM's assembly type on every variable it sends, the model's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/ti_file.h"
#include "link/model.h"
#include "link/packet.h"
#include "link/silent.h"
#include "link/variable_header.h"
#include "link/wire.h"
#include "platform/console.h"
#include "tests/link/recording_listener.h"
#include "tests/link/silent_report.h"
#include "tests/link/transfer_fixture.h"
#include "tests/support/ending.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "userint/userint.h"

namespace {

using report::EventKind;
using test::Bytes;
using test::operator+;

constexpr uint8_t kString = 0x0C;
constexpr uint8_t kProgram = 0x12;
constexpr uint8_t kAssembly = 0x21;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// --- The codec --------------------------------------------------------------------

struct CodecCase {
  const char* what;
  CalculatorModel model;
  VariableHeader header;
  Bytes bytes;  // what encode writes for it
  HeaderEnd end = HeaderEnd::padded;
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.what; }

const std::vector<CodecCase> kCodecCases = {
    // The TI-92's header ends with its name, as it always did.
    {"ATi92Request", CalculatorModel::ti92, {0, 0, "main\\x"}, Bytes{0, 0, 0, 0, 0, 6} + text("main\\x")},
    {"ATi92Offer", CalculatorModel::ti92, {0x1234, kString, "ab"}, Bytes{0x34, 0x12, 0, 0, kString, 2} + text("ab")},
    // The family's ends with one more byte, sent as 0.
    {"ATi89Request", CalculatorModel::ti89, {0, 0, "main\\x"}, Bytes{0, 0, 0, 0, 0, 6} + text("main\\x") + Bytes{0}},
    {"AVoyageOffer", CalculatorModel::v200, {0x01020304, kProgram, "w\\p"},
     Bytes{4, 3, 2, 1, kProgram, 3} + text("w\\p") + Bytes{0}},
    // A listing's request goes without it, as the guide shows it.
    {"ATitaniumListingRequest", CalculatorModel::ti89t, {0x1F000000, 0x1A, ""}, Bytes{0, 0, 0, 0x1F, 0x1A, 0},
     HeaderEnd::standard},
};

class VariableHeaderCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(VariableHeaderCodecTest, EachModelsHeaderIsWrittenAndReadBackAsItsModelLaysItOut) {
  const CodecCase& c = GetParam();
  const ModelLinkFacts& model = link_facts(c.model);
  EXPECT_EQ(encode_variable_header(c.header, model, c.end), c.bytes);
  const base::Result<VariableHeader> read = decode_variable_header(c.bytes, model);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->length, c.header.length);
  EXPECT_EQ(read->type, c.header.type);
  EXPECT_EQ(read->name, c.header.name);
}

INSTANTIATE_TEST_SUITE_P(Headers, VariableHeaderCodecTest, ::testing::ValuesIn(kCodecCases),
                         [](const auto& point) { return std::string(point.param.what); });

struct HostileHeader {
  const char* what;
  CalculatorModel model;
  Bytes bytes;
  std::string refusal;  // empty: read
};

void PrintTo(const HostileHeader& c, std::ostream* os) { *os << c.what; }

const std::vector<HostileHeader> kHostileHeaders = {
    {"FewerBytesThanItsFields", CalculatorModel::ti89, {1, 0, 0, 0, kString},
     "the calculator sent a variable header of 5 bytes, too few for its fields"},
    {"NoDataAtAll", CalculatorModel::ti92p, {}, "the calculator sent a variable header of 0 bytes, too few for its fields"},
    {"ANameLengthPastThePacket", CalculatorModel::ti89, Bytes{10, 0, 0, 0, kString, 9} + text("main\\x"),
     "the calculator's variable header names 9 bytes, its packet holds 6"},
    {"ANameLengthPastAFamilyPacketWithItsByte", CalculatorModel::ti92p,
     Bytes{10, 0, 0, 0, kString, 8} + text("main\\x") + Bytes{0},
     "the calculator's variable header names 8 bytes, its packet holds 7"},
    {"ANameLengthPastATi92Packet", CalculatorModel::ti92, Bytes{10, 0, 0, 0, kString, 7} + text("main\\x"),
     "the calculator's variable header names 7 bytes, its packet holds 6"},
    {"TwoBytesPastAFamilyName", CalculatorModel::ti89, Bytes{10, 0, 0, 0, kString, 1} + text("x") + Bytes{0, 0},
     "the calculator's variable header runs 2 bytes past its name"},
    {"ABytePastATi92Name", CalculatorModel::ti92, Bytes{10, 0, 0, 0, kString, 1} + text("x") + Bytes{0},
     "the calculator's variable header runs 1 bytes past its name"},
    // The family's standard header, without the byte after the name, is read too.
    {"AFamilyHeaderWithoutItsByte", CalculatorModel::ti89, Bytes{10, 0, 0, 0, kString, 1} + text("x"), ""},
};

class HostileHeaderTest : public ::testing::TestWithParam<HostileHeader> {};

TEST_P(HostileHeaderTest, EveryLengthIsCheckedAgainstWhatCame) {
  const HostileHeader& c = GetParam();
  const base::Result<VariableHeader> read = decode_variable_header(c.bytes, link_facts(c.model));
  if (c.refusal.empty()) {
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->name, "x");
    return;
  }
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, base::ErrorKind::kLink);
  EXPECT_EQ(read.error().message, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileHeaderTest, ::testing::ValuesIn(kHostileHeaders),
                         [](const auto& point) { return std::string(point.param.what); });

// --- Fetching "main\hello", a string of 10 bytes, from a family calculator ------------

constexpr uint16_t kHelloLength = 10;

const Bytes& hello() {
  static const Bytes bytes = test::variable(kHelloLength, 0x2D);
  return bytes;
}

// The PC's request for "main\hello" to the family: 4 + 6 + 10 + 1 + 2 bytes,
// then its acknowledgement and clear to send (8), then its acknowledgement (4).
constexpr std::size_t kAfterRequest = 23;
constexpr std::size_t kAfterClearToSend = kAfterRequest + 8;
constexpr std::size_t kAfterData = kAfterClearToSend + 4;

struct FamilyFetch {
  const char* what;
  CalculatorModel model;
  Bytes header;          // the VAR packet's data the calculator answers with
  const char* file;      // the target's extension
  std::string refusal;   // empty: done
  base::ErrorKind kind = base::ErrorKind::kLink;
  bool archived = false;  // as listed: the file written keeps the mark
};

void PrintTo(const FamilyFetch& c, std::ostream* os) { *os << c.what; }

Bytes header_of(uint8_t type, uint16_t length = kHelloLength, const std::string& name = "main\\hello",
                const Bytes& tail = {0}) {
  return Bytes{uint8_t(length), uint8_t(length >> 8), 0, 0, type, uint8_t(name.size())} + text(name) + tail;
}

const std::vector<FamilyFetch> kFamilyFetches = {
    {"AFamilyHeader", CalculatorModel::ti89, header_of(kString), "89s", ""},
    {"AStandardHeaderWithoutTheByte", CalculatorModel::ti92p, header_of(kString, kHelloLength, "main\\hello", {}),
     "9xs", ""},
    {"AVoyageIntoItsGroupFile", CalculatorModel::v200, header_of(kString), "v2g", ""},
    // PedroM sends every variable as an assembly program; the listing's type is kept.
    {"AnAssemblyTypeForAListedStringOfTheSameSize", CalculatorModel::ti89, header_of(kAssembly), "89s", ""},
    {"AnAssemblyTypeOfAnotherSize", CalculatorModel::ti89, header_of(kAssembly, kHelloLength + 2), "89s",
     "main\\hello is listed as a string, the calculator sent an assembly"},
    {"AnotherTypeThanListed", CalculatorModel::ti89, header_of(kProgram), "89s",
     "main\\hello is listed as a string, the calculator sent a program"},
    {"ANameLengthPastThePacket", CalculatorModel::ti89,
     Bytes{kHelloLength, 0, 0, 0, kString, 30} + text("main\\hello"), "89s",
     "the calculator's variable header names 30 bytes, its packet holds 10"},
    {"BytesPastTheName", CalculatorModel::ti89, header_of(kString, kHelloLength, "main\\hello", {0, 0, 0}), "89s",
     "the calculator's variable header runs 3 bytes past its name"},
    // A string means the same on the TI-92: its file takes it.
    {"IntoATi92File", CalculatorModel::ti89, header_of(kString), "92s", ""},
    // The listing's archived mark goes into the file, which has a place for it.
    {"AnArchivedVariable", CalculatorModel::ti89t, header_of(kString), "89s", "", base::ErrorKind::kLink, true},
    {"AnArchivedVariableIntoAGroupFile", CalculatorModel::ti92p, header_of(kString), "9xg", "",
     base::ErrorKind::kLink, true},
};

class FamilyFetchTest : public ::testing::TestWithParam<FamilyFetch> {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    clrscr();
    forget_abandoned_exchange();
    speak_to(GetParam().model);
    listed.folders = {"main"};
    listed.variables = {{"main", "hello", kString, kHelloLength}};
    listed.variables[0].archived = GetParam().archived;
  }
  void TearDown() override {
    speak_to(CalculatorModel::ti92);
    forget_abandoned_exchange();
  }

  test::TempDir dir;
  test::Port port;
  SilentDirectory listed;
  test::RecordingListener heard;
};

TEST_P(FamilyFetchTest, TheFamilysRequestGoesAndItsAnswerIsReadWholeOrRefusedInOneLine) {
  const FamilyFetch& c = GetParam();
  const uint8_t calc = spoken_to().calc_id;
  test::FakeCalculator& fake = port.fake();
  fake.reply_after(kAfterRequest, Bytes{calc, CMD_ACK, 0, 0} + test::packet_bytes(calc, CMD_VAR, c.header));
  fake.reply_after(kAfterClearToSend, Bytes{calc, CMD_ACK, 0, 0} +
                                          test::packet_bytes(calc, CMD_DATA, test::data_packet_data(hello())));
  fake.reply_after(kAfterData, Bytes{calc, CMD_EOT, 0, 0});
  const std::string target = dir.file(std::string("hello.") + c.file);

  const SilentResult result = silent_get({"hello"}, target.c_str(), "", heard, &listed);

  const Bytes request = Bytes{0x08, CMD_REQ} +
                        test::word(17) + Bytes{0, 0, 0, 0, 0, 10} + text("main\\hello") + Bytes{0};
  ASSERT_GE(fake.received().size(), request.size() + 2);
  EXPECT_EQ(Bytes(fake.received().begin(), fake.received().begin() + std::ptrdiff_t(request.size())), request);
  if (!c.refusal.empty()) {
    EXPECT_EQ(test::ending_of(result.end), c.kind);
    EXPECT_EQ(test::message_of(result.end), c.refusal);
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{}) << "a file, or a part of one, was left";
    return;
  }
  ASSERT_EQ(test::ending_of(result.end), test::kDone) << test::message_of(result.end);
  files::TiFile file;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::read_ti_file(test::file_bytes(target), file, problems)) << problems.front();
  ASSERT_EQ(file.variables.size(), 1u);
  EXPECT_EQ(file.variables[0].type, kString);
  EXPECT_EQ(file.variables[0].bytes, hello());
  EXPECT_EQ(file.variables[0].name, "hello");
  EXPECT_EQ(file.variables[0].attribute, c.archived ? files::kAttributeArchived : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, FamilyFetchTest, ::testing::ValuesIn(kFamilyFetches),
                         [](const auto& point) { return std::string(point.param.what); });

// The TI-92 keeps its rule: a header of another type than listed is refused,
// the assembly program's too.
TEST(Ti92FetchTest, AnAssemblyTypeForAListedStringIsStillRefused) {
  window(1, 1, 80, 25);
  clrscr();
  forget_abandoned_exchange();
  test::TempDir dir;
  test::Port port;
  SilentDirectory listed;
  listed.variables = {{"main", "hello", kString, kHelloLength}};
  test::FakeCalculator& fake = port.fake();
  fake.reply_after(22, test::calc_short(CMD_ACK) +
                           test::calc_packet(CMD_VAR, header_of(kAssembly, kHelloLength, "main\\hello", {})));
  const std::string target = dir.file("hello.92s");
  const SilentResult result = silent_get({"hello"}, target.c_str(), "", report::nobody(), &listed);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kLink);
  EXPECT_EQ(test::message_of(result.end), "main\\hello is listed as a string, the calculator sent an assembly");
  forget_abandoned_exchange();
}

}  // namespace
