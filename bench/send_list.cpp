// How long the send list takes to open and to close in a directory of many
// group files: from the job's start to its first wait for a key (the list is
// on the screen), and from ESC to the job's return (every line released).
// Prints FIGURE lines; `make bench` runs it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "bench/bench_support.h"
#include "platform/control.h"
#include "platform/headless.h"
#include "userint/userint.h"

namespace {

constexpr double kTargetSeconds = 1.0;
const int kCounts[] = {2'000, 10'000, 40'000};

// Group files F<from>.92@ to F<to - 1>.92@, of 53 bytes each: the signature and
// a description.
void make_group_files(int from, int to) {
  std::vector<char> head(53, ' ');
  const char signature[] = "**TI92**\x1A\x0C";
  std::copy(signature, signature + 11, head.begin());  // the 0 byte included
  for (int i = from; i < to; ++i) {
    std::string name = "F" + std::to_string(i) + ".92@";
    std::string description = "file number " + std::to_string(i);
    std::copy(description.begin(), description.end(), head.begin() + 11);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file || std::fwrite(head.data(), 1, head.size(), file) != head.size() || std::fclose(file) != 0) {
      std::perror(name.c_str());
      std::exit(1);
    }
  }
}

struct Timing {
  double open = 0;
  double close = 0;
};

// One run of the job: the list is left with ESC at its first wait.
Timing open_and_close() {
  double started = bench::seconds_now();
  double shown = 0;
  platform::headless::set_key_wait_hook([&shown] {
    if (shown == 0) shown = bench::seconds_now();
    platform::headless::push_keys("\x1b");
  });
  SendGroupFile();
  double ended = bench::seconds_now();
  platform::headless::set_key_wait_hook(nullptr);
  return {shown - started, ended - shown};
}

}  // namespace

int main() {
  platform::boot();
  std::string directory = bench::enter_temp_directory("calcwire-bench-send-list");
  int made = 0;
  for (int count : kCounts) {
    make_group_files(made, count);
    made = count;
    open_and_close();  // the directory and the files in the page cache
    Timing runs[3];
    for (Timing& run : runs) run = open_and_close();
    std::sort(std::begin(runs), std::end(runs),
              [](const Timing& a, const Timing& b) { return a.open + a.close < b.open + b.close; });
    const Timing& middle = runs[1];
    std::string files = std::to_string(count) + " group files";
    double both = middle.open + middle.close;
    if (count != kCounts[std::size(kCounts) - 1]) {
      bench::figure("send list of " + files + ", open and close", both, "s", "(median of 3)", "-");
      continue;
    }
    char target[96];
    std::snprintf(target, sizeof target, "< 1 s (median of 3: open %.3f s, close %.3f s)", middle.open,
                  middle.close);
    bench::figure("send list of " + files + ", open and close", both, "s", target,
                  bench::verdict(both < kTargetSeconds));
  }
  if (chdir("/") != 0) return 1;
  std::string clean = "rm -rf '" + directory + "'";
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
