#include "link/groupfile_packets.h"

#include <string_view>

namespace {

GroupResult refused(GroupResult why) {
  refuse_entry_head();
  return why;
}

}  // namespace

GroupResult write_entry_header(tPacket* packet, FILE* outfile) {
  const unsigned char* d = packet->data;
  if (!d || packet->data_length < 6) return refused(GROUP_BAD_HEADER);
  const uint8_t n = d[5];
  // A name too long is refused as such even when the packet ends inside it.
  if (n > GROUP_NAME_MAX) return refused(GROUP_NAME_TOO_LONG);
  if (packet->data_length < 6 + n) return refused(GROUP_BAD_HEADER);
  const uint32_t length = uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
  const GroupEntryHead head{std::string_view(reinterpret_cast<const char*>(d + 6), n), d[4], length,
                            packet->data_length};
  return write_entry_head(outfile, head);
}

GroupResult write_data(tPacket* packet, FILE* outfile, unsigned int bytes) {
  const GroupResult result = write_entry_bytes(outfile, variable_in(*packet), bytes);
  // A packet without even its four leading zeros is short, whatever L is.
  const uint32_t present = packet->data ? packet->data_length : 0;
  return result == GROUP_OK && present < 4 ? GROUP_SHORT_DATA : result;
}

std::span<const uint8_t> variable_in(const tPacket& packet) {
  if (!packet.data || packet.data_length <= 4) return {};
  return {packet.data + 4, std::size_t(packet.data_length - 4)};
}
