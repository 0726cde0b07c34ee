#include "vcalc/cable_line_end.h"

namespace vcalc {

CableLineEnd::CableLineEnd(CableFile& file, std::chrono::microseconds listen_quiet)
    : file_(file),
      start_(std::chrono::steady_clock::now()),
      listen_quiet_us_(static_cast<uint64_t>(listen_quiet.count())),
      pulls_(file.load(CableFile::kCalcPulls) & kBothLines),
      changes_(file.load(CableFile::kCalcChanges)) {
  pull(0);
  last_pc_ = pc();
}

PcEnd CableLineEnd::pc() {
  // Count, lines, count again: equal counts mean the lines are at most the one
  // store ahead of the count that the PC makes before bumping it.
  for (int attempt = 0;; ++attempt) {
    const uint8_t before = file_.load(CableFile::kPcChanges);
    const uint8_t lines = file_.load(CableFile::kPcPulls) & kBothLines;
    const uint8_t after = file_.load(CableFile::kPcChanges);
    if (before == after || attempt == 16) return {lines, before};
  }
}

void CableLineEnd::pull(uint8_t lines) {
  lines &= kBothLines;
  if (lines == pulls_) return;
  pulls_ = lines;
  own_activity_ = true;
  // Lines first, count second: whoever sees the new count sees the new lines.
  file_.store(CableFile::kCalcPulls, pulls_);
  file_.store(CableFile::kCalcChanges, ++changes_);
}

bool CableLineEnd::pc_listening() {
  const PcEnd seen = pc();
  const uint64_t t = now();
  // Our own pulls count as traffic too: the PC's count may have come round to
  // where it stood when last looked at, while a whole transfer went by unseen.
  if (own_activity_ || seen.pulls != last_pc_.pulls || seen.changes != last_pc_.changes) {
    own_activity_ = false;
    last_pc_ = seen;
    last_pc_change_us_ = t;
  }
  return seen.pulls == 0 && t - last_pc_change_us_ >= listen_quiet_us_;
}

uint64_t CableLineEnd::now() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
}

}  // namespace vcalc
