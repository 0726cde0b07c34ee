// A group file of arbitrary bytes, sent to the virtual TI-92.
#include <cstdio>
#include <cstring>

#include "app/sendvar.h"
#include "tests/fuzz/fuzz_cases.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/faults/stalled_link_user.h"

namespace fuzz {
namespace {

constexpr std::size_t kSignatureLength = 11;

}  // namespace

std::string group_file_case(const uint8_t* data, std::size_t size) {
  // The virtual TI-92 answers at once, so a PC that reads the same status for
  // a while waits for something that will not come; the user then presses ESC.
  Session session(std::make_unique<faults::StalledLinkUser>(std::chrono::milliseconds(50)));
  char filename[] = "FUZZ.92@";
  std::FILE* file = std::fopen(filename, "wb");
  if (!file) return "cannot write the input file";
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return "cannot write the input file";

  const int result = sendvar(filename);
  const bool signed_right = size >= kSignatureLength && std::memcmp(data, "**TI92**\x1A\x0C\x00", kSignatureLength) == 0;
  if (result != (signed_right ? 0 : 2)) return "sendvar returned " + std::to_string(result);
  return "";
}

}  // namespace fuzz
