#include "tools/group_file_load.h"

#include <cstdio>
#include <memory>

#include "files/group_conversion.h"
#include "files/groupfile.h"

namespace vcalc_tool {

namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The virtual calculator starts with exactly what the file holds, or not at
// all: an entry the walk leaves out, or a walk cut short, refuses the file.
bool take_variables(bool read, const files::GroupContents& group, const std::vector<std::string>& problems,
                    std::vector<vcalc::Variable>& variables, std::string& error) {
  if (!read || !problems.empty()) {
    error = problems.empty() ? "not a group file" : problems.front();
    return false;
  }
  for (const files::TiVariable& v : group.variables) {
    if (v.bytes.size() < 2) {
      error = "variable \"" + v.name + "\" has a bad length " + std::to_string(v.bytes.size());
      return false;
    }
  }
  for (const files::TiVariable& v : group.variables) variables.push_back(vcalc::Variable{v.name, v.type, v.bytes});
  return true;
}

}  // namespace

bool parse_group_file(const std::vector<uint8_t>& bytes, std::vector<vcalc::Variable>& variables, std::string& error) {
  files::GroupContents group;
  std::vector<std::string> problems;
  const bool read = files::read_group_file(bytes, group, problems);
  return take_variables(read, group, problems, variables, error);
}

bool load_group_file(const std::string& path, std::vector<vcalc::Variable>& variables, std::string& error) {
  const std::unique_ptr<std::FILE, CloseFile> in(open_group_file(path.c_str()));
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  files::GroupContents group;
  std::vector<std::string> problems;
  const bool read = files::read_group_stream(in.get(), group, problems);
  if (!take_variables(read, group, problems, variables, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace vcalc_tool
