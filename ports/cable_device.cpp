#include "ports/cable_device.h"

#include <sched.h>

#include "ports/line_levels.h"

namespace ports {

using ticables_support::CableFile;

namespace {
// Reads that see the calculator's end unchanged before the PC gives its core
// away once: a calculator on the same core then gets to run.
constexpr uint32_t kReadsBeforeYield = 1024;
}  // namespace

std::unique_ptr<CableDevice> CableDevice::open(const std::string& path, std::string& error) {
  auto file = CableFile::open(path, error);
  if (!file) return nullptr;
  return std::unique_ptr<CableDevice>(new CableDevice(std::move(file)));
}

CableDevice::CableDevice(std::unique_ptr<CableFile> file)
    : file_(std::move(file)),
      pulls_(file_->load(CableFile::kPcPulls) & 0x03),
      changes_(file_->load(CableFile::kPcChanges)),
      last_calc_changes_(file_->load(CableFile::kCalcChanges)) {
  write_data(3);
}

CableDevice::~CableDevice() { write_data(3); }

void CableDevice::write_data(uint8_t value) {
  const uint8_t pulls = pulls_for_data(value);
  if (pulls == pulls_) return;
  pulls_ = pulls;
  // Lines first, count second: whoever sees the new count sees the new lines.
  file_->store(CableFile::kPcPulls, pulls_);
  file_->store(CableFile::kPcChanges, ++changes_);
}

uint8_t CableDevice::read_status() {
  // Count, lines, count again: equal counts mean the lines are at most the one
  // store ahead of the count that the calculator makes before bumping it, so a
  // line it holds is never taken for released and pulled again.
  uint8_t changes = 0;
  uint8_t calc_pulls = 0;
  for (int attempt = 0;; ++attempt) {
    changes = file_->load(CableFile::kCalcChanges);
    calc_pulls = file_->load(CableFile::kCalcPulls) & 0x03;
    if (file_->load(CableFile::kCalcChanges) == changes || attempt == 16) break;
  }
  if (changes != last_calc_changes_) {
    last_calc_changes_ = changes;
    unchanged_reads_ = 0;
  } else if (++unchanged_reads_ % kReadsBeforeYield == 0) {
    sched_yield();
  }
  return status_for_pulls(static_cast<uint8_t>(pulls_ | watch_.visible_pulls(calc_pulls, changes)));
}

}  // namespace ports
