// Between group files (.92@) and the maker's variable files (.92g, and one
// file per variable): the conversion that `calcwire convert`,
// calcwire-convert and a receive into a maker's file run. It prints nothing:
// the caller writes the notes and the message as its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/ti_file.h"

namespace files {

struct ConvertRequest {
  std::vector<std::string> inputs;  // each read by its content
  // The extension chooses what is written (.92@, .92g, .92p, ...); a
  // directory, or a name ending in "/", takes one file a variable.
  std::string output;
  std::string folder = kDefaultFolder;     // the folder of names without one
  std::optional<std::string> description;  // the comment or description written; default: the first input's
};

enum class ConvertKind : uint8_t {
  converted,        // every variable written
  left_out,         // written, but a note says what was left out or doubtful
  nothing_written,  // `message` says why
};

struct ConvertResult {
  ConvertKind kind = ConvertKind::nothing_written;
  std::string message;             // why nothing was written; empty otherwise
  std::vector<std::string> notes;  // a line for each thing left out or doubtful, in order
  std::size_t variables = 0;       // the variables written
};

ConvertResult convert(const ConvertRequest& request);

}  // namespace files
