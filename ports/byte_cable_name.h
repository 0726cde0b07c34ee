// The names of the byte cables, as CALCWIRE_LPTn and --port take them.
#pragma once

#include <optional>
#include <string>

namespace ports {

struct ByteCableName {
  enum class Kind { kSilverLink, kBlackLink, kGrayLink, kVti, kTiEmu };
  Kind kind = Kind::kSilverLink;
  int number = 1;       // silverlink: which USB cable; vti/tiemu: which end (1 or 2)
  std::string tty;      // blacklink/graylink: the serial device
};

// Whether `name` starts with a byte cable's word ("silverlink", "blacklink",
// "graylink", "vti", "tiemu"). Such a name is parsed by parse_byte_cable_name.
bool names_byte_cable(const std::string& name);

// The cable `name` stands for; nullopt and one line in `error` (what is wrong
// and how it is written) when it is malformed.
std::optional<ByteCableName> parse_byte_cable_name(const std::string& name, std::string& error);

// The short name messages use, as it would be written ("silverlink:2").
std::string byte_cable_label(const ByteCableName& cable);

}  // namespace ports
