// The calculator's memory: named variables in the order they were made, and a
// fixed amount of room for them. A variable costs its bytes plus a symbol
// table entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vcalc/variable.h"

namespace vcalc {

class Memory {
 public:
  // Room for variables in an empty memory.
  static constexpr std::size_t kCapacity = 70 * 1024;
  static constexpr std::size_t kEntryCost = 16;
  // A variable's length must leave its data packet (L + 4 bytes) and a PC's
  // buffer for it (L + 20) within 16 bits.
  static constexpr std::size_t kMaxLength = 0xFFFF - 20;
  // The size word and at least the type tag.
  static constexpr std::size_t kMinLength = 3;
  // Eight characters, or a folder, a backslash and eight more.
  static constexpr std::size_t kMaxNameLength = 17;

  explicit Memory(std::size_t capacity = kCapacity) : capacity_(capacity) {}

  const std::vector<Variable>& variables() const { return variables_; }
  const Variable* find(const std::string& name) const;

  // Whether a variable of `length` bytes named `name` would fit, counting the
  // room a variable of that name would give back on being replaced.
  bool fits(const std::string& name, std::size_t length) const;
  // Stores `variable`, replacing one of the same name in its place; false
  // (and nothing changes) when the name or the length is not allowed or
  // there is no room.
  bool store(Variable variable);
  bool remove(const std::string& name);
  void clear() { variables_.clear(); }

  std::size_t capacity() const { return capacity_; }
  std::size_t used_bytes() const;
  std::size_t free_bytes() const { return capacity_ - used_bytes(); }

  static std::size_t cost(std::size_t length) { return length + kEntryCost; }

 private:
  std::size_t capacity_;
  std::vector<Variable> variables_;
};

}  // namespace vcalc
