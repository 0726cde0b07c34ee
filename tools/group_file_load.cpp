#include "tools/group_file_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vcalc_tool {

namespace {

constexpr std::size_t kSignatureSize = 11;
constexpr uint8_t kSignature[kSignatureSize] = {'*', '*', 'T', 'I', '9', '2', '*', '*', 0x1A, 0x0C, 0x00};
constexpr std::size_t kCountOffset = 53;
constexpr std::size_t kFirstEntry = 55;

class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes, std::size_t at) : bytes_(bytes), at_(at) {}
  bool has(std::size_t n) const { return n <= bytes_.size() - at_; }
  uint8_t byte() { return bytes_[at_++]; }
  uint16_t word() {  // low byte first
    const uint8_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  std::size_t at() const { return at_; }
  const uint8_t* here() const { return bytes_.data() + at_; }
  void skip(std::size_t n) { at_ += n; }

 private:
  const std::vector<uint8_t>& bytes_;
  std::size_t at_;
};

// The whole of a regular file. The open does not wait (a FIFO would hold it
// for ever), and anything but a regular file is refused.
bool read_regular_file(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  int flags = -1;
  bool whole = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (flags = fcntl(fd, F_GETFL)) >= 0 &&
               fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  uint8_t block[4096];
  while (whole) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      whole = errno == EINTR;
      continue;
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  close(fd);
  return whole;
}

}  // namespace

bool parse_group_file(const std::vector<uint8_t>& bytes, std::vector<vcalc::Variable>& variables, std::string& error) {
  if (bytes.size() < kFirstEntry || std::memcmp(bytes.data(), kSignature, kSignatureSize) != 0) {
    error = "not a group file (no **TI92** signature)";
    return false;
  }
  Reader in(bytes, kCountOffset);
  // The count adds n + 8 + L per entry, one more than the entry takes.
  uint32_t left = in.word();
  while (left > 0) {
    const std::size_t entry_at = in.at();
    if (!in.has(5)) {
      error = "entry at byte " + std::to_string(entry_at) + " is cut short";
      return false;
    }
    in.skip(3);  // n + 4 and the header packet's length
    vcalc::Variable variable;
    variable.type = in.byte();
    const uint8_t n = in.byte();
    if (!in.has(n + 2u)) {
      error = "entry at byte " + std::to_string(entry_at) + " is cut short";
      return false;
    }
    variable.name.assign(reinterpret_cast<const char*>(in.here()), n);
    in.skip(n);
    const uint16_t length = in.word();
    if (length < 2 || !in.has(length)) {
      error = "variable \"" + variable.name + "\" has a bad length " + std::to_string(length);
      return false;
    }
    // The stored bytes begin with the size word's low byte and end with a spare one.
    const uint16_t size = static_cast<uint16_t>(length - 2);
    variable.bytes.push_back(static_cast<uint8_t>(size >> 8));
    variable.bytes.insert(variable.bytes.end(), in.here(), in.here() + (length - 1));
    in.skip(length);
    variables.push_back(std::move(variable));
    const uint32_t counted = n + 8u + length;
    left = counted >= left ? 0 : left - counted;
  }
  return true;
}

bool load_group_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!read_regular_file(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  if (!parse_group_file(bytes, variables, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace vcalc_tool
