// calcwire-vcalc as a process of its own, as a user runs it, for the
// benchmarks: started with its options, its CPU read, stopped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Starts `program` with `args`, its standard streams on /dev/null; -1 when the
// start failed.
pid_t spawn_vcalc(const std::string& program, const std::vector<std::string>& args);

// Waits until `pid` catches SIGUSR1 (its SEND key), which it does once its
// end of the link is open; false after `limit_seconds` or when it is gone.
bool await_send_key(pid_t pid, double limit_seconds);

// User and system CPU seconds `pid` has used so far (-1 when unknown).
double process_cpu_seconds_of(pid_t pid);

// SIGTERM, then waits for it to end.
void stop_vcalc(pid_t pid);

}  // namespace bench
