#include "files/send_conversion.h"

#include <vector>

#include "files/group_conversion.h"
#include "files/ti_file.h"

namespace files {

namespace {

// A maker's file larger than this cannot become a group file of 64 KB anyway.
constexpr std::size_t kReadMax = 16u << 20;

std::FILE* unchanged(std::FILE* opened) {
  std::rewind(opened);
  return opened;
}

bool read_rest(std::FILE* in, std::vector<uint8_t>& bytes) {
  uint8_t block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
    if (bytes.size() + got > kReadMax) return false;
    bytes.insert(bytes.end(), block, block + got);
  }
  return !std::ferror(in);
}

}  // namespace

std::FILE* maker_file_as_group_file(std::FILE* opened, void (*report)(const char* line)) {
  std::vector<uint8_t> bytes;
  uint8_t head[10];
  const std::size_t got = std::fread(head, 1, sizeof head, opened);
  bytes.assign(head, head + got);
  if (!is_ti_file(bytes)) return unchanged(opened);
  if (!read_rest(opened, bytes)) {
    report("the file cannot be read whole");
    return unchanged(opened);
  }

  TiFile file;
  std::vector<std::string> problems;
  read_ti_file(bytes, file, problems);
  const GroupContents group = ti_to_group(file, kDefaultFolder);
  std::vector<uint8_t> group_file;
  if (!file.variables.empty()) write_group_file(group, group_file, problems);
  for (const std::string& line : problems) report(line.c_str());
  if (group_file.empty()) return unchanged(opened);

  // The stream owns its buffer, freed when it is closed.
  std::FILE* converted = fmemopen(nullptr, group_file.size(), "w+");
  if (!converted) return unchanged(opened);
  if (std::fwrite(group_file.data(), 1, group_file.size(), converted) != group_file.size()) {
    std::fclose(converted);
    return unchanged(opened);
  }
  std::rewind(converted);
  std::fclose(opened);
  return converted;
}

}  // namespace files
