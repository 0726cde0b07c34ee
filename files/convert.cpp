#include "files/convert.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "base/safe_file.h"
#include "base/shown_text.h"
#include "files/file_names.h"
#include "files/foreign_file.h"
#include "files/group_conversion.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The largest input read: well beyond any file of 65535 variables of 64 KB.
constexpr std::uintmax_t kInputMax = 16u << 20;

using base::ErrorKind;
using base::quoted_name;
using base::shown_path;

// The conversion as it goes: its notes go out as they come; `error` holds
// what ended it with nothing written.
struct Conversion {
  const ConvertRequest& request;
  const ConvertNote& note;
  bool whole = true;
  base::Error error{ErrorKind::kUsage, ""};

  void left_out(const std::string& line) {
    note(line);
    whole = false;
  }
  bool stop(ErrorKind kind, const std::string& line) {
    error = {kind, line};
    return false;
  }
  // Lines of which the last says why nothing is written; the others are notes.
  bool stop_after(const std::vector<std::string>& lines, ErrorKind kind) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) left_out(lines[i]);
    return stop(kind, lines.empty() ? "cannot be converted" : lines.back());
  }
};

bool read_input(const std::string& path, std::vector<uint8_t>& bytes, Conversion& conversion) {
  struct stat info {};
  const std::string shown = shown_path(path);
  if (::stat(path.c_str(), &info) != 0) return conversion.stop(ErrorKind::kSystem, shown + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return conversion.stop(ErrorKind::kSystem, shown + ": not a regular file");
  if (std::uintmax_t(info.st_size) > kInputMax) {
    return conversion.stop(ErrorKind::kTooLarge, shown + ": larger than any group or variable file");
  }
  auto read = base::read_file(path, kInputMax);
  if (!read) return conversion.stop(ErrorKind::kSystem, shown + ": cannot be read");
  bytes = std::move(read).value();
  return true;
}

// Where a variable read comes from: the input and its calculator.
struct Origin {
  std::string path;
  Model model;
};

// The variables of one input, named as a group file names them, each with its origin.
bool load(const std::string& path, GroupContents& all, std::vector<Origin>& origins, bool& first,
          Conversion& conversion) {
  std::vector<uint8_t> bytes;
  if (!read_input(path, bytes, conversion)) return false;
  if (const std::optional<std::string> foreign = foreign_file(path, bytes)) {
    return conversion.stop(ErrorKind::kFormat, shown_path(path) + ": " + *foreign);
  }
  GroupContents group;
  std::vector<std::string> problems;
  bool readable = false;
  Model model = conversion.request.group_model;  // a group file is a TI-92's, or the model it came from
  if (is_ti_file(bytes)) {
    TiFile file;
    readable = read_ti_file(bytes, file, problems);
    model = model_of_signature(bytes, path).value_or(file.model);
    group = ti_to_group(file, conversion.request.folder);
  } else {
    readable = read_group_file(bytes, group, problems);
    if (!readable) problems = {"not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)"};
  }
  for (std::string& line : problems) line = shown_path(path) + ": " + line;
  if (!readable) return conversion.stop_after(problems, ErrorKind::kFormat);
  for (const std::string& line : problems) conversion.left_out(line);
  if (first) all.description = group.description;
  first = false;
  all.variables.insert(all.variables.end(), group.variables.begin(), group.variables.end());
  origins.insert(origins.end(), group.variables.size(), Origin{path, model});
  return true;
}

// The variables whose type means the same on `target` as where they come
// from; a line for each other. False when none is left, the last line then
// saying why nothing is written.
bool keep_what_crosses(GroupContents& all, const std::vector<Origin>& origins, Model target, Conversion& conversion) {
  std::vector<TiVariable> kept;
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < all.variables.size(); ++i) {
    const TiVariable& variable = all.variables[i];
    const std::string why = cannot_cross(variable.type, origins[i].model, target);
    if (why.empty()) {
      kept.push_back(variable);
    } else {
      refused.push_back(shown_path(origins[i].path) + ": leaving out " + quoted_name(variable.name) + ": " + why);
    }
  }
  if (kept.empty() && !refused.empty()) return conversion.stop_after(refused, ErrorKind::kFormat);
  for (const std::string& line : refused) conversion.left_out(line);
  all.variables = std::move(kept);
  return true;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, Conversion& conversion) {
  ReplacingFile out(path.c_str());
  if (!out.stream() || std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() || !out.commit()) {
    return conversion.stop(ErrorKind::kSystem, shown_path(path) + ": cannot be written: " + std::strerror(errno));
  }
  return true;
}

