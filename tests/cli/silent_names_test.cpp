// The calculator's names, untrusted wire bytes, as file names, terminal
// text and JSON strings.
#include "cli/silent_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cli::file_name_for;

struct FileNameCase {
  std::string folder, name;
  uint8_t type;
  std::string expected;
};

TEST(SilentFileName, NamesAVariableByItsTypeAndKeepsItInsideTheDirectory) {
  const FileNameCase cases[] = {
      {"main", "hello", 0x0C, "hello.92s"},
      {"main", "prog", 0x12, "prog.92p"},
      {"games", "tetris", 0x12, "games.tetris.92p"},
      {"main", "odd", 0x1C, "odd.92g"},  // a type without a file of its own
      {"main", "../x", 0x12, "%2E.%2Fx.92p"},
      {"main", "..", 0x12, "%2E..92p"},
      {"..", "x", 0x12, "%2E..x.92p"},
      {"a/b", "c", 0x0C, "a%2Fb.c.92s"},
      {"main", "a\x01\x1f\x7f", 0x0C, "a%01%1F%7F.92s"},
      {"main", "50%", 0x0C, "50%25.92s"},
      {"main", std::string("\x8e" "b"), 0x0C, "\xc3\x84" "b.92s"},  // code page 437 to UTF-8
      {"main", "", 0x0C, ".92s"},
  };
  for (const FileNameCase& c : cases) {
    const SilentVariable variable{c.folder, c.name, c.type, 10};
    const std::string file = file_name_for(variable);
    EXPECT_EQ(file, c.expected) << c.folder << "\\" << c.name;
    EXPECT_EQ(file.find('/'), std::string::npos) << file;
    EXPECT_NE(file, ".");
    EXPECT_NE(file, "..");
  }
}

TEST(SilentFileName, EveryByteOfANameGivesAFileNameWithoutPathOrControl) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string raw(2, char(byte));
    for (const std::string& folder : {std::string("main"), raw}) {
      const std::string file = file_name_for(SilentVariable{folder, raw, 0x12, 1});
      EXPECT_EQ(file.find('/'), std::string::npos) << byte;
      EXPECT_NE(file[0], '.') << byte;
      for (char c : file) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << byte;
    }
  }
}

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
  EXPECT_EQ(cli::type_name(0x12), "program");
  EXPECT_EQ(cli::type_name(0x1C), "type 1C");
}

}  // namespace
