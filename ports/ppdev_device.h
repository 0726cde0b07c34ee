// A real parallel port through the Linux ppdev driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lpt/device.h"

namespace ports {

class PpdevDevice final : public platform::lpt::Device {
 public:
  // Opens and claims the port at `path` (e.g. "/dev/parport0") in
  // compatibility mode with the data lines driven. On failure returns nullptr
  // and one line in `error` naming the device, the reason and the fix.
  static std::unique_ptr<PpdevDevice> open(const std::string& path, std::string& error);

  ~PpdevDevice() override;  // releases the port
  PpdevDevice(const PpdevDevice&) = delete;
  PpdevDevice& operator=(const PpdevDevice&) = delete;

  void write_data(uint8_t value) override;
  uint8_t read_status() override;
  std::string name() const override { return path_; }

 private:
  PpdevDevice(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_;
};

// The line for a failure `err` (an errno value) of `step` ("open" or "claim")
// on the ppdev node `path`.
std::string ppdev_error(const std::string& path, const char* step, int err);

}  // namespace ports
