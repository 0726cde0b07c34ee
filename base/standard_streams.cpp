#include "base/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace base {

bool open_missing_standard_streams() {
  bool all_open = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, and every number below `fd` is open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0) {
      if (::dup2(opened, fd) != fd) all_open = false;
      ::close(opened);
    } else {
      all_open = false;
    }
  }
  return all_open;
}

}  // namespace base
