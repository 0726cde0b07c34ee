// A whole receive job on arbitrary bytes from the calculator. Whatever came,
// the job ends, and the directory then holds the finished group file or
// nothing at all.
#include <sys/stat.h>

#include <cstdio>

#include "app/getvar.h"
#include "files/groupfile.h"
#include "tests/fuzz/fuzz_cases.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/playback_calculator.h"

namespace fuzz {
namespace {

constexpr char kTarget[] = "FUZZ.92@";

long file_size(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 ? long(info.st_size) : -1;
}

}  // namespace

std::string receive_case(const uint8_t* data, std::size_t size) {
  Session session(std::make_unique<PlaybackCalculator>(data, size));
  char filename[] = "FUZZ.92@";
  char description[] = "fuzzed receive                            ";
  const int result = getvar(filename, description);

  const std::vector<std::string> files = Session::files();
  const long written = file_size(kTarget);
  switch (result) {
    case 0:
      if (files.size() != 1 || written < 55 + 2) return "a completed receive left no whole group file";
      break;
    case 2:
      if (!files.empty()) return "an aborted receive left " + files.front();
      break;
    default:
      return "getvar returned " + std::to_string(result);
  }
  return "";
}

}  // namespace fuzz
