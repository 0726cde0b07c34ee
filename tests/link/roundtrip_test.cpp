// Receive and send against the virtual TI-92: what it holds goes into a group
// file exactly as the format lays it out, and comes back from that file
// unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/getvar.h"
#include "app/sendvar.h"
#include "link/wire.h"
#include "tests/link/transfer_fixture.h"
#include "vcalc/memory.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"
#include "vcalc/variable.h"

namespace {

using test::Bytes;

class RoundTripTest : public ::testing::Test {
 protected:
  vcalc::Ti92& ti92() {
    vcalc::Ti92* calc = device.ti92();
    EXPECT_NE(calc, nullptr);
    return *calc;
  }
  std::string path() const { return dir.file("SAMPLES.92@"); }

  int receive() {
    std::string name = path();
    std::string description = test::description();
    test::KeyWaits keys({" "});
    int result = getvar(name.data(), description.data());
    EXPECT_TRUE(keys.finished());
    EXPECT_EQ(test::occurrences(keys.last_screen(), "Done. Press a key to continue..."), 1) << keys.last_screen();
    return result;
  }
  int send() {
    std::string name = path();
    test::KeyWaits keys({" ", " "});
    int result = sendvar(name.data());
    EXPECT_TRUE(keys.finished());
    EXPECT_EQ(test::occurrences(keys.last_screen(), "Done. Press a key to continue..."), 1) << keys.last_screen();
    EXPECT_EQ(test::occurrences(keys.last_screen(), "rejected"), 0) << keys.last_screen();
    return result;
  }
  static Bytes image_of(const std::vector<vcalc::Variable>& variables) {
    test::GroupImage image(test::description());
    for (const vcalc::Variable& v : variables) image.variable(v);
    return image.bytes();
  }

  test::TempDir dir;
  test::Port port;
  ports::VirtualDevice& device = port.virtual_ti92();
};

TEST_F(RoundTripTest, TheSamplesGiveTheFileTheFormatDescribes) {
  const std::vector<vcalc::Variable> samples = ti92().memory().variables();
  ASSERT_FALSE(samples.empty());

  EXPECT_EQ(receive(), 0);

  EXPECT_EQ(abortcode, 0);
  EXPECT_EQ(test::file_bytes(path()), image_of(samples));
  EXPECT_EQ(ti92().counters().sendings, 1u);
}

TEST_F(RoundTripTest, TheSamplesComeBackFromTheFileUnchanged) {
  const std::vector<vcalc::Variable> samples = ti92().memory().variables();
  ASSERT_EQ(receive(), 0);
  ti92().memory().clear();

  EXPECT_EQ(send(), 0);

  EXPECT_EQ(abortcode, 0);
  EXPECT_EQ(ti92().memory().variables(), samples);
  EXPECT_EQ(ti92().counters().checksum_errors, 0u);
}

TEST_F(RoundTripTest, AVariableTheCalculatorRefusesIsLeftOutAndTheRestArrive) {
  std::vector<vcalc::Variable> samples = ti92().memory().variables();
  ASSERT_GE(samples.size(), 3u);
  ASSERT_EQ(receive(), 0);
  ti92().memory().clear();
  const std::string refused = samples[1].name;
  ti92().faults().refuse_names = {refused};

  std::string name = path();
  test::KeyWaits keys({" ", " "});
  EXPECT_EQ(sendvar(name.data()), 0);

  samples.erase(samples.begin() + 1);
  EXPECT_EQ(ti92().memory().variables(), samples);
  EXPECT_EQ(ti92().counters().variables_refused, 1u);
  EXPECT_EQ(abortcode, 0);
  const std::string done = keys.last_screen();
  EXPECT_EQ(test::occurrences(done, "    \xAD Variable rejected !"), 1) << done;
  EXPECT_EQ(test::occurrences(done, "  sending \"" + refused + "\""), 1) << done;
  EXPECT_EQ(test::occurrences(done, "Done. Press a key to continue..."), 1) << done;
}

// Lengths around the places where the high byte of L and that of the size
// word L - 2 part.
class RoundTripLengthTest : public RoundTripTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTripLengthTest, AVariableOfThisLengthSurvivesByteForByte) {
  const auto length = std::size_t(GetParam());
  std::vector<uint8_t> content;
  for (std::size_t i = 0; i + 3 < length; ++i) content.push_back(uint8_t(0x20 + i % 90));
  content.push_back(vcalc::tag::kString);
  vcalc::Memory memory;
  ASSERT_TRUE(memory.store(vcalc::make_variable("long", vcalc::type::kString, content)));
  const std::vector<uint8_t> ok = {0x00, 'O', 'K', 0x00, vcalc::tag::kString};
  ASSERT_TRUE(memory.store(vcalc::make_variable("after", vcalc::type::kString, ok)));
  const std::vector<vcalc::Variable> variables = memory.variables();
  ASSERT_EQ(variables[0].length(), length);
  device.calculator().emplace_behaviour<vcalc::Ti92>(memory);

  ASSERT_EQ(receive(), 0);
  EXPECT_EQ(test::file_bytes(path()), image_of(variables));
  ti92().memory().clear();
  EXPECT_EQ(send(), 0);

  EXPECT_EQ(ti92().memory().variables(), variables);
  EXPECT_EQ(ti92().counters().checksum_errors, 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RoundTripLengthTest, ::testing::Values(255, 256, 257, 258, 512));

}  // namespace
