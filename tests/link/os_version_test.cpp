// The family's version request: each virtual model's answer read whole, the
// 14 bytes taken apart, and calculators that answer wrongly, damaged, under
// another model's ID or not at all (ESC ends the wait); what each model has
// in the table (only the TI-92 sends its memory as an image).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/backup.h"
#include "link/model.h"
#include "link/os_version.h"
#include "link/packet.h"
#include "link/silent_exchange.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/console.h"
#include "ports/virtual_device.h"
#include "tests/link/recording_listener.h"
#include "tests/link/silent_report.h"
#include "tests/link/transfer_fixture.h"
#include "tests/support/ending.h"
#include "tests/support/lpt1.h"
#include "userint/userint.h"
#include "vcalc/model.h"
#include "vcalc/ti92.h"

namespace {

using base::ErrorKind;
using test::Bytes;
using test::operator+;

class OsVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    clrscr();
    forget_abandoned_exchange();
  }
  void TearDown() override {
    speak_to(CalculatorModel::ti92);
    forget_abandoned_exchange();
    platform::attach_lpt(0, nullptr);
  }
  vcalc::Ti92& plug_in(const vcalc::Model& model) {
    auto device = std::make_unique<ports::VirtualDevice>(model);
    ports::VirtualDevice& calc = *device;
    test::plug_in(std::move(device));
    totaltime = 0;
    abortcode = 0;
    return *calc.ti92();
  }
};

// Each model of the family, as the virtual calculator plays it.
struct FamilyCase {
  const char* key;
  const char* os;
  const char* boot;
  uint16_t hardware_id;
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.key; }

class OsVersionOfEachModelTest : public OsVersionTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(OsVersionOfEachModelTest, TheAnswerIsReadWholeAndTheCalculatorIsReadyAfter) {
  const FamilyCase& c = GetParam();
  vcalc::Ti92& calc = plug_in(*vcalc::model_named(c.key));
  const CalculatorModel model = *model_named(c.key);
  speak_to(model);
  test::RecordingListener heard;
  const OsVersions told = silent_os_versions(heard);
  ASSERT_EQ(test::ending_of(told.end), test::kDone) << test::message_of(told.end);
  EXPECT_EQ(told.os, c.os);
  EXPECT_EQ(told.boot, c.boot);
  EXPECT_FALSE(told.batteries_low);
  EXPECT_EQ(told.hardware_id, c.hardware_id);
  ASSERT_TRUE(told.hardware.has_value());
  EXPECT_EQ(*told.hardware, model) << "the hardware ID tells the model its machine ID shares";
  EXPECT_EQ(calc.counters().versions_sent, 1u);
  EXPECT_EQ(calc.counters().foreign_packets, 0u);
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
  SilentDirectory directory;
  EXPECT_EQ(test::ending_of(silent_list(directory).end), test::kDone);
}

INSTANTIATE_TEST_SUITE_P(Family, OsVersionOfEachModelTest,
                         ::testing::Values(FamilyCase{"ti92p", "2.09", "1.01", 1}, FamilyCase{"v200", "2.09", "1.02", 8},
                                           FamilyCase{"ti89", "2.09", "1.00", 3},
                                           FamilyCase{"ti89t", "3.10", "1.03", 9}),
                         [](const auto& param_info) { return std::string(param_info.param.key); });

// The TI-92's requests for its backup and its version name no variable a
// calculator of the family holds: it refuses them, and sends no image.
TEST_F(OsVersionTest, AFamilyCalculatorRefusesTheTi92sBackupAndVersionRequests) {
  vcalc::Ti92& calc = plug_in(*vcalc::model_named("ti89"));
  speak_to(CalculatorModel::ti89);
  const BackupResult backup = silent_backup();
  EXPECT_EQ(test::ending_of(backup.end), ErrorKind::kRefused) << test::message_of(backup.end);
  EXPECT_TRUE(backup.backup.image.empty());
  const BackupResult version = silent_rom_version();
  EXPECT_EQ(test::ending_of(version.end), ErrorKind::kRefused) << test::message_of(version.end);
  EXPECT_EQ(calc.counters().backups_sent, 0u);
  EXPECT_EQ(calc.counters().versions_sent, 0u);
  EXPECT_EQ(calc.counters().variables_refused, 2u);
  EXPECT_EQ(calc.counters().foreign_packets, 0u);
}

