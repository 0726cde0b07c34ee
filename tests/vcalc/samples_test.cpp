#include "vcalc/samples.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(Samples, HelloIsTheStringOfHelloWithItsSizeWord) {
  const vcalc::Variable hello = vcalc::sample_variables().front();
  EXPECT_EQ(hello.name, "hello");
  EXPECT_EQ(hello.type, 0x0C);
  EXPECT_EQ(hello.bytes, (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x2D}));
}

TEST(Samples, AreWellFormedAndEndInTheTagOfTheirType) {
  const std::map<uint8_t, uint8_t> tag_of_type = {{0x04, 0xD9}, {0x06, 0xD9}, {0x0B, 0xE0}, {0x0C, 0x2D},
                                                  {0x10, 0xDF}, {0x12, 0xDC}, {0x13, 0xDC}};
  std::set<uint8_t> types;
  std::set<std::string> names;
  std::size_t longest = 0;
  for (const vcalc::Variable& v : vcalc::sample_variables()) {
    EXPECT_TRUE(v.well_formed()) << v.name;
    EXPECT_LE(v.name.size(), 8u) << v.name;
    const auto tag = tag_of_type.find(v.type);
    if (tag != tag_of_type.end()) {
      EXPECT_EQ(v.bytes.back(), tag->second) << v.name;
    }
    types.insert(v.type);
    names.insert(v.name);
    longest = std::max(longest, v.length());
  }
  EXPECT_GE(types.size(), 5u);
  EXPECT_EQ(names.size(), vcalc::sample_variables().size());
  EXPECT_GE(longest, 4096u) << "one of them several kilobytes";
}

TEST(Samples, HoldAVariableInASecondFolder) {
  const vcalc::Memory memory = vcalc::sample_memory();
  ASSERT_EQ(memory.folders(), (std::vector<std::string>{"main", "work"}));
  const vcalc::Variable* todo = memory.find("work\\todo");
  ASSERT_NE(todo, nullptr);
  EXPECT_TRUE(todo->well_formed());
  EXPECT_EQ(memory.find("todo"), nullptr);
}

TEST(Samples, FillTheMemoryInOrderAndLeaveMostOfItFree) {
  const vcalc::Memory memory = vcalc::sample_memory();
  EXPECT_EQ(memory.variables(), vcalc::sample_variables());
  EXPECT_GT(memory.free_bytes(), 60'000u);
  EXPECT_LT(memory.free_bytes(), 72'000u);
}

}  // namespace
