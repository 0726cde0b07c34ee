#include "link/variable_header.h"

namespace {

constexpr std::size_t kFields = 6;  // L (4), the type, the name's length

base::Error hostile(const std::string& why) { return base::Error{base::ErrorKind::kLink, why}; }

}  // namespace

std::vector<uint8_t> encode_variable_header(const VariableHeader& header, const ModelLinkFacts& model,
                                            HeaderEnd end) {
  const std::size_t n = header.name.size() < kHeaderNameMax ? header.name.size() : kHeaderNameMax;
  const std::size_t tail = end == HeaderEnd::padded ? model.header_tail : 0;
  std::vector<uint8_t> data(kFields + n + tail, 0);
  for (std::size_t i = 0; i < 4; ++i) data[i] = uint8_t(header.length >> (8 * i));
  data[4] = header.type;
  data[5] = uint8_t(n);
  for (std::size_t i = 0; i < n; ++i) data[kFields + i] = uint8_t(header.name[i]);
  return data;
}

base::Result<VariableHeader> decode_variable_header(std::span<const uint8_t> data, const ModelLinkFacts& model) {
  if (data.size() < kFields) {
    return hostile("the calculator sent a variable header of " + std::to_string(data.size()) +
                   " bytes, too few for its fields");
  }
  const std::size_t n = data[5];
  if (kFields + n > data.size()) {
    return hostile("the calculator's variable header names " + std::to_string(n) + " bytes, its packet holds " +
                   std::to_string(data.size() - kFields));
  }
  // The family's byte after the name may be there or not ("standard or padded"); nothing more may.
  if (data.size() > kFields + n + model.header_tail) {
    return hostile("the calculator's variable header runs " + std::to_string(data.size() - kFields - n) +
                   " bytes past its name");
  }
  VariableHeader header;
  header.length = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  header.type = data[4];
  header.name.assign(reinterpret_cast<const char*>(data.data() + kFields), n);
  return header;
}