// The mark the family's guide puts before a backup's variables: a header of
// the backup's type, no length, named "main"; acknowledged and cleared to
// send, and the PC's EOT after it acknowledged. Nothing is stored.
TEST_F(OsVersionTest, AFamilyCalculatorTakesTheMarkThatABackupsVariablesFollow) {
  vcalc::Ti92& calc = plug_in(*vcalc::model_named("ti92p"));
  speak_to(CalculatorModel::ti92p);
  const std::vector<vcalc::Variable> before = calc.memory().variables();
  ASSERT_TRUE(silent::send_header(CMD_VAR, 0, 0x1D, "main"));
  silent::Reply reply;
  ASSERT_TRUE(silent::read_ack(reply));
  ASSERT_TRUE(silent::read(reply));
  EXPECT_EQ(reply.command(), CMD_ASKFORDATA);
  ASSERT_TRUE(silent::send_short(CMD_ACK));
  sendeot(0);
  ASSERT_TRUE(silent::read_ack(reply));
  EXPECT_EQ(calc.memory().variables(), before);
  EXPECT_EQ(calc.counters().restores, 0u);
  EXPECT_EQ(calc.counters().variables_refused, 0u);
  SilentDirectory directory;
  EXPECT_EQ(test::ending_of(silent_list(directory).end), test::kDone);
}

// --- The 14 bytes ------------------------------------------------------------

struct DataCase {
  const char* what;
  Bytes data;
  bool told;
  const char* os;
  const char* boot;
  bool low;
  uint16_t hardware_id;
  std::optional<CalculatorModel> hardware;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.what; }

class VersionDataTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(VersionDataTest, TheFieldsAreTakenFromTheirPlaces) {
  const DataCase& c = GetParam();
  const std::optional<OsVersions> told = versions_told(c.data.data(), c.data.size());
  ASSERT_EQ(told.has_value(), c.told);
  if (!told) return;
  EXPECT_EQ(told->os, c.os);
  EXPECT_EQ(told->boot, c.boot);
  EXPECT_EQ(told->batteries_low, c.low);
  EXPECT_EQ(told->hardware_id, c.hardware_id);
  EXPECT_EQ(told->hardware, c.hardware);
}

