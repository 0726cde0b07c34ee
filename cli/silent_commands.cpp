// `calcwire ls`, `get` and `put`: the silent dialogues, nobody at the
// calculator's keys. Each fetch or send is a job: a line as each variable
// begins to move, the progress line on a terminal, and one closing line
// (an error line when the job failed); `ls` writes its table.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_lines.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "cli/silent_names.h"
#include "files/file_names.h"
#include "files/ti_file.h"
#include "files/ti_types.h"
#include "link/model.h"
#include "link/listing_facts.h"
#include "link/silent.h"

namespace cli {
namespace {

using files::type_name;

// The file of the model spoken to.
std::string file_name_of(const SilentVariable& variable) {
  return files::variable_file_name(variable.folder, variable.name, variable.type, spoken_to().model);
}

// "folder\name" for a terminal line.
std::string shown_path(const report::Variable& variable) {
  return shown_name(variable.folder.empty() ? variable.name : variable.folder + "\\" + variable.name);
}

// The lines of one fetch or send, said as the dialogue reports: each
// variable as it begins to move, and what of a file cannot be sent.
class SilentLines final : public CommandLines {
 public:
  // `subject`: what its error lines name; `verb`: "fetching" or "sending".
  SilentLines(bool quiet, std::string subject, std::string verb)
      : CommandLines(quiet), subject_(std::move(subject)), verb_(std::move(verb)) {}

  void event(const report::Event& event) override {
    switch (event.kind) {
      case report::EventKind::variable_announced:
        say(verb_ + " " + shown_path(event.variable) + " (" + byte_count(event.variable.bytes) + ")");
        break;
      case report::EventKind::variable_skipped:
        // An entry that cannot be sent; past a damaged place, the rest of the file.
        if (event.variable.name.empty()) {
          error(subject_ + ": " + shown_name(event.detail));
        } else {
          say("skipping " + shown_path(event.variable) + ": " + shown_name(event.detail));
        }
        break;
      default:
        break;
    }
  }

  // The job failed: its error line, what moved in front of the reason.
  void failed(const SilentResult& result, const std::string& moved = "") {
    close();
    error(subject_ + ": " + (moved.empty() ? "" : moved + "; ") + shown_name(result.end.error().message));
  }

