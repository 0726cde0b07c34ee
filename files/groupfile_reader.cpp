// The group file reader: the pieces the send walks a file with. Every read
// is checked, and an entry is trusted only once the byte count covers it and
// the file holds all of its bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/groupfile.h"

namespace {

constexpr int kSignatureLength = 11;

bool get_bytes(FILE* infile, void* to, std::size_t count) { return std::fread(to, 1, count, infile) == count; }

bool drop_bytes(FILE* infile, uint32_t count) {
  for (; count > 0; --count) {
    if (std::fgetc(infile) == EOF) return false;
  }
  return true;
}

// Whether at least `count` more bytes follow the position; the position is kept.
bool file_holds(FILE* infile, uint32_t count) {
  const long here = std::ftell(infile);
  if (here < 0 || std::fseek(infile, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(infile);
  if (std::fseek(infile, here, SEEK_SET) != 0 || end < here) return false;
  return uint64_t(end - here) >= count;
}

}  // namespace

FILE* open_group_file(const char* name) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that never comes.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  int flags = -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (flags = fcntl(fd, F_GETFL)) < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

bool read_group_description(const char* name, char description[GROUP_DESCRIPTION_LENGTH + 1]) {
  FILE* file = open_group_file(name);
  if (!file) return false;
  // A list of files shows what each holds there, even one whose signature is wrong.
  char signature[kSignatureLength];
  const bool whole = get_bytes(file, signature, kSignatureLength) && read_description(file, description);
  std::fclose(file);
  return whole;
}

bool read_signature(FILE* infile) {
  // The prefilled "??" spoils the comparison whatever a short read leaves.
  char id[kSignatureLength];
  std::memcpy(id, "**TI??**\0\0\0", kSignatureLength);
  if (!get_bytes(infile, id, kSignatureLength)) return false;
  // The template's terminator makes the eleventh byte count too.
  return std::strncmp(id, "**TI92**\x1A\x0C", kSignatureLength) == 0;
}

bool read_description(FILE* infile, char comment[GROUP_DESCRIPTION_LENGTH + 1]) {
  std::memset(comment, 0, GROUP_DESCRIPTION_LENGTH + 1);
  const std::size_t got = std::fread(comment, 1, GROUP_DESCRIPTION_LENGTH, infile);
  return got == std::size_t(GROUP_DESCRIPTION_LENGTH);
}

bool read_bytecount(FILE* infile, uint16_t* bytesleft) {
  uint8_t word[2];
  if (!get_bytes(infile, word, 2)) {
    *bytesleft = 0;
    return false;
  }
  *bytesleft = uint16_t(word[0] | word[1] << 8);
  return true;
}

GroupResult read_entry_header(FILE* infile, uint16_t bytesleft, tEntry* entry) {
  std::memset(entry, 0, sizeof *entry);
  uint8_t head[5];  // n + 4 and the stored packet length (not used), type, n
  if (!get_bytes(infile, head, sizeof head)) return GROUP_TRUNCATED;
  entry->datatype = head[3];
  entry->name_length = head[4];

  const uint8_t n = head[4];
  const uint8_t kept = n > GROUP_NAME_MAX ? GROUP_NAME_MAX : n;
  if (!get_bytes(infile, entry->name, kept) || !drop_bytes(infile, uint32_t(n - kept))) return GROUP_TRUNCATED;
  entry->name[kept] = '\0';

  uint8_t word[2];
  if (!get_bytes(infile, word, 2)) return GROUP_TRUNCATED;
  entry->varlen = uint16_t(word[0] | word[1] << 8);

  if (uint32_t(n) + 8 + entry->varlen > bytesleft) return GROUP_BEYOND_COUNT;
  if (!file_holds(infile, entry->varlen)) return GROUP_TRUNCATED;
  if (entry->varlen == 0) return GROUP_EMPTY_VAR;

  GroupResult skipped = GROUP_OK;
  if (n > GROUP_NAME_MAX) skipped = GROUP_NAME_TOO_LONG;
  else if (entry->varlen > GROUP_VARLEN_MAX) skipped = GROUP_VAR_TOO_LONG;
  if (skipped != GROUP_OK && !drop_bytes(infile, entry->varlen)) return GROUP_TRUNCATED;
  return skipped;
}

bool read_variable_bytes(FILE* infile, uint16_t varlen, unsigned char* dest) {
  if (varlen == 0) return true;
  const std::size_t kept = std::size_t(varlen) - 1;
  const std::size_t got = std::fread(dest, 1, kept, infile);
  if (got != kept) {
    std::memset(dest + got, 0, kept - got);
    return false;
  }
  return std::fgetc(infile) != EOF;  // the last stored byte is not significant
}

uint8_t size_word_high(uint16_t varlen) { return varlen < 2 ? 0 : uint8_t((varlen - 2) >> 8); }
