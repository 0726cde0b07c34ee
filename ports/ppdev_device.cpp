#include "ports/ppdev_device.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ports {

namespace {

// The group that owns the node, to tell the user which one to join.
std::string owning_group(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "lp";
  if (const struct group* g = ::getgrgid(info.st_gid)) return g->gr_name;
  return std::to_string(info.st_gid);
}

std::string fix_for(const std::string& path, const char* step, int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENOTTY:
      return "load the ppdev and parport_pc kernel modules (sudo modprobe -a parport_pc ppdev)";
    case EACCES:
    case EPERM: {
      const std::string group = owning_group(path);
      return "join the group that owns it, " + group + " (sudo usermod -aG " + group +
             " $USER), then log in again";
    }
    case ENXIO:
    case EBUSY:
      if (std::strcmp(step, "claim") == 0) {
        return "the printer driver holds the port: unload the lp module (sudo rmmod lp)";
      }
      return "load the ppdev and parport_pc kernel modules (sudo modprobe -a parport_pc ppdev)";
    default:
      return "check that it is a parallel port driven by ppdev";
  }
}

}  // namespace

std::string ppdev_error(const std::string& path, const char* step, int err) {
  return "cannot " + std::string(step) + " the parallel port " + path + ": " + std::strerror(err) + "; " +
         fix_for(path, step, err);
}

std::unique_ptr<PpdevDevice> PpdevDevice::open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = ppdev_error(path, "open", errno);
    return nullptr;
  }
  auto fail = [&](const char* step) {
    error = ppdev_error(path, step, errno);
    ::close(fd);
    return nullptr;
  };
  // Exclusive access only keeps other ppdev users off the port; refused, we share it.
  (void)::ioctl(fd, PPEXCL);
  if (::ioctl(fd, PPCLAIM) != 0) return fail("claim");
  int mode = IEEE1284_MODE_COMPAT;
  int forward = 0;  // the data lines are driven by the port
  if (::ioctl(fd, PPSETMODE, &mode) != 0 || ::ioctl(fd, PPDATADIR, &forward) != 0) {
    const int err = errno;
    (void)::ioctl(fd, PPRELEASE);
    errno = err;
    return fail("set up");
  }
  return std::unique_ptr<PpdevDevice>(new PpdevDevice(path, fd));
}

PpdevDevice::~PpdevDevice() {
  (void)::ioctl(fd_, PPRELEASE);
  ::close(fd_);
}

void PpdevDevice::write_data(uint8_t value) {
  unsigned char data = value;
  (void)::ioctl(fd_, PPWDATA, &data);
}

uint8_t PpdevDevice::read_status() {
  unsigned char status = 0;
  if (::ioctl(fd_, PPRSTATUS, &status) != 0) return platform::lpt::kStatusD0High | platform::lpt::kStatusD1High;
  return static_cast<uint8_t>(status & (platform::lpt::kStatusD0High | platform::lpt::kStatusD1High));
}

}  // namespace ports
