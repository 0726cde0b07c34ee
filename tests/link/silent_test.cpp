// The silent dialogues against the in-process virtual TI-92: the directory,
// fetching named variables into a group file exactly as a receive lays them
// out, and sending with the overwrite rule and the free memory checked first;
// what each reports as it goes, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/groupfile.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/control.h"
#include "tests/support/ending.h"
#include "tests/support/string_variable.h"
#include "userint/userint.h"
#include "tests/link/silent_report.h"
#include "tests/link/transfer_fixture.h"
#include "vcalc/memory.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"
#include "vcalc/variable.h"

namespace {

using report::EventKind;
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
    return silent_get(names, target().c_str(), description.c_str(), heard);
  }
  SilentResult put(const std::string& file, bool force) { return silent_put(file.c_str(), force, heard); }
  static const vcalc::Variable& sample(const std::string& path) {
    static const vcalc::Memory samples = vcalc::sample_memory();
    const vcalc::Variable* v = samples.find(path);
    EXPECT_NE(v, nullptr) << path;
    return *v;
  }

  test::TempDir dir;
  test::Port port;
  ports::VirtualDevice& device = port.virtual_ti92();
  test::RecordingListener heard;
};

// --- The directory ------------------------------------------------------------

TEST_F(SilentTest, AnEmptyMemoryListsTheMainFolderAloneAndAllOfItsRoomFree) {
  ti92().memory().clear();
  SilentDirectory directory;
  directory.variables.push_back({"stale", "x", 0, 1});

  EXPECT_EQ(test::ending_of(silent_list(directory, heard).end), test::kDone);

  EXPECT_EQ(directory.folders, (std::vector<std::string>{"main"}));
  EXPECT_TRUE(directory.variables.empty());
  EXPECT_EQ(directory.free_bytes, vcalc::Memory::kCapacity);
  EXPECT_EQ(ti92().counters().directories_sent, 1u);
  EXPECT_EQ(abortcode, 0);
  EXPECT_TRUE(heard.events().empty());
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
}

TEST_F(SilentTest, TheSampleMemoryListsEveryVariableInItsFolderWithItsTypeAndSize) {
  const vcalc::Memory& memory = ti92().memory();
  SilentDirectory directory;

  ASSERT_EQ(test::ending_of(silent_list(directory).end), test::kDone);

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
  EXPECT_EQ(test::ending_of(silent_list(again).end), test::kDone);
  EXPECT_EQ(again.variables.size(), directory.variables.size());
  // Found by its path, or in the current folder by its name alone.
  ASSERT_NE(directory.find("work\\todo"), nullptr);
  EXPECT_EQ(directory.find("work\\todo")->name, "todo");
  ASSERT_NE(directory.find("hello"), nullptr);
  EXPECT_EQ(directory.find("hello"), directory.find("main\\hello"));
  EXPECT_EQ(directory.find("todo"), nullptr);
}

// A real TI-92 puts a status into the length field of some acknowledgements:
// four bytes all the same, never the head of data to come. Here one more
// acknowledgement, with a status, comes ahead of the one to the request.
TEST_F(SilentTest, AnAcknowledgementWithAStatusInItsLengthIsFourBytes) {
  ti92().faults().injections = {{vcalc::Moment::kBeforeAnswer, {0x89, 0x56, 0x03, 0x00}}};
  SilentDirectory directory;
  EXPECT_EQ(test::ending_of(silent_list(directory).end), test::kDone);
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
  std::vector<std::string> paths;
  std::vector<EventKind> kinds;
  uint64_t bytes = 0;
  for (const std::string& path : GetParam().held) {
    expected.push_back(sample(path));
    paths.push_back(silent_path(expected.back().path()));
    kinds.insert(kinds.end(), {EventKind::variable_announced, EventKind::variable_received});
    bytes += expected.back().length();
  }

  const SilentResult result = get(GetParam().asked);
  ASSERT_EQ(test::ending_of(result.end), test::kDone) << test::message_of(result.end);

  EXPECT_EQ(test::file_bytes(target()), image_of(expected));
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"FETCHED.92@"});
  EXPECT_EQ(result.offered, expected.size());
  EXPECT_EQ(result.variables, expected.size());
  EXPECT_EQ(result.bytes, bytes);
  EXPECT_EQ(test::message_of(result.end), "");
  EXPECT_EQ(heard.kinds(), kinds);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_received), paths);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const report::Event& announced = heard.events()[2 * i];
    EXPECT_EQ(announced.variable.type, expected[i].type) << paths[i];
    EXPECT_EQ(announced.variable.bytes, expected[i].length()) << paths[i];
  }
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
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
  ASSERT_EQ(test::ending_of(silent_get({"hello"}, target().c_str(), text.c_str()).end), test::kDone);
  const Bytes bytes = test::file_bytes(target());
  ASSERT_GE(bytes.size(), std::size_t(11 + 42));
  EXPECT_EQ(std::string(bytes.begin() + 11, bytes.begin() + 11 + 42), text + std::string(42 - text.size(), ' '));
}

