#include "tools/variable_file_load.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "base/read_file.h"
#include "files/foreign_file.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"
#include "tools/group_file_load.h"

namespace vcalc_tool {

namespace {

// Larger than any maker's file of variables a calculator can hold.
constexpr long long kReadMax = 16ll << 20;

bool regular_file(const std::string& path, long long& size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = info.st_size;
  return true;
}

}  // namespace

bool load_variable_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error,
                        files::Model model) {
  // Anything but a plain file goes the group file's way, which says what is wrong with it.
  long long size = 0;
  if (!regular_file(path, size)) return load_group_file(path, variables, error);
  std::ifstream in(path, std::ios::binary);
  char head[10] = {};
  in.read(head, sizeof head);
  const std::vector<uint8_t> start(head, head + in.gcount());
  if (!files::is_ti_file(start)) return load_group_file(path, variables, error);
  if (size > kReadMax) {
    error = path + ": larger than any TI-92 variable file";
    return false;
  }
  const auto read = base::read_file(path, kReadMax);
  if (!read) {
    error = path + ": " + read.error().message;
    return false;
  }
  const std::vector<uint8_t>& bytes = *read;
  // Another model's file than the virtual calculator's is named, not loaded.
  if (const std::optional<std::string> other = files::not_for_calculator(path, bytes, model)) {
    error = path + ": " + *other;
    return false;
  }
  files::TiFile file;
  std::vector<std::string> problems;
  if (!files::read_ti_file(bytes, file, problems)) {
    error = path + ": " + problems.front();
    return false;
  }
  for (const std::string& line : problems) std::fprintf(stderr, "calcwire-vcalc: %s: %s\n", path.c_str(), line.c_str());
  for (const files::TiVariable& v : files::ti_to_group(file, files::kDefaultFolder).variables) {
    vcalc::Variable variable{v.name, v.type, v.bytes};
    if (!v.folder.empty()) variable.folder = v.folder;
    variable.attribute = v.attribute;
    variables.push_back(std::move(variable));
  }
  return true;
}

}  // namespace vcalc_tool
