// The calculator's names, untrusted wire bytes, as terminal text and JSON
// strings.
#include "cli/silent_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SilentNames, JsonStringsEscapeWhatJsonMustAndMapTheCodePage) {
  const std::pair<std::string, std::string> cases[] = {
      {"hello", "\"hello\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("t\x01\n\x1f\x7f", 5), "\"t\\u0001\\u000A\\u001F\\u007F\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"\xe3", "\"\xcf\x80\""},  // pi in code page 437
  };
  for (const auto& [raw, json] : cases) EXPECT_EQ(cli::json_string(raw), json) << raw;
}

TEST(SilentNames, ShownNamesCarryNoControlBytesToTheTerminal) {
  EXPECT_EQ(cli::shown_name("ok\x1b[2J"), "ok\\x1B[2J");
}

}  // namespace