INSTANTIATE_TEST_SUITE_P(
    Data, VersionDataTest,
    ::testing::Values(
        DataCase{"ATi89", {2, 9, 1, 7, 0, 1, 9, 1, 0, 0, 0, 0, 0, 3}, true, "2.09", "1.07", false, 3,
                 CalculatorModel::ti89},
        DataCase{"AVoyage200LowOnBatteries", {2, 9, 1, 2, 1, 2, 9, 1, 0, 0, 0, 0, 0, 8}, true, "2.09", "1.02", true, 8,
                 CalculatorModel::v200},
        DataCase{"ATitaniumWithTwoDigitMinors", {3, 10, 1, 3, 0, 2, 9, 1, 0, 0, 0, 0, 0, 9}, true, "3.10", "1.03",
                 false, 9, CalculatorModel::ti89t},
        DataCase{"AHardwareIdOfNoModel", {2, 9, 1, 0, 0, 0, 9, 1, 0, 0, 0, 0, 1, 1}, true, "2.09", "1.00", false,
                 0x0101, std::nullopt},
        DataCase{"AHardwareIdOfZero", {2, 9, 1, 0, 0, 0, 9, 1, 0, 0, 0, 0, 0, 0}, true, "2.09", "1.00", false, 0,
                 std::nullopt},
        DataCase{"ThirteenBytes", {2, 9, 1, 0, 0, 0, 9, 1, 0, 0, 0, 0, 3}, false, "", "", false, 0, std::nullopt},
        DataCase{"FifteenBytes", {2, 9, 1, 0, 0, 0, 9, 1, 0, 0, 0, 0, 0, 3, 0}, false, "", "", false, 0,
                 std::nullopt},
        DataCase{"None", {}, false, "", "", false, 0, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// --- Calculators that answer wrongly -----------------------------------------

constexpr uint8_t kTi89 = 0x98;
const Bytes kVersions = {2, 9, 1, 0, 0, 1, 9, 1, 0, 0, 0, 0, 0, 3};

Bytes ti89_short(uint8_t command) { return {kTi89, command, 0, 0}; }

// The PC's bytes before each answer: VER, then CTS, then its ACK.
constexpr std::size_t kAfterRequest = 4;
constexpr std::size_t kAfterClearToSend = 8;

struct AnswerCase {
  const char* what;
  Bytes first;   // after the request
  Bytes second;  // after the PC's CTS
  test::Ending kind;
  const char* says;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

Bytes damaged_versions() {
  Bytes bytes = test::packet_bytes(kTi89, CMD_DATA, kVersions);
  bytes.back() ^= 1;
  return bytes;
}

class VersionAnswerTest : public OsVersionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(VersionAnswerTest, EndsInOneLineAndTheLinkIsLetGoWhenItFailed) {
  const AnswerCase& c = GetParam();
  test::Port port;
  test::FakeCalculator& calc = port.fake();
  speak_to(CalculatorModel::ti89);
  if (!c.first.empty()) calc.reply_after(kAfterRequest, c.first);
  if (!c.second.empty()) calc.reply_after(kAfterClearToSend, c.second);
  const OsVersions told = silent_os_versions();
  ASSERT_EQ(test::ending_of(told.end), c.kind) << test::message_of(told.end);
  EXPECT_EQ(abortcode, 0);
  const std::vector<uint8_t> sent = calc.received();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), (Bytes{0x08, 0x2D, 0x00, 0x00})) << "the guide's request, as is";
  if (c.kind == test::kDone) {
    EXPECT_EQ(told.os, "2.09");
    EXPECT_EQ(sent, (Bytes{0x08, 0x2D, 0, 0, 0x08, 0x09, 0, 0, 0x08, 0x56, 0, 0}));
    return;
  }
  EXPECT_NE(test::message_of(told.end).find(c.says), std::string::npos) << test::message_of(told.end);
  EXPECT_EQ(test::message_of(told.end).find('\n'), std::string::npos);
  EXPECT_TRUE(told.os.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswerTest,
    ::testing::Values(
        AnswerCase{"TheGuidesAnswer", ti89_short(CMD_ACK),
                   ti89_short(CMD_ACK) + test::packet_bytes(kTi89, CMD_DATA, kVersions), test::kDone, ""},
        AnswerCase{"ShortData", ti89_short(CMD_ACK),
                   ti89_short(CMD_ACK) + test::packet_bytes(kTi89, CMD_DATA, Bytes(kVersions.begin(), kVersions.end() - 1)),
                   ErrorKind::kLink, "answered the version request with 13 bytes"},
        AnswerCase{"DamagedData", ti89_short(CMD_ACK), ti89_short(CMD_ACK) + damaged_versions(), ErrorKind::kLink,
                   "arrived damaged"},
        AnswerCase{"ARefusal", test::packet_bytes(kTi89, CMD_SKIP, {0x05, 0, 0, 0, 0}), {}, ErrorKind::kLink,
                   "unexpected answer from the calculator (packet 36)"},
        AnswerCase{"AHeaderWhereTheDataWasDue", ti89_short(CMD_ACK),
                   ti89_short(CMD_ACK) + test::packet_bytes(kTi89, CMD_VAR, {0, 0, 0, 0, 0x1D, 0}), ErrorKind::kLink,
                   "unexpected answer from the calculator (packet 06)"},
        AnswerCase{"AnAnswerUnderAnotherModelsId", Bytes{0x88, CMD_ACK, 0, 0}, {}, ErrorKind::kLink, "TI-92 Plus"},
        // An OS that does not know the request and stays silent: ESC ends the wait.
        AnswerCase{"NoAnswer", {}, {}, ErrorKind::kAborted, "aborted: the link is released"},
        AnswerCase{"NoDataAfterTheAcknowledgement", ti89_short(CMD_ACK), ti89_short(CMD_ACK), ErrorKind::kAborted,
                   "aborted: the link is released"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// --- The table ------------------------------------------------------------------

TEST(ModelDialoguesTest, OnlyTheTi92SendsItsMemoryAsAnImageAndTheFamilyAnswersTheVersionRequest) {
  for (const ModelLinkFacts& facts : link_models()) {
    const bool ti92 = facts.model == CalculatorModel::ti92;
    EXPECT_EQ(facts.memory_image, ti92) << facts.key;
    EXPECT_EQ(facts.version_ask, ti92 ? VersionAsk::backup_header : VersionAsk::version_request) << facts.key;
    EXPECT_EQ(facts.hardware_id == 0, ti92) << facts.key;
    if (!ti92) {
      EXPECT_EQ(model_of_hardware(facts.hardware_id), facts.model) << facts.key;
    }
    // The virtual calculator, written from the calculator's side, agrees.
    const std::optional<vcalc::Model> virtual_model = vcalc::model_named(facts.key);
    ASSERT_TRUE(virtual_model.has_value()) << facts.key;
    EXPECT_EQ(virtual_model->memory_image, facts.memory_image) << facts.key;
    EXPECT_EQ(virtual_model->hardware_id, facts.hardware_id) << facts.key;
  }
  EXPECT_FALSE(model_of_hardware(0).has_value());
}

}  // namespace
