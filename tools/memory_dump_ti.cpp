#include "tools/memory_dump_ti.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/group_conversion.h"
#include "files/ti_file.h"

namespace vcalc_tool {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "calcwire-vcalc: %s\n", line.c_str()); }

// Name bytes other than letters, digits and '_' as %XX.
std::string file_name_of(const std::string& name) {
  std::string out;
  char hex[4];
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '_') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

bool dump_memory_ti(const vcalc::Memory& memory, const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  files::GroupContents group;
  for (const vcalc::Variable& v : memory.variables()) group.variables.push_back({"", v.path(), v.type, 0, v.bytes});
  std::vector<std::string> refused;
  const files::TiFile file = files::group_to_ti(group, "", files::kDefaultFolder, refused);
  for (const std::string& line : refused) say(line);
  std::vector<std::string> written;
  for (const files::TiVariable& v : file.variables) {
    const char* extension = files::extension_for_type(v.type);
    if (!extension) {
      char type[4];
      std::snprintf(type, sizeof type, "%02X", v.type);
      say("leaving out \"" + v.name + "\": type " + type + " has no file of its own");
      continue;
    }
    const std::string name = file_name_of(v.name) + "." + extension;
    bool twice = false;
    for (const std::string& before : written) twice = twice || before == name;
    if (twice) {
      say("leaving out \"" + v.folder + "\\" + v.name + "\": " + name + " is already written");
      continue;
    }
    std::vector<uint8_t> bytes;
    if (!files::write_ti_single(v, "", bytes, error)) {
      say(error);
      continue;
    }
    const auto path = std::filesystem::path(dir) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
    written.push_back(name);
  }
  error.clear();
  return true;
}

}  // namespace vcalc_tool
