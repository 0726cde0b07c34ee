// `calcwire ls`, `get` and `put`: the silent dialogues, nobody at the
// calculator's keys. The dialogues' failure lines (indented by four blanks)
// become error lines naming the file or the port; their other lines are
// the command's messages.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/silent_names.h"
#include "files/ti_file.h"
#include "link/silent.h"
#include "platform/line_console.h"

namespace cli {
namespace {

constexpr const char* kIndent = "    ";

// From now on the dialogues' lines go to standard error: a failure as
// "calcwire: SUBJECT: reason" (with -q too), the rest unless quiet.
void report_silent_lines(bool quiet, const std::string& subject) {
  platform::line_console::set_line_sink([quiet, subject](std::string_view line) {
    if (line.find_first_not_of(' ') == std::string_view::npos) return;
    progress_make_room();
    if (line.substr(0, 4) == kIndent) {
      say_error(subject + ": " + shown_name(line.substr(4)));
    } else if (!quiet) {
      std::fprintf(stderr, "%s\n", shown_name(line).c_str());
    }
  });
}

// The exit code of a dialogue's end; `file_failed` for a file it could not
// read or write.
int exit_code(SilentResult result, int file_failed) {
  switch (result) {
    case SILENT_OK: return kDone;
    case SILENT_ABORTED:
      let_calculator_give_up();
      return interrupted() ? kInterrupted : kFailed;
    case SILENT_FILE_FAILED: return file_failed;
    default: return kFailed;
  }
}

std::string port_name(const Options& options) { return options.port.value_or("LPT1"); }

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string lower_extension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

// "folder\name" for a name given with or without its folder.
std::string full_path(const std::string& name) {
  return name.find('\\') == std::string::npos ? std::string(kSilentCurrentFolder) + "\\" + name : name;
}

void print_table(const SilentDirectory& directory) {
  std::printf("%-9s %-9s %-11s %8s\n", "FOLDER", "NAME", "TYPE", "SIZE");
  for (const SilentVariable& variable : directory.variables) {
    std::printf("%-9s %-9s %-11s %8lu\n", shown_name(variable.folder).c_str(), shown_name(variable.name).c_str(),
                type_name(variable.type).c_str(), static_cast<unsigned long>(variable.size));
  }
  for (const std::string& folder : directory.folders) {
    bool empty = true;
    for (const SilentVariable& variable : directory.variables) empty = empty && variable.folder != folder;
    if (empty) std::printf("%-9s (empty)\n", shown_name(folder).c_str());
  }
  std::printf("free memory: %lu bytes\n", static_cast<unsigned long>(directory.free_bytes));
}

void print_json(const SilentDirectory& directory) {
  std::string text = "{\"free\": " + std::to_string(directory.free_bytes) + ", \"folders\": [";
  for (std::size_t i = 0; i < directory.folders.size(); ++i) {
    text += (i ? ", " : "") + json_string(directory.folders[i]);
  }
  text += "], \"variables\": [";
  for (std::size_t i = 0; i < directory.variables.size(); ++i) {
    const SilentVariable& v = directory.variables[i];
    text += std::string(i ? ", " : "") + "{\"folder\": " + json_string(v.folder) + ", \"name\": " +
            json_string(v.name) + ", \"type\": " + std::to_string(v.type) + ", \"type_name\": " +
            json_string(type_name(v.type)) + ", \"size\": " + std::to_string(v.size) + "}";
  }
  std::printf("%s]}\n", text.c_str());
}

// Lists the directory, with a progress line when `shown`; the exit code.
int list_directory(const Options& options, SilentDirectory& directory, bool shown) {
  report_silent_lines(options.quiet, port_name(options));
  if (shown) progress_begin(0);
  const SilentResult result = silent_list(directory);
  if (shown) progress_end();
  return exit_code(result, kFailed);
}

// The wire bytes of fetching a variable: the request and the calculator's
// header, each naming it, the data, and the short packets between (the
// acknowledgements, the clear to send and the end).
uint64_t wire_bytes_of_fetch(std::size_t name_length, uint32_t size) {
  constexpr uint64_t kHead = 4, kSum = 2, kShort = 4, kShorts = 7;
  const uint64_t header = kHead + 6 + name_length + kSum;
  return 2 * header + kHead + 4 + size + kSum + kShorts * kShort;
}

// The variable fetched, its file and the wire bytes its fetch moves.
struct Fetch {
  std::string name;  // as the calculator names it
  std::string file;
  uint64_t wire_bytes = 0;
};

int fetch(const Options& options, const std::vector<std::string>& names, const std::string& file, uint64_t total) {
  report_silent_lines(options.quiet, file);
  progress_begin(total);
  const SilentResult result = silent_get(names, file.c_str(), "");
  progress_end();
  return exit_code(result, kUsage);
}

}  // namespace

int ls_command(const Options& options) {
  if (!options.operands.empty()) {
    say_error("ls takes no operands (calcwire help ls)");
    return kUsage;
  }
  if (int opened = open_link(options)) return opened;
  SilentDirectory directory;
  if (int code = list_directory(options, directory, true)) return code;
  if (options.json) {
    print_json(directory);
  } else {
    print_table(directory);
  }
  return kDone;
}

int get_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("get takes at least one NAME (calcwire help get)");
    return kUsage;
  }
  const std::string out = options.output.value_or(".");
  if (out.empty()) {
    say_error("get: -o needs a file or a directory");
    return kUsage;
  }
  const bool into_directory = is_directory(out) || out.back() == '/';
  if (into_directory && !is_directory(out)) {
    say_error(out + ": no such directory");
    return kUsage;
  }
  // The type a single-variable OUT holds; -1 for a group file or a directory.
  int single = -1;
  if (!into_directory) {
    if (std::optional<uint8_t> type = files::type_for_extension(lower_extension(out))) single = *type;
  }
  if (!into_directory) {
    const std::string extension = lower_extension(out);
    if (extension != "92@" && extension != "92g" && single < 0) {
      say_error(out + ": the extension does not say what to write (.92@, .92g, .92p, ...), nor is it a directory");
      return kUsage;
    }
    if (single >= 0 && options.operands.size() > 1) {
      say_error(out + ": a single-variable file holds one variable; .92g or a directory holds several");
      return kUsage;
    }
    if (!may_write(out, options)) return kUsage;
  }
  if (int opened = open_link(options)) return opened;

  // The directory first: a name missing ends the command before any file is made.
  SilentDirectory directory;
  if (int code = list_directory(options, directory, false)) return code;
  std::vector<Fetch> fetches;
  std::set<std::string> asked;
  for (const std::string& name : options.operands) {
    const std::string path = full_path(name);
    if (!asked.insert(path).second) continue;
    const SilentVariable* found = nullptr;
    for (const SilentVariable& variable : directory.variables) {
      if (variable.path() == path) found = &variable;
    }
    if (!found) {
      say_error(name + ": no variable of that name on the calculator");
      return kFailed;
    }
    if (single >= 0 && found->type != single) {
      say_error(out + ": the file of a " + type_name(uint8_t(single)) + "; \"" + shown_name(path) + "\" is a " +
                type_name(found->type));
      return kUsage;
    }
    std::string file = out;
    if (into_directory) file = options.output ? out + (out.back() == '/' ? "" : "/") + file_name_for(*found) : file_name_for(*found);
    fetches.push_back({path, file, wire_bytes_of_fetch(path.size(), found->size)});
  }

  if (!into_directory) {
    std::vector<std::string> names;
    uint64_t total = 0;
    for (const Fetch& f : fetches) {
      names.push_back(f.name);
      total += f.wire_bytes;
    }
    return fetch(options, names, out, total);
  }
  std::set<std::string> files;
  for (const Fetch& f : fetches) {
    if (!files.insert(f.file).second) {
      say_error(f.file + ": two variables would be written to this file");
      return kUsage;
    }
    if (!may_write(f.file, options)) return kUsage;
  }
  for (const Fetch& f : fetches) {
    if (interrupted()) return kInterrupted;
    if (int code = fetch(options, {f.name}, f.file, f.wire_bytes)) return code;
  }
  return kDone;
}

int put_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("put takes at least one FILE (calcwire help put)");
    return kUsage;
  }
  for (const std::string& path : options.operands) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!in || ::fstat(fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) {
      say_error(path + ": cannot be read: " + (in ? "not a regular file" : std::strerror(errno)));
      if (in) std::fclose(in);
      return kUsage;
    }
    std::fclose(in);
  }
  if (int opened = open_link(options)) return opened;
  int status = kDone;
  for (const std::string& path : options.operands) {
    if (interrupted()) return kInterrupted;
    report_silent_lines(options.quiet, path);
    // The send lists the directory first: how many bytes that moves is not known beforehand.
    progress_begin(0);
    const SilentResult result = silent_put(path.c_str(), options.force);
    progress_end();
    const int code = exit_code(result, kUsage);
    if (result == SILENT_ABORTED || result == SILENT_BAD_ANSWER || result == SILENT_CHECKSUM_ERROR) return code;
    if (code > status) status = code;
  }
  return status;
}

}  // namespace cli
