// Group files (".92@"): the variables of one transfer from the calculator,
// in the order they came, so that they can be sent back later.
//
//   0   11  "**TI92**" 1A 0C 00
//   11  42  description, no terminator
//   53  2   byte count: the sum over the entries of n + 8 + L
//   55  ..  entries: n + 4, header packet length (2), type, n, name (n), L (2),
//           the L stored variable bytes
//   end 2   checksum of the entries
//
// Numbers are 16-bit, low byte first. Files are untrusted input: the reader
// checks every read against the byte count and the end of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "files/constants.h"

// Running totals of the file being written; write_header resets both.
extern uint16_t checksum;
extern uint16_t bytecount;

constexpr long GROUP_BYTECOUNT_OFFSET = 53;
constexpr int GROUP_DESCRIPTION_LENGTH = int(files::kDescriptionMax);
// The longest name the reader's 20-byte buffer holds with its terminator.
constexpr int GROUP_NAME_MAX = 19;
// The longest variable whose data packet buffer (L + 20) still has a 16-bit size.
constexpr uint16_t GROUP_VARLEN_MAX = uint16_t(files::kMaxVariableBytes);

enum GroupResult : int {
  GROUP_OK = 0,
  GROUP_WRITE_FAILED,   // a write or the seek failed: the file is unusable
  // Refused by the writer; nothing of the packet was written, the file stays sound.
  GROUP_BAD_HEADER,     // header packet without room for its fields and name
  GROUP_NO_ENTRY,       // data packet with no header waiting for its data
  GROUP_FILE_FULL,      // the entry would take the byte count past 65535
  // Refused by the writer, or skipped by the reader (which consumes the entry).
  GROUP_NAME_TOO_LONG,  // more than GROUP_NAME_MAX name bytes
  GROUP_VAR_TOO_LONG,   // L above GROUP_VARLEN_MAX (or a 32-bit length)
  // Written by the writer: the missing bytes are stored as 0.
  GROUP_SHORT_DATA,     // data packet shorter than L + 4
  // Skipped by the reader: the entry holds no variable.
  GROUP_EMPTY_VAR,      // L = 0
  // The reader's walk ends here: nothing more of the file may be sent.
  GROUP_BEYOND_COUNT,   // the entry is longer than the bytes the count has left
  GROUP_TRUNCATED,      // the file ends before the entry does
};

// A short line for the status window, without line ends.
const char* group_result_text(GroupResult result);

// ---------------------------------------------------------------------------
// Writer: variables in, one entry each, as they come (a receive writes the
// head when the header arrives and the bytes when the data does). Every
// write is checked; GROUP_WRITE_FAILED means the transfer must take its
// abort path.
// ---------------------------------------------------------------------------

// Resets the totals and writes the signature, the first 42 bytes of `dummy`
// and a placeholder for the byte count (the first two description bytes).
GroupResult write_header(FILE* outfile, const char* dummy);

// What a variable header announces, as the entry stores it.
struct GroupEntryHead {
  std::string_view name;   // n bytes, any byte values
  uint8_t type = 0;
  uint32_t length = 0;     // L; one past GROUP_VARLEN_MAX (or 16 bits) is refused
  uint16_t header_length = 0;  // the header's data length, stored as it came (n + 6 when well formed)
};

// The first seven fields of an entry: n + 4, the header length, type, n,
// the name, L. Adds n + 4, both header length bytes, type, n, the first
// name byte (0 for an empty name) and both bytes of L to `checksum`, and
// n + 8 to `bytecount`. A refused head writes nothing, and the bytes that
// follow belong to no entry.
GroupResult write_entry_head(FILE* outfile, const GroupEntryHead& head);
// A header the caller refuses itself (one too short for its own fields):
// the entry before it gets no more bytes.
void refuse_entry_head();
// The `length` (the head's L) bytes of the entry's variable, which begins
// with its size word. The file stores bytes 1 to L: all but the size word's
// high byte, which a send rebuilds from L, and one spare byte after the
// variable (`variable[L]` when given, else 0). Bytes missing are stored as
// 0 and make the result GROUP_SHORT_DATA.
GroupResult write_entry_bytes(FILE* outfile, std::span<const uint8_t> variable, unsigned int length);
// A whole variable (its bytes, size word first), as a receive stores one
// that arrived well formed.
GroupResult write_variable(FILE* outfile, std::string_view name, uint8_t type, std::span<const uint8_t> bytes);
// The file checksum, after the last entry.
GroupResult write_footer(FILE* outfile);
// Completion: puts the final `bytecount` at offset 53. The caller closes.
GroupResult write_bytecount(FILE* outfile);

// ---------------------------------------------------------------------------
// Reader, in the order of the walk: signature, description, byte count, then
// while the count has bytes left, one entry header and its variable bytes.
// ---------------------------------------------------------------------------

struct tEntry {
  uint8_t datatype;
  uint8_t name_length;  // n as stored
  char name[GROUP_NAME_MAX + 1];  // terminated; a longer name is cut for messages
  uint16_t varlen;      // L
};

// Opens a group file for reading, as fopen(name, "rb") would, but never waits:
// a FIFO or a device would hold the open or the reads for ever, so anything
// but a regular file is refused. Null when the file cannot be opened or is
// not a regular file.
FILE* open_group_file(const char* name);
// The description of the group file `name`, whatever its signature: the 42
// bytes after the first 11, terminated at index 42. False when the file
// cannot be opened, is not a regular file or ends first.
bool read_group_description(const char* name, char description[GROUP_DESCRIPTION_LENGTH + 1]);
// All 11 bytes must match; a file shorter than that never does.
bool read_signature(FILE* infile);
// The 42 description bytes, terminated at index 42. False when the file ends
// first; the bytes it lacked are 0.
bool read_description(FILE* infile, char comment[GROUP_DESCRIPTION_LENGTH + 1]);
// The byte count; false (and 0) when the file ends first.
bool read_bytecount(FILE* infile, uint16_t* bytesleft);
// Reads one entry header. GROUP_OK: the L variable bytes follow in the file
// and n + 8 + L <= bytesleft, so subtracting both never wraps. Skipped entries
// (GROUP_EMPTY_VAR, GROUP_NAME_TOO_LONG, GROUP_VAR_TOO_LONG) have been read to
// their end; the caller subtracts n + 8 + L and goes on. GROUP_BEYOND_COUNT and
// GROUP_TRUNCATED end the walk.
GroupResult read_entry_header(FILE* infile, uint16_t bytesleft, tEntry* entry);
// Reads the L stored bytes of an entry: the first L - 1 into `dest`, the last
// one is dropped. False when the file ends first (the missing bytes are 0 and
// must not be sent).
bool read_variable_bytes(FILE* infile, uint16_t varlen, unsigned char* dest);

// The data packet's byte at offset 4, which the file does not store: the high
// byte of the variable's own size word, L - 2 (0 when L < 2).
uint8_t size_word_high(uint16_t varlen);