// One file a variable, named by the one rule of files/file_names.h. A second
// variable of the same folder and name is left out; when nothing is left, the
// last of those lines says why nothing is written.
bool write_singles(const std::string& dir, const TiFile& file, std::size_t& written, Conversion& conversion) {
  std::vector<std::string> left_out;
  std::vector<std::pair<const TiVariable*, std::string>> files;  // each with its file's name
  for (const TiVariable& variable : file.variables) {
    const std::string name = variable_file_name(variable.folder, variable.name, variable.type, file.model);
    bool twice = false;
    for (const auto& before : files) twice = twice || before.second == name;
    if (twice) {
      left_out.push_back("leaving out " + quoted_name(variable.folder + "\\" + variable.name) + ": " + name + " is already written");
      continue;
    }
    files.emplace_back(&variable, name);
  }
  if (!conversion.request.replace_existing) {
    for (const auto& entry : files) {
      const std::string path = (fs::path(dir) / entry.second).string();
      std::error_code none;
      if (fs::symlink_status(path, none).type() != fs::file_type::not_found) {
        return conversion.stop(ErrorKind::kUsage, shown_path(path) + ": exists, and replacing it was not asked for: nothing written");
      }
    }
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return conversion.stop(ErrorKind::kSystem, shown_path(dir) + ": cannot be made: " + ec.message());
  if (files.empty()) return conversion.stop_after(left_out, ErrorKind::kUsage);
  for (const std::string& line : left_out) conversion.left_out(line);
  std::string done;  // the files written so far, for a failure after them
  for (const auto& [variable, name] : files) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!write_ti_own_file(*variable, file.comment, file.folder, bytes, error, file.model)) {
      return conversion.stop(ErrorKind::kUsage, error);
    }
    if (!write_bytes((fs::path(dir) / name).string(), bytes, conversion)) {
      if (written == 0) return false;
      // What is written stays, and is named: the user decides what to do with it.
      conversion.left_out(conversion.error.message);
      return conversion.stop(ErrorKind::kIncomplete, shown_path(dir) + ": " + std::to_string(written) + " of " +
                                                         std::to_string(files.size()) + " files written: " + done);
    }
    done += (written++ == 0 ? "" : ", ") + name;
  }
  return true;
}

bool write_one_file(const std::string& out, const std::string& extension, const TiFile& file, std::size_t& written,
                    Conversion& conversion) {
  std::vector<uint8_t> bytes;
  std::string error;
  const std::optional<uint8_t> single_type = type_for_extension(extension);
  if (single_type) {
    if (file.variables.size() != 1) {
      return conversion.stop(ErrorKind::kUsage, shown_path(out) + " holds one variable, the inputs have " + std::to_string(file.variables.size()) +
                                 " (write a .92g, a .92@ or DIR/)");
    }
    if (file.variables[0].type != *single_type) {
      const std::optional<std::string> fits = extension_for_type(file.variables[0].type, file.model);
      return conversion.stop(ErrorKind::kUsage, shown_path(out) + ": " + quoted_name(file.variables[0].name) + " is not of the type ." + shown_path(extension) + " holds" +
                                 (fits ? " (it goes in a ." + *fits + ")" : std::string()));
    }
    if (!write_ti_single(file.variables[0], file.comment, bytes, error, file.model)) {
      return conversion.stop(ErrorKind::kUsage, error);
    }
  } else if (!write_ti_group(file, bytes, error)) {
    return conversion.stop(ErrorKind::kUsage, error);
  }
  if (!write_bytes(out, bytes, conversion)) return false;
  written = file.variables.size();
  return true;
}

