// The silent dialogues against the in-process virtual TI-92: the directory,
// fetching named variables into a group file exactly as a receive lays them
// out, and sending with the overwrite rule and the free memory checked first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/groupfile.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "tests/support/string_variable.h"
#include "userint/userint.h"
#include "tests/link/transfer_fixture.h"
#include "vcalc/memory.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"
#include "vcalc/variable.h"

namespace {

using test::Bytes;

using test::string_variable;

class SilentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window(1, 1, 80, 25);
    clrscr();
    forget_abandoned_exchange();
  }

  vcalc::Ti92& ti92() { return *device.ti92(); }
  std::string target() const { return dir.file("FETCHED.92@"); }

  // A group file of `variables` as a receive writes it, to send from.
  std::string group_file_of(const std::vector<vcalc::Variable>& variables) {
    const std::string name = dir.file("SEND.92@");
    test::write_file(name, image_of(variables));
    return name;
  }
  static Bytes image_of(const std::vector<vcalc::Variable>& variables) {
    test::GroupImage image(test::description());
    for (const vcalc::Variable& v : variables) image.variable(v);
    return image.bytes();
  }
  SilentResult get(const std::vector<std::string>& names) {
    const std::string description = test::description();
    return silent_get(names, target().c_str(), description.c_str());
  }
  static const vcalc::Variable& sample(const std::string& path) {
    static const vcalc::Memory samples = vcalc::sample_memory();
    const vcalc::Variable* v = samples.find(path);
    EXPECT_NE(v, nullptr) << path;
    return *v;
  }

  test::TempDir dir;
  test::Port port;
  platform::lpt::VirtualDevice& device = port.virtual_ti92();
};

// --- The directory ------------------------------------------------------------

TEST_F(SilentTest, AnEmptyMemoryListsTheMainFolderAloneAndAllOfItsRoomFree) {
  ti92().memory().clear();
  SilentDirectory directory;
  directory.variables.push_back({"stale", "x", 0, 1});

  EXPECT_EQ(silent_list(directory), SILENT_OK);

  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main"}));
  EXPECT_TRUE(directory.variables.empty());
  EXPECT_EQ(directory.free_bytes, vcalc::Memory::kCapacity);
  EXPECT_EQ(ti92().counters().directories_sent, 1u);
  EXPECT_EQ(abortcode, 0);
}

TEST_F(SilentTest, TheSampleMemoryListsEveryVariableInItsFolderWithItsTypeAndSize) {
  const vcalc::Memory& memory = ti92().memory();
  SilentDirectory directory;

  ASSERT_EQ(silent_list(directory), SILENT_OK);

  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main", "work"}));
  EXPECT_EQ(directory.free_bytes, memory.free_bytes());
  ASSERT_EQ(directory.variables.size(), memory.variables().size());
  for (std::size_t i = 0; i < directory.variables.size(); ++i) {
    const SilentVariable& listed = directory.variables[i];
    const vcalc::Variable& held = memory.variables()[i];
    EXPECT_EQ(listed.folder, held.folder) << held.name;
    EXPECT_EQ(listed.name, held.name);
    EXPECT_EQ(listed.type, held.type) << held.name;
    EXPECT_EQ(listed.size, held.length()) << held.name;
  }
  // The listing leaves the calculator ready for the next dialogue.
  SilentDirectory again;
  EXPECT_EQ(silent_list(again), SILENT_OK);
  EXPECT_EQ(again.variables.size(), directory.variables.size());
}

// A real TI-92 puts a status into the length field of some acknowledgements:
// four bytes all the same, never the head of data to come. Here one more
// acknowledgement, with a status, comes ahead of the one to the request.
TEST_F(SilentTest, AnAcknowledgementWithAStatusInItsLengthIsFourBytes) {
  ti92().faults().injections = {{vcalc::Moment::kBeforeAnswer, {0x89, 0x56, 0x03, 0x00}}};
  SilentDirectory directory;
  EXPECT_EQ(silent_list(directory), SILENT_OK);
  EXPECT_EQ(directory.variables.size(), ti92().memory().variables().size());
  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main", "work"}));
}

// --- Fetching -------------------------------------------------------------------

struct FetchCase {
  std::string what;
  std::vector<std::string> asked;
  std::vector<std::string> held;  // the variables the file must hold, in that order
};

void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.what; }

class SilentFetchTest : public SilentTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(SilentFetchTest, TheFileHoldsTheVariablesByteForByteAsAReceiveWritesThem) {
  std::vector<vcalc::Variable> expected;
  for (const std::string& path : GetParam().held) expected.push_back(sample(path));

  ASSERT_EQ(get(GetParam().asked), SILENT_OK) << test::screen_text();

