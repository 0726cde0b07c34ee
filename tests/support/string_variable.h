// A string variable as the calculator holds it, for tests that store, send
// or fetch one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcalc/variable.h"

namespace test {

// The variable `name` holding `text`: a zero, the characters, a zero, the tag.
inline vcalc::Variable string_variable(const std::string& name, const std::string& text) {
  std::vector<uint8_t> content{0x00};
  content.insert(content.end(), text.begin(), text.end());
  content.push_back(0x00);
  content.push_back(vcalc::tag::kString);
  return vcalc::make_variable(name, vcalc::type::kString, content);
}

// Its bytes: the size word, then the content.
inline std::vector<uint8_t> string_bytes(const std::string& text) { return string_variable("", text).bytes; }

}  // namespace test
