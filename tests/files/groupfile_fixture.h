// Group files in a temporary directory of their own (tests/support/temp_dir.h),
// and the bytes of the variables and headers the calculator sends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/groupfile.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace test {

using Bytes = std::vector<uint8_t>;

// Joins byte strings; Bytes is a std type, so test files bring this in by name.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes word(uint16_t value) { return {uint8_t(value & 0xFF), uint8_t(value >> 8)}; }

// The 42-byte description the receive front end hands over: padded with spaces.
inline std::string description() {
  std::string d = "Programs for the physics lab";
  d.resize(GROUP_DESCRIPTION_LENGTH, ' ');
  return d;
}

inline Bytes signature() { return text_bytes("**TI92**") + Bytes{0x1A, 0x0C, 0x00}; }

// The calculator's variable header: L, two zero bytes, type, n, the name.
inline Bytes header_data(const std::string& name, uint16_t varlen, uint8_t type) {
  return word(varlen) + Bytes{0, 0, type, uint8_t(name.size())} + text_bytes(name);
}

// A variable as the calculator holds it: its size word (L - 2, high byte
// first), then the content, whose last byte is the type tag.
inline Bytes variable(uint16_t varlen, uint8_t tag) {
  Bytes v = {uint8_t((varlen - 2) >> 8), uint8_t((varlen - 2) & 0xFF)};
  for (int i = 0; i + 3 < varlen; ++i) v.push_back(uint8_t(0x20 + (i * 7) % 90));
  if (varlen > 2) v.push_back(tag);
  return v;
}

// The data packet's data: four zero bytes, then the variable.
inline Bytes data_packet_data(const Bytes& var) { return Bytes{0, 0, 0, 0} + var; }

// A group file being written in a scratch directory: its header is written
// first; finish() writes the footer and the byte count and gives the file.
class GroupFileBeingWritten : public ::testing::Test {
 public:  // the step tables of the tests drive the fixture
  void SetUp() override {
    path = dir.file("LAB.92@");
    out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(write_header(out, description().c_str()), GROUP_OK);
  }
  void TearDown() override {
    if (out) std::fclose(out);
  }

  Bytes finish() {
    EXPECT_EQ(write_footer(out), GROUP_OK);
    EXPECT_EQ(write_bytecount(out), GROUP_OK);
    EXPECT_EQ(std::fclose(out), 0);
    out = nullptr;
    return file_bytes(path);
  }
  long written() {
    std::fflush(out);
    return std::ftell(out);
  }

  TempDir dir;
  std::string path;
  FILE* out = nullptr;
};

}  // namespace test
