#include "files/groupfile_walk.h"

#include <cstring>

namespace files {

namespace {

std::string description_text(const char* stored) {
  std::string text(stored, strnlen(stored, kDescriptionMax));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

GroupHeader walk_group_file(std::FILE* in, GroupWalk& walk) {
  walk = GroupWalk{};
  if (!read_signature(in)) return GroupHeader::not_group_file;
  char description[GROUP_DESCRIPTION_LENGTH + 1];
  uint16_t left = 0;
  if (!read_description(in, description) || !read_bytecount(in, &left)) return GroupHeader::cut_short;
  walk.contents.description = description_text(description);
  while (left > 0) {
    tEntry entry{};
    const GroupResult result = read_entry_header(in, left, &entry);
    if (result == GROUP_BEYOND_COUNT || result == GROUP_TRUNCATED) {
      walk.end = result;
      break;
    }
    left = uint16_t(left - (entry.name_length + 8u + entry.varlen));
    if (result != GROUP_OK) {
      walk.skipped.push_back({entry.name, entry.datatype, entry.varlen, result});
      continue;
    }
    // The size word's high byte is not stored: it is rebuilt from L.
    TiVariable variable;
    variable.name = entry.name;
    variable.type = entry.datatype;
    variable.bytes.resize(entry.varlen);
    variable.bytes[0] = size_word_high(entry.varlen);
    if (!read_variable_bytes(in, entry.varlen, variable.bytes.data() + 1)) {
      walk.end = GROUP_TRUNCATED;
      walk.cut = GroupSkip{entry.name, entry.datatype, entry.varlen, GROUP_TRUNCATED};
      break;
    }
    walk.contents.variables.push_back(std::move(variable));
  }
  return GroupHeader::whole;
}

}  // namespace files
