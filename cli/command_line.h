// The command line: every job without the full-screen program. It parses,
// opens the port, calls link/ and files/, and reports on standard error
// (lines) where the full-screen jobs show a status window.
#pragma once

#include "base/result.h"

namespace cli {

// Exit codes.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;       // the calculator refused or the transfer failed
inline constexpr int kUsage = 2;        // usage, a port that cannot be opened, a file that cannot be read
inline constexpr int kOutOfMemory = 3;  // as the program's out-of-memory stop
inline constexpr int kInterrupted = 130;

// The exit code of a job that ended with an error of this kind.
int exit_code(base::ErrorKind kind);

// Runs `calcwire ARGS...`.
int run(int argc, char** argv);

}  // namespace cli
