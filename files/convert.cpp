#include "files/convert.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "base/safe_file.h"
#include "files/group_conversion.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The largest input read: well beyond any file of 65535 variables of 64 KB.
constexpr std::uintmax_t kInputMax = 16u << 20;

// The result as it builds up: notes as they come, and the one line that
// ends the conversion with nothing written.
struct Outcome {
  ConvertResult result;

  void note(const std::string& line) { result.notes.push_back(line); }
  bool stop(const std::string& line) {
    result.kind = ConvertKind::nothing_written;
    result.message = line;
    return false;
  }
  // A failure whose line came as the last of a list of notes.
  bool stop_with_last_note() {
    if (result.notes.empty()) return stop("cannot be converted");
    std::string line = result.notes.back();
    result.notes.pop_back();
    return stop(line);
  }
};

bool read_input(const std::string& path, std::vector<uint8_t>& bytes, Outcome& outcome) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return outcome.stop(path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return outcome.stop(path + ": not a regular file");
  if (std::uintmax_t(info.st_size) > kInputMax) return outcome.stop(path + ": larger than any group or variable file");
  auto read = base::read_file(path, kInputMax);
  if (!read) return outcome.stop(path + ": cannot be read");
  bytes = std::move(read).value();
  return true;
}

// The variables of one input, named as a group file names them.
bool load(const std::string& path, const ConvertRequest& request, GroupContents& all, bool& first, Outcome& outcome) {
  std::vector<uint8_t> bytes;
  if (!read_input(path, bytes, outcome)) return false;
  GroupContents group;
  std::vector<std::string> problems;
  bool readable = false;
  if (is_ti_file(bytes)) {
    TiFile file;
    readable = read_ti_file(bytes, file, problems);
    group = ti_to_group(file, request.folder);
  } else {
    readable = read_group_file(bytes, group, problems);
    if (!readable) problems = {"not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)"};
  }
  for (const std::string& line : problems) outcome.note(path + ": " + line);
  if (!readable) return outcome.stop_with_last_note();
  if (!problems.empty()) outcome.result.kind = ConvertKind::left_out;
  if (first) all.description = group.description;
  first = false;
  all.variables.insert(all.variables.end(), group.variables.begin(), group.variables.end());
  return true;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, Outcome& outcome) {
  ReplacingFile out(path.c_str());
  if (!out.stream() || std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() || !out.commit()) {
    return outcome.stop(path + ": cannot be written: " + std::strerror(errno));
  }
  return true;
}

std::string lower_extension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension.empty() ? "" : extension.substr(1);
}

// A variable's name as a file name: bytes other than letters, digits and _ as %XX.
std::string file_name_of(const std::string& name) {
  std::string out;
  char hex[4];
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '_') {
      out += char(c);
    } else {
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool write_singles(const std::string& dir, const TiFile& file, Outcome& outcome) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return outcome.stop(dir + ": cannot be made: " + ec.message());
  std::vector<std::string> written;
  for (const TiVariable& variable : file.variables) {
    const char* extension = extension_for_type(variable.type);
    char type[8];
    std::snprintf(type, sizeof type, "%02X", variable.type);
    if (!extension) {
      outcome.note("leaving out \"" + variable.name + "\": type " + type + " has no file of its own (write a .92g)");
      outcome.result.kind = ConvertKind::left_out;
      continue;
    }
    const std::string name = file_name_of(variable.name) + "." + extension;
    bool twice = false;
    for (const std::string& before : written) twice = twice || before == name;
    if (twice) {
      outcome.note("leaving out \"" + variable.folder + "\\" + variable.name + "\": " + name + " is already written");
      outcome.result.kind = ConvertKind::left_out;
      continue;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!write_ti_single(variable, file.comment, bytes, error)) return outcome.stop(error);
    if (!write_bytes((fs::path(dir) / name).string(), bytes, outcome)) return false;
    written.push_back(name);
  }
  if (written.empty()) return outcome.stop_with_last_note();
  outcome.result.variables = written.size();
  return true;
}

bool write_one_file(const std::string& out, const std::string& extension, const TiFile& file, Outcome& outcome) {
  std::vector<uint8_t> bytes;
  std::string error;
  const std::optional<uint8_t> single_type = type_for_extension(extension);
  if (single_type) {
    if (file.variables.size() != 1) {
      return outcome.stop(out + " holds one variable, the inputs have " + std::to_string(file.variables.size()) +
                          " (write a .92g, a .92@ or DIR/)");
    }
    if (file.variables[0].type != *single_type) {
      const char* fits = extension_for_type(file.variables[0].type);
      return outcome.stop(out + ": \"" + file.variables[0].name + "\" is not of the type ." + extension + " holds" +
                          (fits ? std::string(" (it goes in a .") + fits + ")" : std::string()));
    }
    if (!write_ti_single(file.variables[0], file.comment, bytes, error)) return outcome.stop(error);
  } else if (!write_ti_group(file, bytes, error)) {
    return outcome.stop(error);
  }
  if (!write_bytes(out, bytes, outcome)) return false;
  outcome.result.variables = file.variables.size();
  return true;
}

bool run(const ConvertRequest& request, Outcome& outcome) {
  if (request.inputs.empty() || request.output.empty()) return outcome.stop("give at least one input and an output");
  if (request.folder.empty() || request.folder.size() > kFolderMax) {
    return outcome.stop("--folder takes a name of 1 to 8 characters");
  }
  GroupContents all;
  bool first = true;
  for (const std::string& input : request.inputs) {
    if (!load(input, request, all, first, outcome)) return false;
  }
  if (request.description) all.description = *request.description;
  if (all.variables.empty()) return outcome.stop("the inputs hold no variable: nothing written");

  const std::string& out = request.output;
  const std::string extension = lower_extension(out);
  std::error_code unseen;  // a place the user may not look into is no directory to write into
  const bool to_dir = out.back() == '/' || fs::is_directory(out, unseen);
  if (!to_dir && extension == "92@") {
    std::vector<uint8_t> bytes;
    std::vector<std::string> problems;
    const bool written = write_group_file(all, bytes, problems);
    for (const std::string& line : problems) outcome.note(line);
    if (!written) return outcome.stop_with_last_note();
    if (!problems.empty()) outcome.result.kind = ConvertKind::left_out;
    if (!write_bytes(out, bytes, outcome)) return false;
    outcome.result.variables = all.variables.size() - problems.size();
    return true;
  }
  if (!to_dir && extension != "92g" && !type_for_extension(extension)) {
    return outcome.stop(out + ": the extension does not say what to write (.92@, .92g, .92p, ... or DIR/)");
  }

  if (all.description.size() > kCommentMax) {
    return outcome.stop("the description is longer than the 40 characters of a comment: give one with --comment");
  }
  std::vector<std::string> refused;
  const TiFile file = group_to_ti(all, all.description, request.folder, refused);
  for (const std::string& line : refused) outcome.note(line);
  if (!refused.empty()) outcome.result.kind = ConvertKind::left_out;
  if (file.variables.empty()) return outcome.stop("no variable left to write: nothing written");
  if (to_dir) return write_singles(out, file, outcome);
  return write_one_file(out, extension, file, outcome);
}

}  // namespace

ConvertResult convert(const ConvertRequest& request) {
  Outcome outcome;
  outcome.result.kind = ConvertKind::converted;
  run(request, outcome);
  return outcome.result;
}

}  // namespace files