TEST_F(SilentTest, AMissingNameFailsNamingItAndLeavesTheOldFileAsItWas) {
  const Bytes old = {'o', 'l', 'd'};
  test::write_file(target(), old);

  const SilentResult result = get({"hello", "nothere"});
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kRefused);

  EXPECT_EQ(test::file_bytes(target()), old);
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"FETCHED.92@"});
  EXPECT_EQ(test::message_of(result.end), "no variable main\\nothere on the calculator");
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_missing), std::vector<std::string>{"main\\nothere"});
  EXPECT_EQ(heard.kinds().back(), EventKind::variable_missing);
  EXPECT_EQ(result.offered, 2u);
  EXPECT_EQ(result.variables, 1u);  // hello came, but no file holds it
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
  // The calculator is ready for the next dialogue.
  EXPECT_EQ(test::ending_of(get({"hello"}).end), test::kDone);
  EXPECT_EQ(test::file_bytes(target()), image_of({sample("hello")}));
}

TEST_F(SilentTest, AVariableInAnotherFolderIsNotFoundByItsNameAlone) {
  EXPECT_EQ(test::ending_of(get({"todo"}).end), base::ErrorKind::kRefused);
  EXPECT_TRUE(test::names_in(dir.path()).empty());
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_missing), std::vector<std::string>{"main\\todo"});
}

TEST_F(SilentTest, AVariableTheCalculatorRefusesLeavesNoFile) {
  ti92().faults().refuse_names = {"poly"};
  EXPECT_EQ(test::ending_of(get({"hello", "poly"}).end), base::ErrorKind::kRefused);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_missing), std::vector<std::string>{"main\\poly"});
  EXPECT_TRUE(test::names_in(dir.path()).empty());
}

TEST_F(SilentTest, DamagedDataFromTheCalculatorFailsNamingItAndLeavesNoFile) {
  ti92().faults().flip = vcalc::FaultPlan::Flip{6, 0x10};

  const SilentResult result = get({"hello"});
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kLink);

  EXPECT_TRUE(test::names_in(dir.path()).empty());
  EXPECT_EQ(test::paths_told(heard, EventKind::checksum_error), std::vector<std::string>{"main\\hello"});
  EXPECT_EQ(test::message_of(result.end), "main\\hello arrived damaged (checksum error)");
  EXPECT_EQ(result.variables, 0u);
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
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
  ports::VirtualDevice calculator_;
  bool bar_seen_ = false;
};

TEST_F(SilentTest, TheProgressBarShowsWhileDataMovesAndGoesAwayAfter) {
  auto device_watched = std::make_unique<BarWatch>();
  BarWatch& watch = *device_watched;
  platform::attach_lpt(0, std::move(device_watched));
  ASSERT_EQ(test::ending_of(get({"demo"}).end), test::kDone);
  EXPECT_TRUE(watch.bar_seen());
  EXPECT_NE(test::char_at(1, 25), uint8_t(BLOCK));
}

// The data bytes of a fetch's packets: the request and the header, each
// naming the variable, and its data.
uint64_t fetch_bytes(const vcalc::Variable& v) { return 2 * (6 + silent_path(v.path()).size()) + 4 + v.length(); }

TEST_F(SilentTest, WithTheDirectoryListedAFetchsProgressEndsAtTheTotalItKnewFromTheStart) {
  SilentDirectory directory;
  ASSERT_EQ(test::ending_of(silent_list(directory).end), test::kDone);
  const uint64_t total = fetch_bytes(sample("hello")) + fetch_bytes(sample("work\\todo"));

  const SilentResult fetched = silent_get({"hello", "work\\todo"}, target().c_str(), "", heard, &directory);
  ASSERT_EQ(test::ending_of(fetched.end), test::kDone);

  ASSERT_FALSE(heard.progress_calls().empty());
  uint64_t done = 0;
  for (const test::RecordingListener::Progress& p : heard.progress_calls()) {
    EXPECT_EQ(p.total, total);
    EXPECT_GE(p.done, done);
    done = p.done;
  }
  EXPECT_EQ(heard.last_progress(), (test::RecordingListener::Progress{total, total}));
}

