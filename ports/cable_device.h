// The PC's end of a virtual cable file: the data register becomes byte 0 (and
// its change count byte 2), the status register is read from both ends' pulls.
// Opening and closing release both lines, so a calculator never sees the pulls
// of a PC that has gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lpt/device.h"
#include "ports/missed_high.h"
#include "ticables/cable_file.h"

namespace ports {

class CableDevice final : public platform::lpt::Device {
 public:
  // Maps the cable file at `path` (creating it when missing, refusing a file
  // that is no cable; see ticables_support::CableFile::open). nullptr and one line in
  // `error` when that fails.
  static std::unique_ptr<CableDevice> open(const std::string& path, std::string& error);

  ~CableDevice() override;
  CableDevice(const CableDevice&) = delete;
  CableDevice& operator=(const CableDevice&) = delete;

  void write_data(uint8_t value) override;
  uint8_t read_status() override;
  std::string name() const override { return "cable:" + file_->path(); }

 private:
  explicit CableDevice(std::unique_ptr<ticables_support::CableFile> file);

  std::unique_ptr<ticables_support::CableFile> file_;
  uint8_t pulls_;    // our byte 0
  uint8_t changes_;  // our byte 2, going on from what the file holds
  MissedHighWatch watch_;
  uint32_t unchanged_reads_ = 0;
  uint8_t last_calc_changes_;
};

}  // namespace ports
