// The maker's files through a real send to the virtual TI-92, and a variable
// received from it back out as the maker's file, byte for byte.
#include <gtest/gtest.h>

#include "files/group_conversion.h"
#include "app/getvar.h"
#include "app/sendvar.h"
#include "tests/files/ti_fixtures.h"
#include "tests/link/transfer_fixture.h"
#include "vcalc/ti92.h"

namespace {

using ti_fixtures::read_fixture;

class SendMakerFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ti92().memory().clear(); }

  vcalc::Ti92& ti92() { return *device.ti92(); }

  std::string place(const std::string& fixture_name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir.file(fixture_name);
    test::write_file(path, bytes);
    return path;
  }
  // The screen when the send ended.
  std::string send(std::string path, int expected = 0) {
    test::KeyWaits keys({" ", " "});
    EXPECT_EQ(sendvar(path.data()), expected);
    if (expected == 0) {
      EXPECT_TRUE(keys.finished());
    }
    return keys.last_screen();
  }

  test::TempDir dir;
  test::Port port;
  ports::VirtualDevice& device = port.virtual_ti92();
};

vcalc::Variable as_calculator_holds(const files::TiVariable& v, const std::string& name,
                                    const std::string& folder = vcalc::kMainFolder) {
  return vcalc::Variable{name, v.type, v.bytes, folder};
}

TEST_F(SendMakerFileTest, AProgramFileReachesTheCalculatorsMemoryByteForByte) {
  const std::string screen = send(place("prog1.92p", read_fixture("prog1.92p")));
  EXPECT_EQ(test::occurrences(screen, "sending \"prog1\""), 1) << screen;
  const auto singles = ti_fixtures::single_fixtures();
  const auto& fixture = singles[9];
  ASSERT_EQ(std::string(fixture.file), "prog1.92p");
  EXPECT_EQ(ti92().memory().variables(),
            std::vector<vcalc::Variable>{as_calculator_holds(fixture.variable, "prog1")});
  EXPECT_EQ(ti92().counters().checksum_errors, 0u);
}

TEST_F(SendMakerFileTest, AGroupOfTheMakerArrivesWithItsFolders) {
  send(place("twofold.92g", read_fixture("twofold.92g")));
  const std::vector<files::TiVariable> sent = ti_fixtures::twofold_variables();
  EXPECT_EQ(ti92().memory().variables(),
            (std::vector<vcalc::Variable>{as_calculator_holds(sent[0], "prog1"), as_calculator_holds(sent[1], "str1"),
                                          as_calculator_holds(sent[2], "lst1", "work")}));
}

TEST_F(SendMakerFileTest, ADamagedEntryIsReportedAndTheOthersAreSent) {
  std::vector<uint8_t> bytes = read_fixture("twofold.92g");
  bytes[92] = 0xF0;  // str1's data offset, past the end
  bytes[93] = 0x7F;
  const std::string screen = send(place("damaged.92g", bytes));
  EXPECT_EQ(test::occurrences(screen, "variable \"str1\": data offset 32752 lies outside"), 1) << screen;
  ASSERT_EQ(ti92().memory().variables().size(), 2u);
  EXPECT_EQ(ti92().memory().variables()[1].path(), "work\\lst1");
}

TEST_F(SendMakerFileTest, AReceivedProgramComesOutAsTheProgramFileByteForByte) {
  send(place("prog1.92p", read_fixture("prog1.92p")));
  ASSERT_EQ(ti92().memory().variables().size(), 1u);

  std::string name = dir.file("GOT.92@");
  std::string description = "a 92p file";
  description.resize(GROUP_DESCRIPTION_LENGTH, ' ');
  test::KeyWaits keys({" "});
  ASSERT_EQ(getvar(name.data(), description.data()), 0);

  files::GroupContents group;
  std::vector<std::string> problems;
  ASSERT_TRUE(files::read_group_file(test::file_bytes(name), group, problems));
  EXPECT_TRUE(problems.empty());
  std::vector<std::string> refused;
  const files::TiFile file = files::group_to_ti(group, group.description, files::kDefaultFolder, refused);
  ASSERT_EQ(file.variables.size(), 1u);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(files::write_ti_single(file.variables[0], file.comment, out, error)) << error;
  EXPECT_EQ(out, read_fixture("prog1.92p"));
}

}  // namespace
