// The hand-built fixtures of the maker's files (tests/files/fixtures/, made
// by make_fixtures.py from the published layout) and the variables they hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/ti_file.h"
#include "tests/support/file_bytes.h"

namespace ti_fixtures {

inline std::vector<uint8_t> read_fixture(const std::string& name) {
  return test::file_bytes(std::filesystem::path(CALCWIRE_FILES_FIXTURES) / name);
}

inline files::TiVariable variable(std::string folder, std::string name, uint8_t type,
                                  const std::vector<uint8_t>& content) {
  files::TiVariable v{std::move(folder), std::move(name), type, 0, {}};
  v.bytes.push_back(static_cast<uint8_t>(content.size() >> 8));
  v.bytes.push_back(static_cast<uint8_t>(content.size() & 0xFF));
  v.bytes.insert(v.bytes.end(), content.begin(), content.end());
  return v;
}

inline const std::vector<uint8_t> kProgram = {0x00, 0x00, 0x00, 0xE9, 0x12, 0xE4, 0xE5, 0x00, 0x00, 0x08, 0xDC};

struct SingleFixture {
  const char* file;
  const char* comment;
  files::TiVariable variable;
};

inline std::vector<SingleFixture> single_fixtures() {
  return {
      {"expr1.92e", "a 92e file", variable("main", "expr1", 0x00, {0x2A, 0x01, 0x1F})},
      {"list1.92l", "a 92l file", variable("main", "list1", 0x04, {0xE5, 0x03, 0x01, 0x1F, 0x02, 0x01, 0x1F, 0xD9})},
      {"mat1.92m", "a 92m file", variable("main", "mat1", 0x06, {0xE5, 0xE5, 0x07, 0x01, 0x1F, 0xD9, 0xD9})},
      {"data1.92c", "a 92c file", variable("main", "data1", 0x0A, {0x00, 0x01, 0x00, 0x00, 0xDD})},
      {"text1.92t", "a 92t file", variable("main", "text1", 0x0B, {0x00, 0x01, 0x20, 0x68, 0x69, 0x00, 0xE0})},
      {"abcdefgh.92s", "", variable("main", "abcdefgh", 0x0C, {0x00, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x00, 0x2D})},
      {"gdb1.92d", "a 92d file", variable("main", "gdb1", 0x0D, {0x01, 0x02, 0x03, 0xDE})},
      {"fig1.92a", "a 92a file", variable("main", "fig1", 0x0E, {0x04, 0x05, 0x06, 0xE2})},
      {"pic1.92i", "a 92i file", variable("main", "pic1", 0x10, {0x00, 0x02, 0x00, 0x08, 0xA5, 0x5A, 0xDF})},
      {"prog1.92p", "a 92p file", variable("main", "prog1", 0x12, kProgram)},
      {"func1.92f", "a 92f file",
       variable("main", "func1", 0x13, {0x00, 0x00, 0x00, 0xE9, 0x1F, 0xE4, 0xE5, 0x00, 0x00, 0x08, 0xDC})},
      {"mac1.92x", "a 92x file", variable("main", "mac1", 0x14, {0x07, 0x08, 0xE3})},
  };
}

// twofold.92g: "two folders", main holding prog1 and str1, work holding lst1.
inline std::vector<files::TiVariable> twofold_variables() {
  return {variable("main", "prog1", 0x12, kProgram), variable("main", "str1", 0x0C, {0x00, 0x61, 0x62, 0x00, 0x2D}),
          variable("work", "lst1", 0x04, {0xE5, 0x03, 0x01, 0x1F, 0xD9})};
}

}  // namespace ti_fixtures
