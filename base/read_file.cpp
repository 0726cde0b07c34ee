#include "base/read_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace base {
namespace {

// A read error that left errno alone still says something true.
Error system_error() { return Error{ErrorKind::kSystem, std::strerror(errno != 0 ? errno : EIO)}; }

}  // namespace

Result<std::vector<uint8_t>> read_rest(std::FILE* in, std::size_t most) {
  std::vector<uint8_t> bytes;
  errno = 0;
  uint8_t block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
    if (got > most - bytes.size()) return Error{ErrorKind::kTooLarge, "larger than " + std::to_string(most) + " bytes"};
    bytes.insert(bytes.end(), block, block + got);
  }
  if (std::ferror(in)) return system_error();
  return bytes;
}

Result<std::vector<uint8_t>> read_file(const std::string& path, std::size_t most) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) return system_error();
  return read_rest(in.get(), most);
}

}  // namespace base