  EXPECT_EQ(test::file_bytes(target()), image_of(expected));
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"FETCHED.92@"});
  EXPECT_TRUE(test::screen_contains("Fetched")) << test::screen_text();
  EXPECT_EQ(abortcode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SilentNames, SilentFetchTest,
    ::testing::Values(FetchCase{"OneInTheCurrentFolder", {"hello"}, {"hello"}},
                      FetchCase{"OneNamedWithItsFolder", {"main\\demo"}, {"demo"}},
                      FetchCase{"OneInTheSecondFolder", {"work\\todo"}, {"work\\todo"}},
                      FetchCase{"SeveralFromBothFolders", {"poly", "work\\todo", "main\\smiley"},
                                {"poly", "work\\todo", "smiley"}}),
    [](const auto& param_info) { return param_info.param.what; });

TEST_F(SilentTest, AShortDescriptionIsPaddedWithBlanksAndNeverReadPast) {
  const std::string text = "short";  // the 42 bytes of the header would run past it
  ASSERT_EQ(silent_get({"hello"}, target().c_str(), text.c_str()), SILENT_OK) << test::screen_text();
  const Bytes bytes = test::file_bytes(target());
  ASSERT_GE(bytes.size(), std::size_t(11 + 42));
  EXPECT_EQ(std::string(bytes.begin() + 11, bytes.begin() + 11 + 42), text + std::string(42 - text.size(), ' '));
}

TEST_F(SilentTest, AMissingNameFailsInOneLineAndLeavesTheOldFileAsItWas) {
  const Bytes old = {'o', 'l', 'd'};
  test::write_file(target(), old);

  EXPECT_EQ(get({"hello", "nothere"}), SILENT_MISSING);

  EXPECT_EQ(test::file_bytes(target()), old);
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"FETCHED.92@"});
  EXPECT_EQ(test::occurrences(test::screen_text(), "    No variable \"main\\nothere\" on the calculator"), 1)
      << test::screen_text();
  // The calculator is ready for the next dialogue.
  EXPECT_EQ(get({"hello"}), SILENT_OK);
  EXPECT_EQ(test::file_bytes(target()), image_of({sample("hello")}));
}

TEST_F(SilentTest, AVariableInAnotherFolderIsNotFoundByItsNameAlone) {
  EXPECT_EQ(get({"todo"}), SILENT_MISSING);
  EXPECT_TRUE(test::names_in(dir.path()).empty());
}

TEST_F(SilentTest, AVariableTheCalculatorRefusesLeavesNoFile) {
  ti92().faults().refuse_names = {"poly"};
  EXPECT_EQ(get({"hello", "poly"}), SILENT_MISSING);
  EXPECT_TRUE(test::names_in(dir.path()).empty());
}

TEST_F(SilentTest, DamagedDataFromTheCalculatorFailsInOneLineAndLeavesNoFile) {
  ti92().faults().flip = vcalc::FaultPlan::Flip{6, 0x10};

  EXPECT_EQ(get({"hello"}), SILENT_CHECKSUM_ERROR);

  EXPECT_TRUE(test::names_in(dir.path()).empty());
  EXPECT_EQ(test::occurrences(test::screen_text(), "    Checksum error in \"main\\hello\""), 1) << test::screen_text();
}

// Looks at the bottom row at every status read while the calculator answers.
class BarWatch final : public platform::lpt::Device {
 public:
  void write_data(uint8_t value) override { calculator_.write_data(value); }
  uint8_t read_status() override {
    if (test::char_at(1, 25) == uint8_t(BLOCK)) bar_seen_ = true;
    return calculator_.read_status();
  }
  std::string name() const override { return "virtual, the bar watched"; }
  bool bar_seen() const { return bar_seen_; }

 private:
  platform::lpt::VirtualDevice calculator_;
  bool bar_seen_ = false;
};

TEST_F(SilentTest, TheProgressBarShowsWhileDataMovesAndGoesAwayAfter) {
  auto device_watched = std::make_unique<BarWatch>();
  BarWatch& watch = *device_watched;
  platform::attach_lpt(0, std::move(device_watched));
  ASSERT_EQ(get({"demo"}), SILENT_OK);
  EXPECT_TRUE(watch.bar_seen());
  EXPECT_NE(test::char_at(1, 25), uint8_t(BLOCK));
}

// --- Sending --------------------------------------------------------------------

