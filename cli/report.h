// What a command tells the user: the link's status-window messages as lines
// on standard error, its own errors as "calcwire: ..." lines.
#pragma once

#include <string>

namespace cli {

// From now on the link's messages go to standard error (none with `quiet`).
// Prompts for a key, which the command answers itself, and blank lines are
// left out.
void report_link_messages(bool quiet);
// From now on, for as long as the command runs, the link's own events that no
// command's listener takes (a checksum error, a broken cable) are written to
// the line console as the status window writes them, for the line sinks above.
void listen_as_status_window();

// One line on standard error: "calcwire: " and the text.
void say_error(const std::string& line);

// Ctrl-C stops a transfer as ESC does; true once it was pressed.
void catch_interrupt();
bool interrupted();

}  // namespace cli
