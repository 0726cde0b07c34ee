#include <cctype>

#include "files/ti_file.h"

namespace files {

namespace {

struct TypeExtension {
  uint8_t type;
  const char* extension;
};

constexpr TypeExtension kExtensions[] = {
    {0x00, "92e"},  // expression
    {0x04, "92l"},  // list
    {0x06, "92m"},  // matrix
    {0x0A, "92c"},  // data
    {0x0B, "92t"},  // text
    {0x0C, "92s"},  // string
    {0x0D, "92d"},  // graph database
    {0x0E, "92a"},  // figure
    {0x10, "92i"},  // picture
    {0x12, "92p"},  // program
    {0x13, "92f"},  // function
    {0x14, "92x"},  // macro
};

}  // namespace

const char* extension_for_type(uint8_t type) {
  for (const TypeExtension& known : kExtensions) {
    if (known.type == type) return known.extension;
  }
  return nullptr;
}

std::optional<uint8_t> type_for_extension(std::string_view extension) {
  if (extension.size() != 3) return std::nullopt;
  for (const TypeExtension& known : kExtensions) {
    bool same = true;
    for (std::size_t i = 0; i < 3; ++i) {
      same = same && std::tolower(static_cast<unsigned char>(extension[i])) == known.extension[i];
    }
    if (same) return known.type;
  }
  return std::nullopt;
}

}  // namespace files
