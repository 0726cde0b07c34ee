// The silent dialogues over libticables2's virtual link, against the virtual
// TI-92 at its other end: the same directory, the same fetched files byte for
// byte and the same stored variables as over the in-process two-wire link;
// and, with calcwire-vcalc --vti 2 itself at the far end, a fetch broken off
// in the middle by ESC or by a broken link, followed by a clean one.
// The link is System V shared memory with fixed keys: ctest runs this binary
// in an IPC namespace of its own (unshare -i), one case a process.
#include <string>
#include <vector>

#include "link/silent.h"
#include "tests/faults/vti_fixtures.h"
#include "tests/link/silent_report.h"
#include "tests/support/ending.h"
#include "tests/support/key_waits.h"

namespace faults {
namespace {

// What a directory says, in a form that compares and prints.
std::vector<std::string> entries_of(const SilentDirectory& directory) {
  std::vector<std::string> entries{"free " + std::to_string(directory.free_bytes)};
  for (const std::string& folder : directory.folders) entries.push_back("folder " + folder);
  for (const SilentVariable& v : directory.variables) {
    entries.push_back(v.path() + " type " + std::to_string(v.type) + " size " + std::to_string(v.size));
  }
  return entries;
}

// What a memory holds, in its order: each variable's path and bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> contents_of(const vcalc::Memory& memory) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> contents;
  for (const vcalc::Variable& v : memory.variables()) contents.emplace_back(v.path(), v.bytes);
  return contents;
}

std::vector<std::string> every_path() {
  std::vector<std::string> paths;
  const vcalc::Memory samples = all_samples();
  for (const vcalc::Variable& v : samples.variables()) paths.push_back(v.path());
  return paths;
}

class VtiSilentTest : public VtiLinkTest {
 protected:
  test::Ending list(SilentDirectory& directory) { return test::ending_of(silent_list(directory).end); }
  test::Ending get(const std::vector<std::string>& names, const std::string& file) {
    return test::ending_of(silent_get(names, file.c_str(), "vti silent").end);
  }
  // A group file of every sample, fetched silently over two wires.
  std::string samples_file() {
    plug_in_two_wire(all_samples());
    EXPECT_EQ(get(every_path(), "SAMPLES.92@"), test::kDone);
    return "SAMPLES.92@";
  }
};

TEST_F(VtiSilentTest, TheDirectoryIsTheSameAsOverTwoWires) {
  plug_in_two_wire(all_samples());
  SilentDirectory over_wire;
  ASSERT_EQ(list(over_wire), test::kDone);
  plug_in_vti(all_samples());
  SilentDirectory over_vti;
  ASSERT_EQ(list(over_vti), test::kDone);
  ASSERT_GT(over_wire.variables.size(), 1u);
  EXPECT_EQ(entries_of(over_vti), entries_of(over_wire));
  // Asked again on the same link, the calculator says the same.
  SilentDirectory again;
  ASSERT_EQ(list(again), test::kDone);
  EXPECT_EQ(entries_of(again), entries_of(over_wire));
}

// Fetches of one variable, of one in a folder of its own, and of all of them,
// one after another on the same link.
TEST_F(VtiSilentTest, FetchedFilesAreTheSameByteForByteAsOverTwoWires) {
  const std::vector<std::vector<std::string>> fetches = {{"hello"}, {"work\\todo"}, {"mat", "main\\demo"}, every_path()};
  plug_in_two_wire(all_samples());
  for (std::size_t i = 0; i < fetches.size(); ++i) {
    ASSERT_EQ(get(fetches[i], "WIRE" + std::to_string(i) + ".92@"), test::kDone);
  }
  plug_in_vti(all_samples());
  for (std::size_t i = 0; i < fetches.size(); ++i) {
    const std::string name = std::to_string(i) + ".92@";
    ASSERT_EQ(get(fetches[i], "VTI" + name), test::kDone);
    EXPECT_FALSE(test::file_bytes("WIRE" + name).empty());
    EXPECT_EQ(test::file_bytes("VTI" + name), test::file_bytes("WIRE" + name)) << fetches[i].front();
  }
}

TEST_F(VtiSilentTest, AMissingNameFailsAsOverTwoWiresAndLeavesNoFile) {
  plug_in_two_wire(all_samples());
  ASSERT_EQ(get({"hello", "nosuch"}, "WIRE.92@"), base::ErrorKind::kRefused);
  plug_in_vti(all_samples());
  EXPECT_EQ(get({"hello", "nosuch"}, "VTI.92@"), base::ErrorKind::kRefused);
  EXPECT_FALSE(fs::exists("VTI.92@"));
  // The link is fine for the next dialogue.
  EXPECT_EQ(get({"hello"}, "VTI.92@"), test::kDone);
}

// A send into a memory, with or without force: what the calculator holds
// after it, and what the send said.
struct PutCase {
  std::string what;
  bool samples_there;  // the memory holds every sample already, each changed
  bool force;
  test::Ending result;
};
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.what; }

