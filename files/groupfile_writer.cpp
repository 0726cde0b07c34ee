// The group file writer: turns variables into entries as they arrive,
// keeping the checksum and the byte count on the fly.
#include <cstddef>

#include "files/groupfile.h"

uint16_t checksum = 0;
uint16_t bytecount = 0;

namespace {

// True between an accepted head and its bytes, so that bytes without a
// head are refused instead of making the file unreadable.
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

GroupResult write_entry_head(FILE* outfile, const GroupEntryHead& head) {
  // A second header in a row leaves the first entry without its data, as
  // the calculator sent it; the new entry takes the next bytes.
  entry_awaits_data = false;
  if (head.name.size() > std::size_t(GROUP_NAME_MAX)) return GROUP_NAME_TOO_LONG;
  const auto n = uint8_t(head.name.size());
  if (head.length > GROUP_VARLEN_MAX) return GROUP_VAR_TOO_LONG;
  const auto varlen = uint16_t(head.length);
  if (uint32_t(bytecount) + n + 8 + varlen > 0xFFFF) return GROUP_FILE_FULL;

  uint8_t entry[5 + GROUP_NAME_MAX + 2];
  entry[0] = uint8_t(n + 4);
  put_word(entry + 1, head.header_length);
  entry[3] = head.type;
  entry[4] = n;
  for (int i = 0; i < n; ++i) entry[5 + i] = uint8_t(head.name[std::size_t(i)]);
  put_word(entry + 5 + n, varlen);
  if (!put_bytes(outfile, entry, std::size_t(7 + n))) return GROUP_WRITE_FAILED;

  // The whole name is stored, but only its first byte is summed.
  const uint8_t first_name_byte = n > 0 ? entry[5] : 0;
  checksum = uint16_t(checksum + entry[0] + entry[2] + entry[1] + entry[3] + n + first_name_byte +
                      entry[6 + n] + entry[5 + n]);
  bytecount = uint16_t(bytecount + n + 8);
  entry_awaits_data = true;
  return GROUP_OK;
}

void refuse_entry_head() { entry_awaits_data = false; }

GroupResult write_entry_bytes(FILE* outfile, std::span<const uint8_t> variable, unsigned int length) {
  if (!entry_awaits_data) return GROUP_NO_ENTRY;
  entry_awaits_data = false;
  if (uint64_t(bytecount) + length > 0xFFFF) return GROUP_FILE_FULL;

  for (std::size_t at = 1; at <= length; ++at) {
    const uint8_t b = at < variable.size() ? variable[at] : 0;
    if (std::fputc(b, outfile) == EOF) return GROUP_WRITE_FAILED;
    checksum = uint16_t(checksum + b);
    bytecount = uint16_t(bytecount + 1);
  }
  return variable.size() >= length ? GROUP_OK : GROUP_SHORT_DATA;
}

GroupResult write_variable(FILE* outfile, std::string_view name, uint8_t type, std::span<const uint8_t> bytes) {
  const GroupEntryHead head{name, type, uint32_t(bytes.size()), uint16_t(name.size() + 6)};
  const GroupResult result = write_entry_head(outfile, head);
  if (result != GROUP_OK) return result;
  return write_entry_bytes(outfile, bytes, unsigned(bytes.size()));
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
