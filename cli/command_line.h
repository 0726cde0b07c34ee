// The command line: every job without the full-screen program. It parses,
// opens the port, calls link/ and files/, and reports on standard error
// (lines) where the full-screen jobs show a status window.
#pragma once

#include "base/result.h"

namespace cli {

// A job done exits 0. Every other exit code comes from how the job failed,
// here alone: 1 the link failed, the calculator refused, or the job was done
// only in part; 2 usage, a port or a file; 130 stopped by Ctrl-C, as is any
// job that fails once Ctrl-C was pressed. (3 is the out-of-memory stop's own,
// which ends the process where it happens.)
inline constexpr int kDone = 0;
int exit_code(base::ErrorKind kind);
int exit_code(const base::Result<void>& end);  // kDone when done

// Runs `calcwire ARGS...`.
int run(int argc, char** argv);

}  // namespace cli
