// Standard input, output and error are descriptors 0, 1 and 2 for the whole
// run. A program started with one of them closed would give that number to
// the next file it opens, and its messages would then be written into that
// file: each executable calls this first.
#pragma once

namespace base {

// Opens /dev/null onto each of 0, 1 and 2 that is closed. False when one
// cannot be opened (the caller may still go on: nothing else is changed).
bool open_missing_standard_streams();

}  // namespace base