vcalc::Memory starting_memory(const PutCase& c) {
  if (!c.samples_there) return vcalc::Memory{};
  vcalc::Memory memory;
  for (vcalc::Variable v : vcalc::sample_variables()) {
    // The same name and type, other content: a replacement shows.
    v.bytes.insert(v.bytes.end() - 1, uint8_t(0x00));
    v.bytes[1] = uint8_t(v.bytes.size() - 2);
    v.bytes[0] = uint8_t((v.bytes.size() - 2) >> 8);
    memory.store(std::move(v));
  }
  return memory;
}

class VtiPutTest : public VtiSilentTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(VtiPutTest, TheCalculatorHoldsTheSameVariablesAsOverTwoWires) {
  const std::string file = samples_file();
  vcalc::Ti92* wire_calc = plug_in_two_wire(starting_memory(GetParam()));
  const SilentResult wire_result = silent_put(file.c_str(), GetParam().force);
  ASSERT_EQ(test::ending_of(wire_result.end), GetParam().result);
  const auto over_wire = contents_of(wire_calc->memory());
  plug_in_vti(starting_memory(GetParam()));
  const SilentResult vti_result = silent_put(file.c_str(), GetParam().force);
  EXPECT_EQ(test::ending_of(vti_result.end), GetParam().result);
  EXPECT_EQ(test::message_of(vti_result.end), test::message_of(wire_result.end));
  calc->switch_off();
  ASSERT_FALSE(over_wire.empty());
  EXPECT_EQ(contents_of(calc->ti92().memory()), over_wire);
}

INSTANTIATE_TEST_SUITE_P(Memories, VtiPutTest,
                         ::testing::Values(PutCase{"IntoAnEmptyMemory", false, false, test::kDone},
                                           PutCase{"OverTheSameNamesRefused", true, false, base::ErrorKind::kRefused},
                                           PutCase{"OverTheSameNamesWithForce", true, true, test::kDone}),
                         [](const auto& point) { return point.param.what; });

// A fetch of "main\hello" moves: the PC's request 22 bytes, the calculator's
// ACK 4 and header 22, the PC's ACK and CTS 8, the calculator's ACK 4 and
// data 20, the PC's ACK 4.
struct FetchStrike {
  std::string what;
  uint64_t byte;
  WatchedByteCable::Hand hand;
};
void PrintTo(const FetchStrike& s, std::ostream* os) { *os << s.what; }

class VtiFetchStrikeTest : public VtiLinkTest, public ::testing::WithParamInterface<FetchStrike> {};

TEST_P(VtiFetchStrikeTest, NothingIsLeftAndAFetchAfterItRunsClean) {
  plug_in_process();
  ASSERT_EQ(test::ending_of(silent_get({"hello"}, "CLEAN.92@", "vti silent").end), test::kDone);
  const std::vector<uint8_t> clean = test::file_bytes("CLEAN.92@");
  ASSERT_FALSE(clean.empty());
  Cls();
  link->arm(GetParam().byte, GetParam().hand);
  test::RecordingListener heard;
  const SilentResult result = silent_get({"hello"}, "ABORTED.92@", "vti silent", heard);
  EXPECT_TRUE(link->struck()) << "the fetch ended before the chosen byte";
  if (GetParam().hand == WatchedByteCable::Hand::kBreak) {
    EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kLink);
    EXPECT_EQ(test::message_of(result.end), "link lost: vti:1: the cable went away");
    EXPECT_EQ(test::first_told(heard, report::EventKind::link_lost).detail, "vti:1: the cable went away");
    EXPECT_EQ(test::times_told(heard, report::EventKind::aborted), 0);
  } else {
    EXPECT_EQ(test::ending_of(result.end), base::ErrorKind::kAborted);
    EXPECT_EQ(test::message_of(result.end), "aborted: the link is released");
    EXPECT_EQ(test::times_told(heard, report::EventKind::aborted), 1);
    EXPECT_EQ(test::times_told(heard, report::EventKind::link_lost), 0);
  }
  EXPECT_TRUE(test::nothing_printed()) << test::screen_text();
  EXPECT_EQ(platform::headless::pending_keys(), 0u) << "the ESC was not taken";
  EXPECT_FALSE(fs::exists("ABORTED.92@"));
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".calcwire-part-"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(test::ending_of(silent_get({"hello"}, "AGAIN.92@", "vti silent").end), test::kDone);
  EXPECT_EQ(test::file_bytes("AGAIN.92@"), clean);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, VtiFetchStrikeTest,
    ::testing::Values(FetchStrike{"EscInTheRequest", 5, WatchedByteCable::Hand::kEsc},
                      FetchStrike{"EscInTheHeader", 22 + 4 + 9, WatchedByteCable::Hand::kEsc},
                      FetchStrike{"EscInThePcsCts", 22 + 4 + 22 + 6, WatchedByteCable::Hand::kEsc},
                      FetchStrike{"EscInTheData", 22 + 4 + 22 + 8 + 4 + 10, WatchedByteCable::Hand::kEsc},
                      FetchStrike{"EscInThePcsLastAck", 22 + 4 + 22 + 8 + 4 + 20 + 2, WatchedByteCable::Hand::kEsc},
                      FetchStrike{"BrokenInTheData", 22 + 4 + 22 + 8 + 4 + 12, WatchedByteCable::Hand::kBreak}),
    [](const auto& point) { return point.param.what; });

}  // namespace
}  // namespace faults
