#include "files/fetch_conversion.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/read_file.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"
#include "link/fetch_target.h"

namespace files {

namespace {

bool write_all(std::FILE* out, const std::vector<uint8_t>& bytes, void (*report)(const char* line)) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
  report("Cannot write the file");
  return false;
}

std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return name.substr(dot + 1);
}

bool is_group_extension(std::string_view extension) {
  return extension.size() == 3 && extension[0] == '9' && extension[1] == '2' && (extension[2] | 0x20) == 'g';
}

}  // namespace

void accept_maker_files_for_fetching() { set_fetched_file_writer(write_fetched_as_maker_file); }

bool write_fetched_as_maker_file(const char* target, std::FILE* group, std::FILE* out,
                                 void (*report)(const char* line)) {
  const auto read = base::read_rest(group);
  if (!read) {
    report("Cannot read the fetched variables back");
    return false;
  }
  const std::vector<uint8_t>& bytes = *read;
  const std::string_view extension = extension_of(target);
  const std::optional<uint8_t> single_type = type_for_extension(extension);
  if (!single_type && !is_group_extension(extension)) return write_all(out, bytes, report);

  GroupContents contents;
  std::vector<std::string> problems;
  if (!read_group_file(bytes, contents, problems)) {
    report(problems.empty() ? "The fetched variables cannot be read back" : problems.front().c_str());
    return false;
  }
  std::vector<std::string> refused;
  const TiFile file = group_to_ti(contents, "", kDefaultFolder, refused);
  for (const std::string& line : refused) report(line.c_str());
  if (!refused.empty()) return false;
  std::vector<uint8_t> written;
  std::string error;
  if (single_type) {
    if (file.variables.size() != 1 || file.variables.front().type != *single_type) {
      report("A file of this extension holds one variable of its type: use a .92g or a .92@");
      return false;
    }
    if (!write_ti_single(file.variables.front(), "", written, error)) {
      report(error.c_str());
      return false;
    }
  } else if (!write_ti_group(file, written, error)) {
    report(error.c_str());
    return false;
  }
  return write_all(out, written, report);
}

}  // namespace files
