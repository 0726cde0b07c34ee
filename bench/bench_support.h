// What the benchmark programs share: the figures they print, the 64 KB of
// variables, and the clocks they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcalc/memory.h"

namespace bench {

// One figure as a line of the table that run_bench.py prints:
//   FIGURE<TAB>what<TAB>value<TAB>unit<TAB>target<TAB>verdict
// verdict is "ok", "MISS" or "-" (no target, for information).
void figure(const std::string& what, double value, const std::string& unit, const std::string& target,
            const char* verdict);
inline const char* verdict(bool met) { return met ? "ok" : "MISS"; }

// Variables summing to about 64 KB (eight programs of 8,000 bytes), in an
// empty memory of the calculator's usual size.
vcalc::Memory filled_memory();
std::size_t filled_memory_bytes();
// A directory of many entries: 240 small strings in four folders.
vcalc::Memory many_variables();
// `count` programs of 20 bytes in four folders: many small exchanges.
vcalc::Memory many_programs(int count);
// The paths of a memory's variables, "folder\name", in its order.
std::vector<std::string> paths_of(const vcalc::Memory& memory);

// How long pause_passes(passes) takes now, in seconds: the mean over runs
// filling about `window_seconds`.
double pause_seconds(uint32_t passes, double window_seconds = 0.05);

// CPU time of the calling thread and of the whole process, in seconds.
double thread_cpu_seconds();
double process_cpu_seconds();
double seconds_now();

// Peak resident set size of this process, in KiB.
long peak_rss_kib();

// A fresh directory under /tmp, made the current directory.
std::string enter_temp_directory(const char* prefix);

}  // namespace bench
