// The group file writer: turns the calculator's packets into entries as they
// arrive, keeping the checksum and the byte count on the fly.
#include <cstddef>

#include "link/groupfile.h"

uint16_t checksum = 0;
uint16_t bytecount = 0;

namespace {

// True between an accepted header packet and its data packet, so that data
// without a header is refused instead of making the file unreadable.
bool entry_awaits_data = false;

const uint8_t kSignature[11] = {'*', '*', 'T', 'I', '9', '2', '*', '*', 0x1A, 0x0C, 0x00};

bool put_bytes(FILE* outfile, const uint8_t* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, outfile) == count;
}

void put_word(uint8_t* to, uint16_t value) {
  to[0] = uint8_t(value & 0xFF);
  to[1] = uint8_t(value >> 8);
}

}  // namespace

GroupResult write_header(FILE* outfile, const char* dummy) {
  checksum = 0;
  bytecount = 0;
  entry_awaits_data = false;
  const auto* description = reinterpret_cast<const uint8_t*>(dummy);
  if (!put_bytes(outfile, kSignature, sizeof kSignature)) return GROUP_WRITE_FAILED;
  if (!put_bytes(outfile, description, GROUP_DESCRIPTION_LENGTH)) return GROUP_WRITE_FAILED;
  if (!put_bytes(outfile, description, 2)) return GROUP_WRITE_FAILED;  // placeholder for the byte count
  return GROUP_OK;
}

GroupResult write_entry_header(tPacket* packet, FILE* outfile) {
  // A second header in a row leaves the first entry without its data, as
  // the calculator sent it; the new entry takes the next data packet.
  entry_awaits_data = false;
  const unsigned char* d = packet->data;
  if (!d || packet->data_length < 6) return GROUP_BAD_HEADER;
  const uint8_t n = d[5];
  if (n > GROUP_NAME_MAX) return GROUP_NAME_TOO_LONG;
  if (packet->data_length < 6 + n) return GROUP_BAD_HEADER;
  const uint16_t varlen = uint16_t(d[0] | d[1] << 8);
  if (d[2] != 0 || d[3] != 0 || varlen > GROUP_VARLEN_MAX) return GROUP_VAR_TOO_LONG;
  if (uint32_t(bytecount) + n + 8 + varlen > 0xFFFF) return GROUP_FILE_FULL;

  uint8_t entry[5 + GROUP_NAME_MAX + 2];
  entry[0] = uint8_t(n + 4);
  put_word(entry + 1, packet->data_length);
  entry[3] = d[4];
  entry[4] = n;
  for (int i = 0; i < n; ++i) entry[5 + i] = d[6 + i];
  put_word(entry + 5 + n, varlen);
  if (!put_bytes(outfile, entry, std::size_t(7 + n))) return GROUP_WRITE_FAILED;

  // The whole name is stored, but only its first byte is summed.
  const uint8_t first_name_byte = n > 0 ? d[6] : 0;
  checksum = uint16_t(checksum + entry[0] + entry[2] + entry[1] + entry[3] + n + first_name_byte + d[1] + d[0]);
  bytecount = uint16_t(bytecount + n + 8);
  entry_awaits_data = true;
  return GROUP_OK;
}

GroupResult write_data(tPacket* packet, FILE* outfile, unsigned int bytes) {
  if (!entry_awaits_data) return GROUP_NO_ENTRY;
  entry_awaits_data = false;
  if (uint64_t(bytecount) + bytes > 0xFFFF) return GROUP_FILE_FULL;

  const unsigned char* d = packet->data;
  const uint32_t present = d ? packet->data_length : 0;
  for (uint32_t offset = 5; offset < bytes + 5u; ++offset) {
    const uint8_t b = offset < present ? d[offset] : 0;
    if (std::fputc(b, outfile) == EOF) return GROUP_WRITE_FAILED;
    checksum = uint16_t(checksum + b);
    bytecount = uint16_t(bytecount + 1);
  }
  return present >= bytes + 4u ? GROUP_OK : GROUP_SHORT_DATA;
}

GroupResult write_footer(FILE* outfile) {
  uint8_t word[2];
  put_word(word, checksum);
  return put_bytes(outfile, word, 2) ? GROUP_OK : GROUP_WRITE_FAILED;
}

GroupResult write_bytecount(FILE* outfile) {
  if (std::fseek(outfile, GROUP_BYTECOUNT_OFFSET, SEEK_SET) != 0) return GROUP_WRITE_FAILED;
  uint8_t word[2];
  put_word(word, bytecount);
  return put_bytes(outfile, word, 2) ? GROUP_OK : GROUP_WRITE_FAILED;
}
