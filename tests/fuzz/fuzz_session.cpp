#include "tests/fuzz/fuzz_session.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "tests/support/lpt1.h"

namespace fuzz {
namespace {

// Made once per process; every case starts with it empty.
const std::string& scratch_directory() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/calcwire-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
      std::perror("calcwire fuzz: scratch directory");
      std::abort();
    }
    return pattern;
  }();
  return path;
}

void empty_scratch_directory() {
  for (const std::string& name : Session::files()) unlink(name.c_str());
}

}  // namespace

Session::Session(std::unique_ptr<platform::lpt::Device> device) {
  scratch_directory();
  empty_scratch_directory();
  test::plug_in(std::move(device));
  totaltime = 0;
  abortcode = 0;
  forget_abandoned_exchange();  // a new calculator: nothing left over from the last case
  platform::headless::clear_keys();
  platform::discard_keys();
  // Whatever the program asks a key for, the user presses one.
  platform::headless::set_key_wait_hook([] { platform::headless::push_key(' '); });
}

Session::~Session() {
  platform::headless::set_key_wait_hook(nullptr);
  platform::headless::clear_keys();
  platform::discard_keys();
  platform::attach_lpt(0, nullptr);
  empty_scratch_directory();
}

std::vector<std::string> Session::files() {
  std::vector<std::string> names;
  DIR* directory = opendir(scratch_directory().c_str());
  if (!directory) return names;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(directory);
  return names;
}

}  // namespace fuzz
