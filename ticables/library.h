// What the program's byte cables and the virtual TI-92 on the virtual link
// both need of libticables2 itself.
#pragma once

#include <string>

namespace ticables_support {

// Starts the library once per process, with its GLib log silenced: on the
// program's terminal it would scribble over the screen, and its failures
// reach the user as our own lines anyway.
void start_library();

// The library's message for `code` as one line: its "Msg:" sentence and the
// system's reason when it gives one.
std::string message_for(int code);

}  // namespace ticables_support
