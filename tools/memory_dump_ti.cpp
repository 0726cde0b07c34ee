#include "tools/memory_dump_ti.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/file_names.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"

namespace vcalc_tool {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "calcwire-vcalc: %s\n", line.c_str()); }

}  // namespace

bool dump_memory_ti(const vcalc::Memory& memory, const std::string& dir, std::string& error, files::Model model) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  files::GroupContents group;
  for (const vcalc::Variable& v : memory.variables()) group.variables.push_back({"", v.path(), v.type, v.attribute, v.bytes});
  std::vector<std::string> refused;
  const files::TiFile file = files::group_to_ti(group, "", files::kDefaultFolder, refused, model);
  for (const std::string& line : refused) say(line);
  for (const files::TiVariable& v : file.variables) {
    std::vector<uint8_t> bytes;
    if (!files::write_ti_own_file(v, "", file.folder, bytes, error, model)) {
      say(error);
      continue;
    }
    const auto path = std::filesystem::path(dir) / files::variable_file_name(v.folder, v.name, v.type, model);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  error.clear();
  return true;
}

}  // namespace vcalc_tool
