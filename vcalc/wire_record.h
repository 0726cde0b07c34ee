// Every whole byte that crosses the calculator's wire, in order, with the way
// it went: what a comparison of two conversations needs, and nothing that
// depends on timing. A byte cut off before its last bit is not in it.
//
// As text, one line per byte: "> 3a" for a byte the PC sent to the
// calculator, "< 89" for one the calculator sent to the PC (two lower-case
// hex digits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcalc {

class WireRecord {
 public:
  enum class Direction : uint8_t { kFromPc, kToPc };
  struct Entry {
    Direction direction;
    uint8_t byte;
    bool operator==(const Entry&) const = default;
  };

  void add(Direction direction, uint8_t byte) { entries_.push_back({direction, byte}); }
  const std::vector<Entry>& entries() const { return entries_; }

  std::string text() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace vcalc
