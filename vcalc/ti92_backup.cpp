// The virtual TI-92's backup: sent on request, taken back by a restore, and
// the ROM version its blocks are named by.
#include <algorithm>
#include <utility>

#include "vcalc/ti92.h"

namespace vcalc {

namespace {

// What a backup's requests are refused by.
constexpr const char* kBackupName = "main\\backup";
// More than any TI-92 holds: a restore announcing it is refused.
constexpr uint32_t kMostImage = 256 * 1024;

}  // namespace

Task<void> Ti92::send_backup(PacketLink& link) {
  if (faults_.refuses(kBackupName)) {
    ++counters_.variables_refused;
    co_await link.send_bytes(skip_packet());
    co_await expect(link, command::kAck);
    co_return;
  }
  // Taken whole first: a test may change the memory while the PC reads it.
  const std::vector<uint8_t> image = memory_.image();
  for (std::size_t at = 0; at < image.size(); at += kBackupBlock) {
    const std::size_t length = std::min(kBackupBlock, image.size() - at);
    co_await link.strike(Moment::kBeforeHeader);
    co_await link.send_packet(command::kVar, header_data(static_cast<uint32_t>(length), kBackupType, rom_version_));
    const bool asked = co_await expect(link, command::kCts);
    if (!asked) co_return;
    co_await link.send_short(command::kAck);
    co_await link.strike(Moment::kBeforeData);
    // Four bytes before each block, as before a variable's.
    std::vector<uint8_t> data(4, 0);
    data.insert(data.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
                image.begin() + static_cast<std::ptrdiff_t>(at + length));
    co_await link.send_packet(command::kData, std::move(data));
    const bool taken = co_await expect(link, command::kAck);
    if (!taken) co_return;
  }
  co_await link.strike(Moment::kBeforeEot);
  co_await link.send_short(command::kEot);
  const bool ended = co_await expect(link, command::kAck);
  if (ended) ++counters_.backups_sent;
}

Task<void> Ti92::send_version(PacketLink& link) {
  if (faults_.refuses(kBackupName)) {
    ++counters_.variables_refused;
    co_await link.send_bytes(skip_packet());
    co_await expect(link, command::kAck);
    co_return;
  }
  // The header of the backup's first block; the PC, having the name, says ERR.
  const std::size_t length = std::min(kBackupBlock, memory_.image().size());
  co_await link.strike(Moment::kBeforeHeader);
  co_await link.send_packet(command::kVar, header_data(static_cast<uint32_t>(length), kBackupType, rom_version_));
  const bool answered = co_await expect(link, command::kErr);
  if (answered) ++counters_.versions_sent;
}

Task<void> Ti92::send_versions(PacketLink& link) {
  const bool asked = co_await expect(link, command::kCts);
  if (!asked) co_return;
  co_await link.send_short(command::kAck);
  co_await link.strike(Moment::kBeforeData);
  co_await link.send_packet(command::kData, version_data(model_));
  const bool taken = co_await expect(link, command::kAck);
  if (taken) ++counters_.versions_sent;
}

Task<void> Ti92::on_backup_header(PacketLink& link, const Header& header) {
  pending_.reset();
  // A header that cannot be the next block begins a restore anew: a PC that
  // gave up the last one before its EOT starts over.
  const bool next_block = restore_ && header.length <= kBackupBlock &&
                          header.length <= restore_->total - restore_->image.size();
  if (!next_block) {
    // The first header carries the whole length and gets an acknowledgement only.
    co_await link.send_short(command::kAck);
    restore_ = Restore{header.length, {}};
    co_return;
  }
  co_await link.send_short(command::kAck);
  co_await link.strike(Moment::kBeforeCts);
  if (faults_.refuses(kBackupName) || restore_->total > kMostImage || header.length == 0) {
    ++counters_.variables_refused;
    restore_.reset();
    co_await link.send_bytes(skip_packet());
    co_return;
  }
  pending_ = header;
  co_await link.send_short(command::kCts);
}

bool Ti92::take_backup_block(const Packet& packet) {
  if (!restore_) return false;
  const std::vector<uint8_t>& d = packet.data;
  const std::size_t length = pending_->length;
  // With or without the four bytes a backup's blocks carry from a calculator.
  std::size_t from = 0;
  if (d.size() == length + 4) {
    from = 4;
  } else if (d.size() != length) {
    restore_.reset();
    return false;
  }
  restore_->image.insert(restore_->image.end(), d.begin() + static_cast<std::ptrdiff_t>(from), d.end());
  return true;
}

void Ti92::end_restore() {
  if (!restore_) return;
  if (restore_->total != 0 && restore_->image.size() == restore_->total) {
    memory_.restore(std::move(restore_->image));
    ++counters_.restores;
  }
  restore_.reset();
}

}  // namespace vcalc
