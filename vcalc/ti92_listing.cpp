// The TI-89/92 Plus family's directory listing, as the calculator answers it:
// a header of the listing's type naming the current folder, whose L counts
// the entries' bytes (the top byte 0E, as the family sends it), then after
// the PC's clear to send the entries behind four zeros, as many to a data
// packet as it holds, CONT between packets and EOT after the last.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vcalc/ti92.h"

namespace vcalc {

namespace {

// The most entry bytes a data packet holds behind its four zeros.
constexpr std::size_t kPacketRoom = 0xFFFF - 4;
constexpr uint32_t kHeaderMark = uint32_t{0x0E} << 24;

// The attribute byte as the listing tells it: archived variables are locked too.
uint8_t listed_attribute(uint8_t attribute) {
  if (attribute & attribute::kArchived) return 0x03;
  return attribute & attribute::kLocked ? 0x01 : 0x00;
}

// One entry: the name in eight bytes padded with zeros, the type, the
// attribute, the size as 32 bits low byte first, then the model's padding.
void put_entry(std::vector<uint8_t>& to, const std::string& name, uint8_t type, uint8_t attribute, uint32_t size,
               std::size_t entry_bytes) {
  const std::size_t start = to.size();
  for (std::size_t i = 0; i < 8; ++i) to.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  to.push_back(type);
  to.push_back(attribute);
  for (int shift = 0; shift < 32; shift += 8) to.push_back(static_cast<uint8_t>(size >> shift));
  to.resize(start + entry_bytes, 0);
}

// A folder's entry: the count of its variables, high byte first, as the
// family's listing shows it.
void put_folder(std::vector<uint8_t>& to, const std::string& name, uint32_t count, std::size_t entry_bytes) {
  put_entry(to, name, kFolderEntry, 0, 0, entry_bytes);
  for (int i = 0; i < 4; ++i) to[to.size() - entry_bytes + 10 + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
}

}  // namespace

Task<void> Ti92::send_listing(PacketLink& link, bool contents, std::string folder) {
  const std::size_t size = model_.entry_bytes;
  // The entries are put together first: a test may change the memory while
  // the calculator waits for the PC.
  std::vector<uint8_t> entries;
  auto count_in = [this](const std::string& f) {
    return static_cast<uint32_t>(std::count_if(memory_.variables().begin(), memory_.variables().end(),
                                               [&](const Variable& v) { return v.folder == f; }));
  };
  if (!contents) {
    for (const std::string& f : memory_.folders()) put_folder(entries, f, count_in(f), size);
  } else {
    const auto& folders = memory_.folders();
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
      put_folder(entries, folder, count_in(folder), size);
      for (const Variable& v : memory_.variables()) {
        if (v.folder == folder) {
          put_entry(entries, v.name, v.type, listed_attribute(v.attribute), static_cast<uint32_t>(v.length()), size);
        }
      }
    }
  }
  co_await link.strike(Moment::kBeforeHeader);
  std::vector<uint8_t> header = header_data(kHeaderMark | static_cast<uint32_t>(entries.size() & 0xFFFFFF),
                                            kListingRequest, kMainFolder);
  header.push_back(0x03);
  co_await link.send_packet(command::kVar, header);

  const std::size_t per_packet = kPacketRoom / size * size;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(per_packet, entries.size() - at);
    std::vector<uint8_t> data;
    data.reserve(4 + n);
    data.resize(4, 0);
    for (std::size_t i = at; i < at + n; ++i) data.push_back(entries[i]);
    at += n;
    const bool asked = co_await expect(link, command::kCts);
    if (!asked) co_return;
    co_await link.send_short(command::kAck);
    co_await link.strike(Moment::kBeforeData);
    co_await link.send_packet(command::kData, std::move(data));
    const bool taken = co_await expect(link, command::kAck);
    if (!taken) co_return;
    if (at < entries.size()) {
      co_await link.send_short(command::kCont);
      const bool going_on = co_await expect(link, command::kAck);
      if (!going_on) co_return;
    }
  } while (at < entries.size());
  co_await link.strike(Moment::kBeforeEot);
  co_await link.send_short(command::kEot);
  const bool ended = co_await expect(link, command::kAck);
  if (ended) ++counters_.directories_sent;
}

}  // namespace vcalc
