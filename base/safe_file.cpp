#include "base/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "base/exit_cleanup.h"

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// The file a plain create of `path` would write: symbolic links followed to
// their end (a dangling one names the file the create would make). Nothing,
// with errno set, when the links do not end.
std::optional<std::string> file_written_by(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n < 0) return path;  // not a link, or nothing there: the path itself
    if (std::size_t(n) == sizeof link) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    std::string next(link, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    if (!next.empty() && next.front() != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = std::move(next);
  }
  errno = ELOOP;
  return std::nullopt;
}

// Whether a plain create could write `path` (links followed); errno says why
// not. `existing` gets the file that is there, if any.
bool could_create(const std::string& path, std::optional<struct stat>& existing) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT;  // the directory is checked by creating in it
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;  // a device or a pipe is not replaced by a file
    return false;
  }
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  existing = info;
  return true;
}

}  // namespace

ReplacingFile::ReplacingFile(const char* target) {
  if (!*target) {
    errno = ENOENT;  // as a create of no name fails
    return;
  }
  const std::optional<std::string> file = file_written_by(target);
  std::optional<struct stat> existing;
  if (!file || !could_create(*file, existing)) return;
  target_ = *file;
  temporary_ = target_ + kTemporaryMark + "XXXXXX";
  const int fd = mkstemp(temporary_.data());
  if (fd < 0) {
    temporary_.clear();
    return;
  }
  exit_cleanup_slot_ = base::exit_cleanup::add(temporary_.c_str());
  if (existing) {
    // The owner first: a change of owner clears the set-id bits the mode then restores.
    if (existing->st_uid != geteuid() || existing->st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd, existing->st_uid, existing->st_gid);
    }
    fchmod(fd, existing->st_mode & 07777);
  } else {
    // A new file gets the permissions a plain create would give it.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    discard();
    errno = error;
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
    base::exit_cleanup::forget(exit_cleanup_slot_);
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
  base::exit_cleanup::forget(exit_cleanup_slot_);
  exit_cleanup_slot_ = -1;
}
