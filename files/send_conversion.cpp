#include "files/send_conversion.h"

#include <vector>

#include "base/read_file.h"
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

}  // namespace

std::FILE* maker_file_as_group_file(std::FILE* opened, void (*report)(const char* line)) {
  std::vector<uint8_t> bytes;
  uint8_t head[10];
  const std::size_t got = std::fread(head, 1, sizeof head, opened);
  bytes.assign(head, head + got);
  if (!is_ti_file(bytes)) return unchanged(opened);
  const auto rest = base::read_rest(opened, kReadMax - bytes.size());
  if (!rest) {
    report("the file cannot be read whole");
    return unchanged(opened);
  }
  bytes.insert(bytes.end(), rest->begin(), rest->end());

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
