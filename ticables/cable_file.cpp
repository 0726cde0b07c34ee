#include "ticables/cable_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace ticables_support {

namespace {

std::string failure(const std::string& path, const char* what, int err) {
  return "cannot " + std::string(what) + " the cable file " + path + ": " + std::strerror(err) +
         "; check that its directory exists and is writable";
}

// 64 bytes, the two line bytes holding nothing but line bits, the reserved
// bytes zero. Read, never written: a mistyped path must not damage a file.
bool looks_like_a_cable(int fd, const struct stat& info) {
  if (info.st_size != static_cast<off_t>(CableFile::kSize)) return false;
  uint8_t bytes[CableFile::kSize];
  if (::pread(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  if ((bytes[CableFile::kPcPulls] | bytes[CableFile::kCalcPulls]) & ~0x03) return false;
  for (std::size_t i = CableFile::kCalcChanges + 1; i < sizeof bytes; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CableFile> CableFile::open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = failure(path, "open", errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = failure(path, "inspect", errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot use " + path + " as a cable file: it is not a regular file";
    ::close(fd);
    return nullptr;
  }
  // A missing file was just created empty, and an empty one is being created by
  // the other end: it grows to zeros (truncating to the size it already has
  // keeps what the other end stored meanwhile). Anything else is used only if
  // it already looks like a cable, and is never written otherwise.
  if (info.st_size == 0) {
    if (::ftruncate(fd, kSize) != 0) {
      error = failure(path, "grow", errno);
      ::close(fd);
      return nullptr;
    }
  } else if (!looks_like_a_cable(fd, info)) {
    error = "cannot use " + path +
            " as a cable file: it is some other file (a cable file holds 64 bytes and is made by calcwire or "
            "calcwire-vcalc); name a new file";
    ::close(fd);
    return nullptr;
  }
  void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const int map_errno = errno;
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) {
    error = failure(path, "map", map_errno);
    return nullptr;
  }
  return std::unique_ptr<CableFile>(new CableFile(path, static_cast<uint8_t*>(mapped)));
}

CableFile::~CableFile() { ::munmap(bytes_, kSize); }

uint8_t CableFile::load(std::size_t index) const {
  return std::atomic_ref<uint8_t>(bytes_[index]).load(std::memory_order_acquire);
}

void CableFile::store(std::size_t index, uint8_t value) {
  std::atomic_ref<uint8_t>(bytes_[index]).store(value, std::memory_order_release);
}

}  // namespace ticables_support
