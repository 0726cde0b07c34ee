#include "link/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/exit_cleanup.h"

ReplacingFile::ReplacingFile(const char* target) : target_(target), temporary_(std::string(target) + ".XXXXXX") {
  int fd = mkstemp(temporary_.data());
  if (fd < 0) {
    temporary_.clear();
    return;
  }
  exit_cleanup_slot_ = platform::exit_cleanup::add(temporary_.c_str());
  // The finished file gets the permissions a plain create would give it.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    unlink(temporary_.c_str());
    temporary_.clear();
    platform::exit_cleanup::forget(exit_cleanup_slot_);
    exit_cleanup_slot_ = -1;
  }
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
  int error = ok ? 0 : errno;
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  stream_ = nullptr;
  if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) {
    platform::exit_cleanup::forget(exit_cleanup_slot_);
    exit_cleanup_slot_ = -1;
    temporary_.clear();
    return true;
  }
  discard();
  errno = error;
  return false;
}

void ReplacingFile::discard() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  platform::exit_cleanup::forget(exit_cleanup_slot_);
  exit_cleanup_slot_ = -1;
}
