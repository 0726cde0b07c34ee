#include "files/group_conversion.h"

#include <cstring>
#include <memory>

#include "files/groupfile.h"
#include "files/ti_file_layout.h"

namespace files {

namespace {

using layout::shown;

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// The largest group file: the header, a full byte count and the checksum.
constexpr std::size_t kGroupFileMax = 55 + 0xFFFF + 2;

std::string description_text(const char* stored) {
  std::string text(stored, strnlen(stored, kDescriptionMax));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string cannot_store(const TiVariable& variable) {
  const std::size_t length = variable.bytes.size();
  if (variable.name.size() > GROUP_NAME_MAX) return group_result_text(GROUP_NAME_TOO_LONG);
  if (length < 2) return "variable without its size word";
  if (length > GROUP_VARLEN_MAX) return group_result_text(GROUP_VAR_TOO_LONG);
  // The file keeps all but the size word's high byte, which it takes from L.
  if (variable.bytes[0] != size_word_high(static_cast<uint16_t>(length))) {
    return "size word does not count the variable's bytes";
  }
  return "";
}

}  // namespace

bool read_group_file(std::span<const uint8_t> bytes, GroupContents& group, std::vector<std::string>& problems) {
  group = GroupContents{};
  const std::string not_group = "not a group file (no **TI92** 1A 0C signature)";
  if (bytes.size() < 11) {
    problems.push_back(not_group);
    return false;
  }
  // The reader only reads from the stream; the cast is for fmemopen's type.
  File in(fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb"));
  if (!in || !read_signature(in.get())) {
    problems.push_back(not_group);
    return false;
  }
  char description[GROUP_DESCRIPTION_LENGTH + 1];
  uint16_t left = 0;
  if (!read_description(in.get(), description) || !read_bytecount(in.get(), &left)) {
    problems.push_back(std::string("group file ends within its header"));
    return false;
  }
  group.description = description_text(description);
  while (left > 0) {
    tEntry entry{};
    const GroupResult result = read_entry_header(in.get(), left, &entry);
    if (result == GROUP_BEYOND_COUNT || result == GROUP_TRUNCATED) {
      problems.push_back(group_result_text(result));
      break;
    }
    left = static_cast<uint16_t>(left - (entry.name_length + 8u + entry.varlen));
    const std::string name(entry.name);
    if (result != GROUP_OK) {
      problems.push_back("skipping " + shown(name) + ": " + group_result_text(result));
      continue;
    }
    std::vector<uint8_t> stored(entry.varlen > 0 ? entry.varlen - 1 : 0);
    if (!read_variable_bytes(in.get(), entry.varlen, stored.data())) {
      problems.push_back(group_result_text(GROUP_TRUNCATED));
      break;
    }
    TiVariable variable;
    variable.name = name;
    variable.type = entry.datatype;
    variable.bytes.push_back(size_word_high(entry.varlen));
    variable.bytes.insert(variable.bytes.end(), stored.begin(), stored.end());
    group.variables.push_back(std::move(variable));
  }
  return true;
}

bool write_group_stream(std::FILE* out, const GroupContents& group, std::vector<std::string>& problems) {
  if (group.description.size() > kDescriptionMax) {
    problems.push_back("description longer than 42 characters");
    return false;
  }
  char description[kDescriptionMax + 1];
  std::memset(description, ' ', kDescriptionMax);
  std::memcpy(description, group.description.data(), group.description.size());
  description[kDescriptionMax] = '\0';
  if (write_header(out, description) != GROUP_OK) {
    problems.push_back(group_result_text(GROUP_WRITE_FAILED));
    return false;
  }
  for (const TiVariable& variable : group.variables) {
    const std::string why = cannot_store(variable);
    if (!why.empty()) {
      problems.push_back("leaving out " + shown(variable.name) + ": " + why);
      continue;
    }
    const GroupResult result = write_variable(out, variable.name, variable.type, variable.bytes);
    if (result != GROUP_OK) {
      problems.push_back(std::string(group_result_text(result)) + " at " + shown(variable.name));
      return false;
    }
  }
  if (write_footer(out) != GROUP_OK || write_bytecount(out) != GROUP_OK) {
    problems.push_back(group_result_text(GROUP_WRITE_FAILED));
    return false;
  }
  return true;
}

bool write_group_file(const GroupContents& group, std::vector<uint8_t>& out, std::vector<std::string>& problems) {
  out.clear();
  File stream(fmemopen(nullptr, kGroupFileMax, "w+"));
  if (!stream) {
    problems.push_back(group_result_text(GROUP_WRITE_FAILED));
    return false;
  }
  if (!write_group_stream(stream.get(), group, problems)) return false;
  // The byte count was written last, at its place in the header: the end is further on.
  if (std::fseek(stream.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(stream.get());
  if (size < 0 || std::fseek(stream.get(), 0, SEEK_SET) != 0) return false;
  out.resize(static_cast<std::size_t>(size));
  return std::fread(out.data(), 1, out.size(), stream.get()) == out.size();
}

}  // namespace files
