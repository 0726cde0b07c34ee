// The one walk of a whole group file, as a send walks it: every reader of
// group files (the conversions, the silent send, the virtual TI-92's loader)
// takes its variables from here. The send itself walks the same pieces of
// files/groupfile.h entry by entry, as it goes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/groupfile.h"
#include "files/ti_file.h"

namespace files {

struct GroupContents {
  std::string description;            // up to its first 0, trailing blanks dropped
  std::vector<TiVariable> variables;  // folder empty, name as it travels, bytes size word first
};

// An entry whose variable the walk does not give, and why.
struct GroupSkip {
  std::string name;  // up to a zero byte, at most GROUP_NAME_MAX bytes
  uint8_t type = 0;
  uint16_t length = 0;  // L
  GroupResult why = GROUP_OK;
};

struct GroupWalk {
  GroupContents contents;
  // Entries left out, in file order: GROUP_EMPTY_VAR, GROUP_NAME_TOO_LONG or
  // GROUP_VAR_TOO_LONG.
  std::vector<GroupSkip> skipped;
  // GROUP_OK, or where the walk stopped: GROUP_BEYOND_COUNT or GROUP_TRUNCATED.
  // Nothing after that point is read.
  GroupResult end = GROUP_OK;
  // The entry the file ends in when its header was whole (GROUP_TRUNCATED
  // within its variable's bytes).
  std::optional<GroupSkip> cut;
};

enum class GroupHeader {
  whole,           // the walk went on to the entries
  not_group_file,  // the signature does not match
  cut_short,       // the file ends within the description or the byte count
};

// Walks `in` from where it stands (its start). Nothing is read past the end
// of the file nor past what the byte count covers.
GroupHeader walk_group_file(std::FILE* in, GroupWalk& walk);

}  // namespace files