TEST_F(SilentTest, ANewVariableArrivesInItsFolder) {
  vcalc::Variable note = string_variable("work\\note", "NEW");
  const std::string file = group_file_of({string_variable("fresh", "ONE"), note});

  ASSERT_EQ(silent_put(file.c_str(), false), SILENT_OK) << test::screen_text();

  const vcalc::Variable* fresh = ti92().memory().find("fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->bytes, string_variable("fresh", "ONE").bytes);
  const vcalc::Variable* stored = ti92().memory().find("work\\note");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->folder, "work");
  EXPECT_EQ(stored->name, "note");
  EXPECT_EQ(stored->bytes, note.bytes);
  EXPECT_TRUE(test::screen_contains("Sent 2 variables from")) << test::screen_text();
}

TEST_F(SilentTest, AnExistingVariableIsNotReplacedWithoutForceAndNothingOfTheSendMoves) {
  const std::vector<vcalc::Variable> before = ti92().memory().variables();
  // The first is new: it must not arrive either, the send being refused as a whole.
  const std::string file = group_file_of({string_variable("fresh", "ONE"), string_variable("main\\hello", "BYE")});

  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_EXISTS);

  EXPECT_EQ(ti92().memory().variables(), before);
  EXPECT_EQ(ti92().counters().variables_refused, 0u);
  EXPECT_EQ(test::occurrences(test::screen_text(),
                              "    \"main\\hello\" is already on the calculator: not replaced without force"),
            1)
      << test::screen_text();
}

TEST_F(SilentTest, WithForceAnExistingVariableIsReplacedInItsPlace) {
  const std::string file = group_file_of({string_variable("hello", "BYE")});

  ASSERT_EQ(silent_put(file.c_str(), true), SILENT_OK) << test::screen_text();

  ASSERT_EQ(ti92().memory().variables().front().name, "hello");
  EXPECT_EQ(ti92().memory().variables().front().bytes, string_variable("hello", "BYE").bytes);
  EXPECT_EQ(ti92().memory().variables().size(), vcalc::sample_variables().size());
}

TEST_F(SilentTest, ASendTheFreeMemoryCannotHoldIsRefusedBeforeAnyOfItMoves) {
  vcalc::Memory small(200);
  ASSERT_TRUE(small.store(sample("hello")));
  device.calculator().emplace_behaviour<vcalc::Ti92>(small);
  const std::string file = group_file_of({string_variable("big", std::string(300, 'x'))});

  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_NO_ROOM);

  EXPECT_EQ(ti92().memory().variables().size(), 1u);
  EXPECT_EQ(ti92().counters().variables_refused, 0u);
  EXPECT_TRUE(test::screen_contains("    Not enough free memory on the calculator: 305 bytes needed, 174 free")) << test::screen_text();
}

TEST_F(SilentTest, AVariableTheCalculatorRefusesEndsTheSendInOneLine) {
  ti92().faults().refuse_names = {"fresh"};
  const std::string file = group_file_of({string_variable("fresh", "ONE")});

  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_REFUSED);

  EXPECT_EQ(ti92().memory().find("fresh"), nullptr);
  EXPECT_EQ(test::occurrences(test::screen_text(), "    The calculator refused \"fresh\""), 1) << test::screen_text();
  SilentDirectory directory;
  EXPECT_EQ(silent_list(directory), SILENT_OK);
}

TEST_F(SilentTest, AChecksumErrorTheCalculatorReportsEndsTheSendInOneLine) {
  ti92().faults().checksum_error_on_data = true;
  const std::string file = group_file_of({string_variable("fresh", "ONE")});

  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_CHECKSUM_ERROR);

  EXPECT_EQ(ti92().memory().find("fresh"), nullptr);
  EXPECT_EQ(test::occurrences(test::screen_text(), "    Checksum error in \"fresh\""), 1) << test::screen_text();
}

// A skipped entry longer than the byte count has left ends the walk: what
// lies past the count is never sent.
TEST_F(SilentTest, NothingPastTheByteCountOfTheFileIsSent) {
  test::GroupImage image(test::description());
  image.header(std::string(20, 'n'), vcalc::type::kString, 100).data(Bytes(100, 0x41));
  image.variable(string_variable("past", "NO"));
  Bytes bytes = image.bytes();
  bytes[GROUP_BYTECOUNT_OFFSET] = 30;  // less than the first entry's 128 bytes
  bytes[GROUP_BYTECOUNT_OFFSET + 1] = 0;
  const std::string file = dir.file("SHORT.92@");
  test::write_file(file, bytes);

  EXPECT_EQ(silent_put(file.c_str(), false), SILENT_OK) << test::screen_text();

  EXPECT_EQ(ti92().memory().find("past"), nullptr);
}

TEST_F(SilentTest, AFileThatCannotBeOpenedFailsBeforeTheLinkIsUsed) {
  EXPECT_EQ(silent_put(dir.file("NONE.92@").c_str(), false), SILENT_FILE_FAILED);
  EXPECT_EQ(ti92().counters().directories_sent, 0u);
}

}  // namespace
