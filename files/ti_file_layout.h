// Offsets and helpers shared by the reader and the writer of the maker's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace files::layout {

inline constexpr uint8_t kSignature[10] = {'*', '*', 'T', 'I', '9', '2', '*', '*', 0x01, 0x00};
inline constexpr std::size_t kFolderAt = 10;
inline constexpr std::size_t kCommentAt = 18;
inline constexpr std::size_t kCountAt = 58;
inline constexpr std::size_t kTableAt = 60;
inline constexpr std::size_t kEntrySize = 16;
// After the table: the file size (4) and A5 5A.
inline constexpr std::size_t kTableEndSize = 6;
// Before a variable's size word: four zero bytes; after its content: the checksum.
inline constexpr std::size_t kDataLead = 4;
inline constexpr std::size_t kChecksumSize = 2;

// A name as a message shows it: printable bytes as they are, others as \xHH.
inline std::string shown(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

}  // namespace files::layout