TEST_F(SilentTest, WithoutTheDirectoryAFetchsProgressHasNoTotal) {
  ASSERT_EQ(test::ending_of(get({"hello"}).end), test::kDone);
  EXPECT_EQ(heard.last_progress(), (test::RecordingListener::Progress{fetch_bytes(sample("hello")), 0}));
}

// --- Sending --------------------------------------------------------------------

TEST_F(SilentTest, ANewVariableArrivesInItsFolder) {
  vcalc::Variable note = string_variable("work\\note", "NEW");
  const std::string file = group_file_of({string_variable("fresh", "ONE"), note});

  const SilentResult result = put(file, false);
  ASSERT_EQ(test::ending_of(result.end), test::kDone) << test::message_of(result.end);

  const vcalc::Variable* fresh = ti92().memory().find("fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->bytes, string_variable("fresh", "ONE").bytes);
  const vcalc::Variable* stored = ti92().memory().find("work\\note");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->folder, "work");
  EXPECT_EQ(stored->name, "note");
  EXPECT_EQ(stored->bytes, note.bytes);
  EXPECT_EQ(result.offered, 2u);
  EXPECT_EQ(result.variables, 2u);
  EXPECT_EQ(result.bytes, fresh->length() + note.length());
  EXPECT_EQ(heard.kinds(), (std::vector<EventKind>{EventKind::variable_announced, EventKind::variable_sent,
                                                   EventKind::variable_announced, EventKind::variable_sent}));
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_sent), (std::vector<std::string>{"main\\fresh", "work\\note"}));
  EXPECT_EQ(heard.events().back().variable.bytes, note.length());
  EXPECT_EQ(heard.events().back().variable.type, vcalc::type::kString);
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
}

// The directory is counted on its own, without a total; then the headers and
// the data count from zero to the total the file gives.
TEST_F(SilentTest, ASendsProgressEndsAtTheTotalOfItsFile) {
  const vcalc::Variable one = string_variable("fresh", "ONE");
  const vcalc::Variable two = string_variable("work\\note", std::string(300, 'x'));
  const uint64_t total = (6 + 5 + 4 + one.length()) + (6 + 9 + 4 + two.length());

  ASSERT_EQ(test::ending_of(put(group_file_of({one, two}), false).end), test::kDone);

  const std::vector<test::RecordingListener::Progress>& calls = heard.progress_calls();
  const auto sending = std::find_if(calls.begin(), calls.end(), [](const auto& p) { return p.total != 0; });
  ASSERT_NE(sending, calls.begin()) << "the directory was not counted";
  ASSERT_NE(sending, calls.end());
  EXPECT_LT(sending->done, total);
  for (auto p = sending; p != calls.end(); ++p) EXPECT_EQ(p->total, total);
  EXPECT_EQ(heard.last_progress(), (test::RecordingListener::Progress{total, total}));
}

TEST_F(SilentTest, AnExistingVariableIsNotReplacedWithoutForceAndNothingOfTheSendMoves) {
  const std::vector<vcalc::Variable> before = ti92().memory().variables();
  // The first is new: it must not arrive either, the send being refused as a whole.
  const std::string file = group_file_of({string_variable("fresh", "ONE"), string_variable("main\\hello", "BYE")});

  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kRefused);

  EXPECT_EQ(ti92().memory().variables(), before);
  EXPECT_EQ(ti92().counters().variables_refused, 0u);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_exists), std::vector<std::string>{"main\\hello"});
  EXPECT_EQ(test::times_told(heard, EventKind::variable_announced), 0);
  EXPECT_EQ(test::message_of(result.end), "main\\hello is already on the calculator: not replaced without force");
  EXPECT_EQ(result.offered, 2u);
  EXPECT_EQ(result.variables, 0u);
}

TEST_F(SilentTest, EveryVariableAlreadyThereIsNamed) {
  const std::string file = group_file_of({string_variable("hello", "BYE"), string_variable("fresh", "ONE"),
                                          string_variable("work\\todo", "SLEEP")});
  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kRefused);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_exists),
            (std::vector<std::string>{"main\\hello", "work\\todo"}));
  EXPECT_EQ(test::message_of(result.end),
            "main\\hello, work\\todo are already on the calculator: not replaced without force");
}

