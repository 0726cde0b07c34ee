#include "vcalc/wire_record.h"

namespace vcalc {

std::string WireRecord::text() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(entries_.size() * 5);
  for (const Entry& entry : entries_) {
    text += entry.direction == Direction::kFromPc ? '>' : '<';
    text += ' ';
    text += kHex[entry.byte >> 4];
    text += kHex[entry.byte & 0x0F];
    text += '\n';
  }
  return text;
}

}  // namespace vcalc
