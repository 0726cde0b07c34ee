// The variable header that REQ, VAR and RTS packets carry, as each model
// lays it out: L in 32 bits (low byte first), the type, the name's length
// and the name, without a terminator. A header of the TI-89/92 Plus family
// may end with one byte more, after the name (the PC sends it as 0); the
// TI-92's ends with the name. The one reader and writer of these headers:
// the model comes in as its row of link/model.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "link/model.h"

struct VariableHeader {
  uint32_t length = 0;  // L: the variable's bytes, size word included (a listing: what the model puts there)
  uint8_t type = 0;
  std::string name;     // as it travels: "folder\name", or a name of the current folder
};

// The longest name a header can carry: its length is one byte.
inline constexpr std::size_t kHeaderNameMax = 255;

// Whether a header the PC sends carries the family's byte after the name:
// its requests and offers of a variable do; its request of a listing goes
// without, as the guide shows it.
enum class HeaderEnd : uint8_t { padded, standard };

// The data bytes of `header` for a packet to `model` (a longer name cut to kHeaderNameMax).
std::vector<uint8_t> encode_variable_header(const VariableHeader& header, const ModelLinkFacts& model,
                                            HeaderEnd end = HeaderEnd::padded);

// The header in a packet's data from `model`, every length checked against
// what came: kLink with one line for data too short for the fields, a name
// that runs past the packet, or bytes after the name that the model does not
// send.
base::Result<VariableHeader> decode_variable_header(std::span<const uint8_t> data, const ModelLinkFacts& model);