 private:
  std::string subject_;
  std::string verb_;
};

std::string variables(unsigned count) { return std::to_string(count) + (count == 1 ? " variable" : " variables"); }

// The exit code of a dialogue's end. One that let go of the link waits for
// the calculator to give up the exchange too.
int exit_code_after(const SilentResult& result) {
  if (!result.ok() && left_midway(result.end.error().kind)) let_calculator_give_up();
  return exit_code(result.end);
}

std::string port_name(const Options& options) { return options.port.value_or("LPT1"); }

bool model_named_by_user(const Options& options) { return options.model.value_or("auto") != "auto"; }

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The marks of a variable the family keeps locked or in its archive.
std::string marks_of(const SilentVariable& variable) {
  if (variable.archived) return "  archived";
  if (variable.locked) return "  locked";
  return "";
}

void print_table(const SilentDirectory& directory) {
  std::printf("calculator: %s\n", linked_model().c_str());
  std::printf("%-9s %-9s %-11s %8s\n", "FOLDER", "NAME", "TYPE", "SIZE");
  for (const SilentVariable& variable : directory.variables) {
    std::printf("%-9s %-9s %-11s %8lu%s\n", shown_name(variable.folder).c_str(), shown_name(variable.name).c_str(),
                type_name(variable.type).c_str(), static_cast<unsigned long>(variable.size), marks_of(variable).c_str());
  }
  for (const SilentApplication& application : directory.applications) {
    std::printf("%-9s %-9s %-11s %8lu\n", "-", shown_name(application.name).c_str(),
                type_name(kApplicationType).c_str(), static_cast<unsigned long>(application.size));
  }
  for (const std::string& folder : directory.folders) {
    bool empty = true;
    for (const SilentVariable& variable : directory.variables) empty = empty && variable.folder != folder;
    if (empty) std::printf("%-9s (empty)\n", shown_name(folder).c_str());
  }
  if (directory.free_told) {
    std::printf("free memory: %lu bytes\n", static_cast<unsigned long>(directory.free_bytes));
  } else {
    std::printf("free memory: not told by the calculator\n");
  }
}

void print_json(const SilentDirectory& directory) {
  std::string text = "{\"model\": " + json_string(linked_model()) + ", \"free\": " +
                     (directory.free_told ? std::to_string(directory.free_bytes) : "null") + ", \"folders\": [";
  for (std::size_t i = 0; i < directory.folders.size(); ++i) {
    text += (i ? ", " : "") + json_string(directory.folders[i]);
  }
  text += "], \"variables\": [";
  for (std::size_t i = 0; i < directory.variables.size(); ++i) {
    const SilentVariable& v = directory.variables[i];
    text += std::string(i ? ", " : "") + "{\"folder\": " + json_string(v.folder) + ", \"name\": " +
            json_string(v.name) + ", \"type\": " + std::to_string(v.type) + ", \"type_name\": " +
            json_string(type_name(v.type)) + ", \"size\": " + std::to_string(v.size);
    if (directory.attributes_told) {
      text += std::string(", \"archived\": ") + (v.archived ? "true" : "false") + ", \"locked\": " +
              (v.locked ? "true" : "false");
    }
    text += "}";
  }
  text += "]";
  // A TI-92 lists neither attributes nor flash applications.
  if (!directory.attributes_told) {
    std::printf("%s}\n", text.c_str());
    return;
  }
  text += ", \"applications\": [";
  for (std::size_t i = 0; i < directory.applications.size(); ++i) {
    const SilentApplication& a = directory.applications[i];
    text += std::string(i ? ", " : "") + "{\"name\": " + json_string(a.name) + ", \"size\": " + std::to_string(a.size) + "}";
  }
  std::printf("%s]}\n", text.c_str());
}

// Lists the directory (a job of its own when `lines`); the exit code, after
// an error line when it failed.
int list_directory(const Options& options, SilentDirectory& directory, CommandLines* lines) {
  const SilentResult result = silent_list(directory, lines ? *lines : report::nobody());
  if (lines) lines->close();
  if (!result.ok()) say_error(port_name(options) + ": " + shown_name(result.end.error().message));
  return exit_code_after(result);
}

// The variables fetched into one file.
struct Fetch {
  std::vector<std::string> names;  // as the calculator names them
  std::string file;
};

// One fetch, the directory listed just before: the exit code after its closing line.
int fetch(const Options& options, const Fetch& job, const SilentDirectory& directory) {
  SilentLines lines(options.quiet, job.file, "fetching");
  const SilentResult result = silent_get(job.names, job.file.c_str(), "", lines, &directory);
  if (result.ok()) {
    lines.close("fetched " + variables(result.variables) + " (" + byte_count(result.bytes) + ") into " + job.file);
  } else {
    lines.failed(result);
  }
  return exit_code_after(result);
}

}  // namespace

int ls_command(const Options& options) {
  if (!options.operands.empty()) {
    say_error("ls takes no operands (calcwire help ls)");
    return exit_code(base::ErrorKind::kUsage);
  }
  if (int opened = open_link(options)) return opened;
  SilentDirectory directory;
  CommandLines lines(options.quiet);
  if (int code = list_directory(options, directory, &lines)) return code;
  if (options.json) {
    print_json(directory);
  } else {
    print_table(directory);
  }
  return kDone;
}

int get_command(const Options& options) {
  if (options.operands.empty() && !options.all) {
    say_error("get takes at least one NAME, or --all (calcwire help get)");
    return exit_code(base::ErrorKind::kUsage);
  }
  if (!options.operands.empty() && options.all) {
    say_error("get --all takes no NAME: it fetches every variable");
    return exit_code(base::ErrorKind::kUsage);
  }
  const std::string out = options.output.value_or(".");
  if (out.empty()) {
    say_error("get: -o needs a file or a directory");
    return exit_code(base::ErrorKind::kUsage);
  }
  const bool into_directory = is_directory(out) || out.back() == '/';
  if (into_directory && !is_directory(out)) {
    say_error(out + ": no such directory");
    return exit_code(base::ErrorKind::kUsage);
  }
  // The type a single-variable OUT holds; -1 for a group file or a directory.
  const files::NamedFormat named = files::format_named_by(out);
  const int single = !into_directory && named.format == files::Format::maker_single ? named.type : -1;
  if (!into_directory) {
    if (named.format == files::Format::unknown) {
      say_error(out + ": the extension does not say what to write (.92@, .92g, .92p, ...), nor is it a directory");
      return exit_code(base::ErrorKind::kUsage);
    }
    if (single >= 0 && options.all) {
      say_error(out + ": get --all writes a .92g, a .92@ or one file a variable in a directory");
      return exit_code(base::ErrorKind::kUsage);
    }
    if (single >= 0 && options.operands.size() > 1) {
      say_error(out + ": a single-variable file holds one variable; .92g or a directory holds several");
      return exit_code(base::ErrorKind::kUsage);
    }
    if (!may_write(out, options)) return exit_code(base::ErrorKind::kUsage);
  }
  if (int opened = open_link(options)) return opened;

  // The directory first: a name missing ends the command before any file is made.
  SilentDirectory directory;
  if (int code = list_directory(options, directory, nullptr)) return code;
  // --all: every variable the one listing names, each asked for once.
  std::vector<std::string> names = options.operands;
  if (options.all) {
    for (const SilentVariable& variable : directory.variables) names.push_back(variable.path());
    if (names.empty()) {
      CommandLines lines(options.quiet);
      lines.close("the calculator holds no variables: nothing fetched");
      return kDone;
    }
  }
  std::vector<Fetch> fetches;
  std::set<std::string> asked;
  for (const std::string& name : names) {
    const SilentVariable* found = directory.find(name);
    if (!found) {
      say_error(name + ": no variable of that name on the calculator");
      return exit_code(base::ErrorKind::kRefused);
    }
    // Asked for as the calculator spells it: "X" and "main\x" are one variable.
    const std::string path = found->path();
    if (!asked.insert(path).second) continue;
    if (single >= 0 && found->type != single) {
      say_error(out + ": the file of a " + type_name(uint8_t(single)) + "; \"" + shown_name(path) + "\" is a " +
                type_name(found->type));
      return exit_code(base::ErrorKind::kUsage);
    }
    if (!into_directory) {
      // The file of another model takes only what means the same there.
      if (const std::string why = files::cannot_cross(found->type, spoken_to().model, named.model); !why.empty()) {
        say_error(out + ": " + why);
        return exit_code(base::ErrorKind::kUsage);
      }
      if (fetches.empty()) fetches.push_back({{}, out});
      fetches.front().names.push_back(path);
      continue;
    }
    const std::string file = options.output ? out + (out.back() == '/' ? "" : "/") + file_name_of(*found)
                                            : file_name_of(*found);
    fetches.push_back({{path}, file});
  }

  if (into_directory) {
    std::set<std::string> files;
    for (const Fetch& f : fetches) {
      if (!files.insert(f.file).second) {
        say_error(f.file + ": two variables would be written to this file");
        return exit_code(base::ErrorKind::kUsage);
      }
      if (!may_write(f.file, options)) return exit_code(base::ErrorKind::kUsage);
    }
  }
  for (const Fetch& f : fetches) {
    if (interrupted()) return exit_code(base::ErrorKind::kAborted);
    if (int code = fetch(options, f, directory)) return code;
  }
  return kDone;
}

int put_command(const Options& options) {
  if (options.operands.empty()) {
    say_error("put takes at least one FILE (calcwire help put)");
    return exit_code(base::ErrorKind::kUsage);
  }
  for (const std::string& path : options.operands) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!in || ::fstat(fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) {
      say_error(path + ": cannot be read: " + (in ? "not a regular file" : std::strerror(errno)));
      if (in) std::fclose(in);
      return exit_code(base::ErrorKind::kSystem);
    }
    std::fclose(in);
  }
  if (int opened = open_link(options)) return opened;
  int status = kDone;
  for (const std::string& path : options.operands) {
    if (interrupted()) return exit_code(base::ErrorKind::kAborted);
    SilentLines lines(options.quiet, path, "sending");
    // A model named, not told by the calculator, lets a file of another model go where its types mean the same.
    const SilentResult result = silent_put(path.c_str(), options.force, lines, model_named_by_user(options));
    if (result.ok()) {
      lines.close("sent " + variables(result.variables) + " (" + byte_count(result.bytes) + ") from " + path);
    } else {
      // What went before the failure stays on the calculator.
      lines.failed(result, result.variables > 0 ? "sent " + std::to_string(result.variables) + " of " +
                                                      variables(result.offered)
                                                : "");
    }
    // A file sent but not whole (its lines said what was left out) fails as
    // a convert of it would.
    const int code = result.ok() && result.left_out > 0 ? exit_code(base::ErrorKind::kIncomplete)
                                                         : exit_code_after(result);
    // A link that failed or was let go ends the command; what the calculator
    // refused, or a file, ends only this file's send.
    if (!result.ok() && left_midway(result.end.error().kind)) return code;
    if (code > status) status = code;
  }
  return status;
}

}  // namespace cli
