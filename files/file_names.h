// What a file's name says: its extension, and the format the extension
// names. Every command and tool takes both from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// The extension of the last part of `path` (after its last '/'): the text
// after its last '.', in lower case, without the dot; "" when it has no dot.
// A name that is only a dot and an extension (".92p") has that extension.
std::string extension_of(std::string_view path);

enum class Format {
  group,        // .92@: the group file this program writes
  maker_group,  // .92g: the maker's file of several variables
  maker_single, // .92p, .92s, ...: the maker's file of one variable of the type named
  unknown,      // an extension of no format
};

struct NamedFormat {
  Format format = Format::unknown;
  uint8_t type = 0;  // for maker_single: the type of the variable it holds
};

// The format the extension of `path` names.
NamedFormat format_named_by(std::string_view path);

}  // namespace files