TEST_F(SilentTest, WithForceAnExistingVariableIsReplacedInItsPlace) {
  const std::string file = group_file_of({string_variable("hello", "BYE")});

  ASSERT_EQ(test::ending_of(put(file, true).end), test::kDone);

  ASSERT_EQ(ti92().memory().variables().front().name, "hello");
  EXPECT_EQ(ti92().memory().variables().front().bytes, string_variable("hello", "BYE").bytes);
  EXPECT_EQ(ti92().memory().variables().size(), vcalc::sample_variables().size());
  EXPECT_EQ(test::times_told(heard, EventKind::variable_exists), 0);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_sent), std::vector<std::string>{"main\\hello"});
}

TEST_F(SilentTest, ASendTheFreeMemoryCannotHoldIsRefusedBeforeAnyOfItMoves) {
  vcalc::Memory small(200);
  ASSERT_TRUE(small.store(sample("hello")));
  device.calculator().emplace_behaviour<vcalc::Ti92>(small);
  const std::string file = group_file_of({string_variable("big", std::string(300, 'x'))});

  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kRefused);

  EXPECT_EQ(ti92().memory().variables().size(), 1u);
  EXPECT_EQ(ti92().counters().variables_refused, 0u);
  EXPECT_EQ(test::message_of(result.end), "not enough free memory on the calculator: 305 bytes needed, 174 free");
  EXPECT_EQ(heard.kinds(), std::vector<EventKind>{EventKind::no_room});
}

TEST_F(SilentTest, AVariableTheCalculatorRefusesEndsTheSendNamingIt) {
  ti92().faults().refuse_names = {"fresh"};
  const std::string file = group_file_of({string_variable("ok", "ONE"), string_variable("fresh", "TWO"),
                                          string_variable("later", "THREE")});

  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kRefused);

  EXPECT_EQ(ti92().memory().find("fresh"), nullptr);
  EXPECT_EQ(ti92().memory().find("later"), nullptr);
  EXPECT_NE(ti92().memory().find("ok"), nullptr);
  EXPECT_EQ(test::paths_told(heard, EventKind::variable_refused), std::vector<std::string>{"main\\fresh"});
  EXPECT_EQ(heard.kinds().back(), EventKind::variable_refused);
  EXPECT_EQ(test::message_of(result.end), "main\\fresh refused by the calculator (its memory is full)");
  // What went before the refusal stays on the calculator.
  EXPECT_EQ(result.offered, 3u);
  EXPECT_EQ(result.variables, 1u);
  EXPECT_EQ(result.bytes, string_variable("ok", "ONE").length());
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
  SilentDirectory directory;
  EXPECT_EQ(test::ending_of(silent_list(directory).end), test::kDone);
}

TEST_F(SilentTest, AChecksumErrorTheCalculatorReportsEndsTheSendNamingIt) {
  ti92().faults().checksum_error_on_data = true;
  const std::string file = group_file_of({string_variable("fresh", "ONE")});

  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kLink);

  EXPECT_EQ(ti92().memory().find("fresh"), nullptr);
  EXPECT_EQ(test::paths_told(heard, EventKind::checksum_error), std::vector<std::string>{"main\\fresh"});
  EXPECT_EQ(test::message_of(result.end), "the calculator received main\\fresh damaged (checksum error)");
  EXPECT_EQ(result.variables, 0u);
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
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

  const SilentResult result = put(file, false);
  EXPECT_EQ(test::ending_of(result.end), test::kDone) << test::message_of(result.end);

  EXPECT_EQ(ti92().memory().find("past"), nullptr);
  EXPECT_EQ(result.offered, 0u);
  const report::Event skipped = test::first_told(heard, EventKind::variable_skipped);
  EXPECT_EQ(skipped.detail, "entry runs past the file's byte count");
  EXPECT_EQ(test::times_told(heard, EventKind::variable_announced), 0);
}

TEST_F(SilentTest, AFileThatCannotBeOpenedFailsBeforeTheLinkIsUsed) {
  const SilentResult result = put(dir.file("NONE.92@"), false);
  EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kSystem);
  EXPECT_EQ(test::message_of(result.end), "cannot be opened");
  EXPECT_EQ(heard.kinds(), std::vector<EventKind>{EventKind::file_failed});
  EXPECT_EQ(ti92().counters().directories_sent, 0u);
}

}  // namespace
