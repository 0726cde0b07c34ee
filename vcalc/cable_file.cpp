#include "vcalc/cable_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vcalc {

namespace {

std::string failure(const std::string& path, const char* what, int err) {
  return "cannot " + std::string(what) + " the cable file " + path + ": " + std::strerror(err) +
         "; check that its directory exists and is writable";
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
  // Growing a file appends zeros; a file that is long enough is left alone, so
  // the second end to arrive keeps what the first one has stored.
  if (info.st_size < static_cast<off_t>(kSize) && ::ftruncate(fd, kSize) != 0) {
    error = failure(path, "grow", errno);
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

}  // namespace vcalc
