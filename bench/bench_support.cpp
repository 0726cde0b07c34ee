#include "bench/bench_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/wire.h"

namespace bench {

void figure(const std::string& what, double value, const std::string& unit, const std::string& target,
            const char* verdict) {
  std::printf("FIGURE\t%s\t%.6g\t%s\t%s\t%s\n", what.c_str(), value, unit.c_str(), target.c_str(), verdict);
  std::fflush(stdout);
}

namespace {
constexpr int kVariables = 8;
// L: size word and content. A group file counts its bytes in 16 bits, so the
// eight entries (name and header included) stay below 65,536.
constexpr std::size_t kVariableBytes = 8000;
}  // namespace

vcalc::Memory filled_memory() {
  vcalc::Memory memory;
  uint32_t seed = 12345;
  for (int v = 0; v < kVariables; ++v) {
    std::vector<uint8_t> content(kVariableBytes - 2);
    for (std::size_t i = 0; i + 1 < content.size(); ++i) {
      seed = seed * 1103515245u + 12345u;  // every byte value, both bit levels
      content[i] = uint8_t(seed >> 16);
    }
    content.back() = vcalc::tag::kProgram;
    memory.store(vcalc::make_variable("bench" + std::to_string(v), vcalc::type::kProgram, content));
  }
  return memory;
}

std::size_t filled_memory_bytes() { return kVariables * kVariableBytes; }

namespace {
std::string folder_of(int v) { return v % 4 == 0 ? "" : "dir" + std::to_string(v % 4) + "\\"; }
}  // namespace

vcalc::Memory many_variables() {
  vcalc::Memory memory;
  for (int v = 0; v < 240; ++v) {
    memory.store(vcalc::make_variable(folder_of(v) + "v" + std::to_string(v), vcalc::type::kString,
                                      {0x00, uint8_t('a' + v % 26), 0x00, vcalc::tag::kString}));
  }
  return memory;
}

vcalc::Memory many_programs(int count) {
  vcalc::Memory memory;
  for (int v = 0; v < count; ++v) {
    std::vector<uint8_t> content(18, uint8_t(v));
    content.back() = vcalc::tag::kProgram;
    memory.store(vcalc::make_variable(folder_of(v) + "p" + std::to_string(v), vcalc::type::kProgram, content));
  }
  return memory;
}

std::vector<std::string> paths_of(const vcalc::Memory& memory) {
  std::vector<std::string> paths;
  for (const vcalc::Variable& v : memory.variables()) paths.push_back(v.path());
  return paths;
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double pause_seconds(uint32_t passes, double window_seconds) {
  double start = seconds_now();
  uint64_t runs = 0;
  double elapsed = 0;
  do {
    for (int i = 0; i < 64; ++i) pause_passes(passes);
    runs += 64;
    elapsed = seconds_now() - start;
  } while (elapsed < window_seconds);
  return elapsed / double(runs);
}

static double seconds_of(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double thread_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return seconds_of(usage);
}

double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage);
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string enter_temp_directory(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()) || chdir(name.data()) != 0) {
    std::perror("temporary directory");
    std::exit(1);
  }
  return name.data();
}

}  // namespace bench
