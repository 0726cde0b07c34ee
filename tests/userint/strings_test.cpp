// string keeps at most 255 characters in a buffer of its own; dstring holds a
// buffer of exactly its text's size, or none.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "userint/userint.h"

namespace {

const std::string kLong300(300, 'q');
const std::string kFirst255(255, 'q');

std::string TextOf(const string& s) { return std::string(static_cast<char*>(s)); }

TEST(StringTest, EveryEmptyStringPointsAtAZeroByte) {
  string plain;
  string from_empty_text("");
  string from_zero_char('\0');
  for (const string* s : {&plain, &from_empty_text, &from_zero_char}) {
    ASSERT_NE(static_cast<char*>(*s), nullptr);
    EXPECT_EQ(static_cast<char*>(*s)[0], 0);
  }
}

struct StoreCase {
  const char* name;
  std::function<string()> store;  // stores some 300-character text into a string
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StringTruncationTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StringTruncationTest, KeepsTheFirst255Characters) {
  string s = GetParam().store();
  EXPECT_EQ(TextOf(s), kFirst255);
}

const std::string kHead200(200, 'q');
const std::string kTail100(100, 'q');

INSTANTIATE_TEST_SUITE_P(
    EveryWayToStoreText, StringTruncationTest,
    ::testing::Values(
        StoreCase{"Constructor", [] { return string(kLong300.c_str()); }},
        StoreCase{"AssignText", [] {
                    string s("short");
                    s = kLong300.c_str();
                    return s;
                  }},
        StoreCase{"PlusText", [] { return string(kHead200.c_str()) + kTail100.c_str(); }},
        StoreCase{"PlusString", [] { return string(kHead200.c_str()) + string(kTail100.c_str()); }},
        StoreCase{"PlusEqualsText", [] {
                    string s(kHead200.c_str());
                    s += kTail100.c_str();
                    return s;
                  }},
        StoreCase{"PlusEqualsItself", [] {
                    string s(kHead200.c_str());
                    s += s;
                    return s;
                  }}),
    [](const ::testing::TestParamInfo<StoreCase>& param_info) { return std::string(param_info.param.name); });

TEST(StringTest, AppendingACharacterStopsAt255) {
  string s(std::string(254, 'q').c_str());
  s += 'q';
  EXPECT_EQ(TextOf(s), kFirst255);
  s += 'X';
  EXPECT_EQ(TextOf(s), kFirst255);
}

TEST(StringTest, PlusLeavesBothOperandsUnchanged) {
  string left("left ");
  string right("right");
  string joined = left + right;
  string joined_text = left + "text";
  EXPECT_EQ(TextOf(joined), "left right");
  EXPECT_EQ(TextOf(joined_text), "left text");
  EXPECT_EQ(TextOf(left), "left ");
  EXPECT_EQ(TextOf(right), "right");
}

TEST(StringTest, CopiesNeverShareABuffer) {
  string original("abc");
  string copied(original);
  string assigned;
  assigned = original;
  ASSERT_NE(static_cast<char*>(copied), static_cast<char*>(original));
  ASSERT_NE(static_cast<char*>(assigned), static_cast<char*>(original));
  original[0] = 'X';
  EXPECT_EQ(TextOf(copied), "abc");
  EXPECT_EQ(TextOf(assigned), "abc");
  EXPECT_EQ(TextOf(original), "Xbc");
}

TEST(StringTest, CharacterConstructorsAndAssignment) {
  string one('Z');
  EXPECT_EQ(TextOf(one), "Z");
  one = 'y';
  EXPECT_EQ(TextOf(one), "y");
  EXPECT_EQ(one.length(), 1);
}

TEST(DstringTest, StartsWithoutABuffer) {
  dstring d;
  EXPECT_EQ(static_cast<char*>(d), nullptr);
}

TEST(DstringTest, AppendingToNoBufferGivesACopy) {
  char text[] = "hello";
  dstring d;
  d += text;
  ASSERT_NE(static_cast<char*>(d), nullptr);
  EXPECT_NE(static_cast<char*>(d), text);
  EXPECT_STREQ(d, "hello");
  d += " world";
  EXPECT_STREQ(d, "hello world");
}

TEST(DstringTest, PlusOnNoBufferAlsoGivesTheLeftOperandTheText) {
  dstring left;
  dstring joined = left + "abc";
  EXPECT_STREQ(joined, "abc");
  EXPECT_STREQ(left, "abc");
  EXPECT_NE(static_cast<char*>(joined), static_cast<char*>(left));
}

TEST(DstringTest, PlusLeavesALeftOperandWithTextUnchanged) {
  dstring left("ab");
  dstring joined = left + "cd";
  EXPECT_STREQ(joined, "abcd");
  EXPECT_STREQ(left, "ab");
}

TEST(DstringTest, AssignmentAndCopyTakeOwnBuffers) {
  dstring d("first");
  d = "a much longer second text";
  EXPECT_STREQ(d, "a much longer second text");
  dstring copy(d);
  EXPECT_NE(static_cast<char*>(copy), static_cast<char*>(d));
  EXPECT_STREQ(copy, "a much longer second text");
  d = static_cast<char*>(d);  // its own text
  EXPECT_STREQ(d, "a much longer second text");
}

}  // namespace
