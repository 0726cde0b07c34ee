#include "vcalc/memory.h"

#include <algorithm>

namespace vcalc {

const Variable* Memory::find(const std::string& name) const {
  const auto it = std::find_if(variables_.begin(), variables_.end(), [&](const Variable& v) { return v.name == name; });
  return it == variables_.end() ? nullptr : &*it;
}

std::size_t Memory::used_bytes() const {
  std::size_t used = 0;
  for (const Variable& v : variables_) used += cost(v.length());
  return used;
}

bool Memory::fits(const std::string& name, std::size_t length) const {
  if (name.empty() || name.size() > kMaxNameLength || length < kMinLength || length > kMaxLength) {
    return false;
  }
  std::size_t room = free_bytes();
  if (const Variable* old = find(name)) room += cost(old->length());
  return cost(length) <= room;
}

bool Memory::store(Variable variable) {
  if (!fits(variable.name, variable.length())) return false;
  const auto it =
      std::find_if(variables_.begin(), variables_.end(), [&](const Variable& v) { return v.name == variable.name; });
  if (it != variables_.end()) {
    *it = std::move(variable);
  } else {
    variables_.push_back(std::move(variable));
  }
  return true;
}

bool Memory::remove(const std::string& name) {
  const auto it = std::find_if(variables_.begin(), variables_.end(), [&](const Variable& v) { return v.name == name; });
  if (it == variables_.end()) return false;
  variables_.erase(it);
  return true;
}

}  // namespace vcalc