bool has_control_byte(std::string_view text) {
  for (const char ch : text) {
    if (uint8_t(ch) < 0x20 || uint8_t(ch) == 0x7F) return true;
  }
  return false;
}

// The request as a whole, before any input is read.
bool check_request(const ConvertRequest& request, Conversion& conversion) {
  if (request.inputs.empty() || request.output.empty()) {
    return conversion.stop(ErrorKind::kUsage, "give at least one input and an output");
  }
  const std::string& out = request.output;
  if (out.back() == '/') {
    std::error_code unseen;
    const fs::file_type type = fs::status(out.substr(0, out.find_last_not_of('/') + 1), unseen).type();
    if (type != fs::file_type::not_found && type != fs::file_type::directory && type != fs::file_type::none) {
      return conversion.stop(ErrorKind::kUsage, shown_path(out) + ": not a directory");
    }
  }
  // A folder is a calculator's name: no control byte, no backslash (it would make two names of one).
  if (request.folder.empty() || request.folder.size() > kFolderMax || has_control_byte(request.folder) ||
      request.folder.find('\\') != std::string::npos) {
    return conversion.stop(ErrorKind::kUsage, "--folder takes a name of 1 to 8 characters, without control "
                                              "characters or a backslash (given: " + quoted_name(request.folder) + ")");
  }
  return true;
}

bool run(std::size_t& written, Conversion& conversion) {
  const ConvertRequest& request = conversion.request;
  if (!check_request(request, conversion)) return false;
  GroupContents all;
  std::vector<Origin> origins;
  bool first = true;
  for (const std::string& input : request.inputs) {
    if (!load(input, all, origins, first, conversion)) return false;
  }
  if (request.description) all.description = *request.description;
  if (all.variables.empty()) return conversion.stop(ErrorKind::kFormat, "the inputs hold no variable: nothing written");

  const std::string& out = request.output;
  const std::string extension = extension_of(out);
  std::error_code unseen;  // a place the user may not look into is no directory to write into
  const bool to_dir = out.back() == '/' || fs::is_directory(out, unseen);
  const NamedFormat named = format_named_by(out);
  if (!to_dir && (named.format == Format::unknown || named.format == Format::flash)) {
    return conversion.stop(ErrorKind::kUsage,
                           shown_path(out) + ": the extension does not say what to write (.92@, .92g, .92p, .89g, .9xp, ... or DIR/)");
  }
  // DIR/ takes the files of the first input's calculator.
  const Model target = to_dir ? origins.front().model : named.model;
  if (!keep_what_crosses(all, origins, target, conversion)) return false;
  if (!to_dir && named.format == Format::group) {
    std::vector<uint8_t> bytes;
    std::vector<std::string> problems;
    if (!write_group_file(all, bytes, problems)) return conversion.stop_after(problems, ErrorKind::kUsage);
    for (const std::string& line : problems) conversion.left_out(line);
    if (!write_bytes(out, bytes, conversion)) return false;
    written = all.variables.size() - problems.size();  // a line for each variable left out
    return true;
  }

  if (all.description.size() > kCommentMax) {
    return conversion.stop(ErrorKind::kUsage,
                           "the description is longer than the 40 characters of a comment: give one with --comment");
  }
  std::vector<std::string> refused;
  const TiFile file = group_to_ti(all, all.description, request.folder, refused, target);
  for (const std::string& line : refused) conversion.left_out(line);
  if (file.variables.empty()) return conversion.stop(ErrorKind::kUsage, "no variable left to write: nothing written");
  if (to_dir) return write_singles(out, file, written, conversion);
  return write_one_file(out, extension, file, written, conversion);
}

}  // namespace

base::Result<Converted> convert(const ConvertRequest& request, const ConvertNote& note) {
  Conversion conversion{request, note};
  std::size_t written = 0;
  if (!run(written, conversion)) return conversion.error;
  return Converted{written, conversion.whole};
}

}  // namespace files
