// Between group files (.92@) and the maker's variable files (.92g, and one
// file per variable): the conversion that `calcwire convert`,
// calcwire-convert and a receive into a maker's file run. It prints nothing:
// the caller writes the notes and the error as its lines.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/ti_file.h"

namespace files {

struct ConvertRequest {
  std::vector<std::string> inputs;  // each read by its content
  // The extension chooses what is written (.92@, .92g, .92p, ...); a
  // directory, or a name ending in "/", takes one file a variable.
  std::string output;
  std::string folder = kDefaultFolder;     // the folder of names without one
  std::optional<std::string> description;  // the comment or description written; default: the first input's
  // An existing file in a directory taking one file a variable is replaced
  // only when this is set; otherwise nothing is written.
  bool replace_existing = true;
  // Whose variables a group file (.92@) holds: a TI-92's, unless it was
  // received from another model.
  Model group_model = Model::ti92;
};

struct Converted {
  std::size_t variables = 0;  // the variables written
  bool whole = true;          // false when a note said what was left out or doubtful
};

// Hears a line for each thing left out or doubtful, as it comes (before the
// error, when one ends the conversion).
using ConvertNote = std::function<void(const std::string& line)>;

// The variables written, or why nothing was: kUsage for a request that
// cannot be met (an output that names no format, a folder that is no name, a
// single file for several variables), kSystem for a file that cannot be read
// or written, kFormat for an input of neither kind or of another calculator,
// kTooLarge for an input larger than any; kIncomplete when a file of DIR/
// failed after others were written, the line naming those. Every path and
// name in the lines is shown by base/shown_text.h's rule.
base::Result<Converted> convert(const ConvertRequest& request, const ConvertNote& note);

}  // namespace files
