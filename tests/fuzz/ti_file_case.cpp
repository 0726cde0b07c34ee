// A maker's variable file of arbitrary bytes, through the reader and back
// through the writer.
#include "files/ti_file.h"
#include "tests/fuzz/fuzz_cases.h"

namespace fuzz {

std::string ti_file_case(const uint8_t* data, std::size_t size) {
  files::TiFile file;
  std::vector<std::string> problems;
  const bool readable = files::read_ti_file({data, size}, file, problems);
  if (!readable && problems.size() != 1) return "an unreadable file must say so in one line";
  for (const std::string& line : problems) {
    if (line.empty() || line.find('\n') != std::string::npos) return "a problem line is empty or spans lines";
  }
  for (files::TiVariable& variable : file.variables) {
    if (!files::cannot_hold(variable).empty()) return "the reader gave a variable the writer cannot hold";
    if (variable.folder.empty()) variable.folder = files::kDefaultFolder;
  }
  // What was read must come back as it was, whatever the file's layout.
  file.folder.clear();
  file.comment.clear();
  std::vector<uint8_t> written;
  std::string error;
  if (!files::write_ti_group(file, written, error)) return "";  // a folder name the writer refuses
  files::TiFile again;
  std::vector<std::string> again_problems;
  if (!files::read_ti_file(written, again, again_problems) || !again_problems.empty()) {
    return "the writer's file does not read back cleanly";
  }
  std::vector<files::TiVariable> grouped;
  for (const auto& v : again.variables) grouped.push_back(v);
  if (grouped.size() != file.variables.size()) return "variables lost on the way back";
  for (const auto& v : file.variables) {
    bool found = false;
    for (const auto& w : grouped) found = found || v == w;
    if (!found) return "a variable changed on the way back";
  }
  return "";
}

}  // namespace fuzz
