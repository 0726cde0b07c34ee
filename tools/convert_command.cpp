// Between group files (.92@) and the maker's variable files (.92g, and one
// file per variable). The extension of OUT chooses the format; a directory
// (OUT ending in "/") takes one file per variable.
#include "tools/convert_command.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "base/safe_file.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"

namespace {

namespace fs = std::filesystem;

// The name messages begin with: the program that runs the conversion.
std::string program = "calcwire-convert";

const char kUsage[] =
    "usage: %s [options] IN... -o OUT\n"
    "Converts between group files (.92@) and TI-92 variable files (.92g, and one\n"
    "file per variable: .92p program, .92s string, .92e, .92l, .92m, .92c, .92t,\n"
    ".92d, .92a, .92i, .92f, .92x). Every IN is read by its content; the\n"
    "extension of OUT chooses what is written:\n"
    "  OUT.92@                 one group file with every variable\n"
    "  OUT.92g                 one TI-92 group file\n"
    "  OUT.92p (...)           the single variable of the inputs, of that type\n"
    "  DIR/                    one file per variable in DIR, NAME.92p (...)\n"
    "options:\n"
    "  -o OUT                  what to write (required)\n"
    "  --folder NAME           the folder of names without one (default main)\n"
    "  --comment TEXT          the comment or description written (default: the\n"
    "                          first input's)\n"
    "  -h, --help              this text\n"
    "exit: 0 all converted, 1 written but a line said what was left out or\n"
    "doubtful, 2 nothing written\n";

// The largest input read: well beyond any file of 65535 variables of 64 KB.
constexpr std::uintmax_t kInputMax = 16u << 20;

struct Options {
  std::vector<std::string> inputs;
  std::string output;
  std::string folder = files::kDefaultFolder;
  std::string comment;
  bool comment_given = false;
};

void say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str()); }

bool parse(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "-h" || arg == "--help") {
      help = true;
      return true;
    } else if (arg == "-o" || arg == "--folder" || arg == "--comment") {
      if (!has_value) {
        say(arg + " needs a value");
        return false;
      }
      const std::string value = argv[++i];
      if (arg == "-o") options.output = value;
      if (arg == "--folder") options.folder = value;
      if (arg == "--comment") {
        options.comment = value;
        options.comment_given = true;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      say("unknown option " + arg);
      return false;
    } else {
      options.inputs.push_back(arg);
    }
  }
  if (options.inputs.empty() || options.output.empty()) {
    say("give at least one input and -o OUT (--help)");
    return false;
  }
  if (options.folder.empty() || options.folder.size() > files::kFolderMax) {
    say("--folder takes a name of 1 to 8 characters");
    return false;
  }
  return true;
}

bool read_input(const std::string& path, std::vector<uint8_t>& bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    say(path + ": " + std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    say(path + ": not a regular file");
    return false;
  }
  if (std::uintmax_t(info.st_size) > kInputMax) {
    say(path + ": larger than any group or variable file");
    return false;
  }
  auto read = base::read_file(path, kInputMax);
  if (!read) {
    say(path + ": cannot be read");
    return false;
  }
  bytes = std::move(read).value();
  return true;
}

// The variables of one input, named as a group file names them.
bool load(const std::string& path, const Options& options, files::GroupContents& all, bool& first, int& status) {
  std::vector<uint8_t> bytes;
  if (!read_input(path, bytes)) return false;
  files::GroupContents group;
  std::vector<std::string> problems;
  bool readable = false;
  if (files::is_ti_file(bytes)) {
    files::TiFile file;
    readable = files::read_ti_file(bytes, file, problems);
    group = files::ti_to_group(file, options.folder);
  } else {
    readable = files::read_group_file(bytes, group, problems);
    if (!readable) problems = {"not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)"};
  }
  for (const std::string& line : problems) say(path + ": " + line);
  if (!readable) return false;
  if (!problems.empty()) status = 1;
  if (first) all.description = group.description;
  first = false;
  all.variables.insert(all.variables.end(), group.variables.begin(), group.variables.end());
  return true;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  ReplacingFile out(path.c_str());
  if (!out.stream() || std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() || !out.commit()) {
    say(path + ": cannot be written: " + std::strerror(errno));
    return false;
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

int write_singles(const std::string& dir, const files::TiFile& file, int status) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    say(dir + ": cannot be made: " + ec.message());
    return 2;
  }
  std::vector<std::string> written;
  for (const files::TiVariable& variable : file.variables) {
    const char* extension = files::extension_for_type(variable.type);
    char type[8];
    std::snprintf(type, sizeof type, "%02X", variable.type);
    if (!extension) {
      say("leaving out \"" + variable.name + "\": type " + type + " has no file of its own (write a .92g)");
      status = 1;
      continue;
    }
    const std::string name = file_name_of(variable.name) + "." + extension;
    bool twice = false;
    for (const std::string& before : written) twice = twice || before == name;
    if (twice) {
      say("leaving out \"" + variable.folder + "\\" + variable.name + "\": " + name + " is already written");
      status = 1;
      continue;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!files::write_ti_single(variable, file.comment, bytes, error)) {
      say(error);
      return 2;
    }
    if (!write_bytes((fs::path(dir) / name).string(), bytes)) return 2;
    written.push_back(name);
  }
  return written.empty() ? 2 : status;
}

int convert(const Options& options) {
  files::GroupContents all;
  bool first = true;
  int status = 0;
  for (const std::string& input : options.inputs) {
    if (!load(input, options, all, first, status)) return 2;
  }
  if (options.comment_given) all.description = options.comment;
  if (all.variables.empty()) {
    say("the inputs hold no variable: nothing written");
    return 2;
  }

  const std::string& out = options.output;
  const std::string extension = lower_extension(out);
  std::error_code unseen;  // a place the user may not look into is no directory to write into
  const bool to_dir = out.back() == '/' || fs::is_directory(out, unseen);
  if (!to_dir && extension == "92@") {
    std::vector<uint8_t> bytes;
    std::vector<std::string> problems;
    const bool written = files::write_group_file(all, bytes, problems);
    for (const std::string& line : problems) say(line);
    if (!written) return 2;
    if (!problems.empty()) status = 1;
    return write_bytes(out, bytes) ? status : 2;
  }
  const std::optional<uint8_t> single_type = files::type_for_extension(extension);
  if (!to_dir && extension != "92g" && !single_type) {
    say(out + ": the extension does not say what to write (.92@, .92g, .92p, ... or DIR/)");
    return 2;
  }

  if (all.description.size() > files::kCommentMax) {
    say("the description is longer than the 40 characters of a comment: give one with --comment");
    return 2;
  }
  std::vector<std::string> refused;
  const files::TiFile file = files::group_to_ti(all, all.description, options.folder, refused);
  for (const std::string& line : refused) say(line);
  if (!refused.empty()) status = 1;
  if (file.variables.empty()) {
    say("no variable left to write: nothing written");
    return 2;
  }
  if (to_dir) return write_singles(out, file, status);

  std::vector<uint8_t> bytes;
  std::string error;
  if (single_type) {
    if (file.variables.size() != 1) {
      say(out + " holds one variable, the inputs have " + std::to_string(file.variables.size()) +
          " (write a .92g, a .92@ or DIR/)");
      return 2;
    }
    if (file.variables[0].type != *single_type) {
      const char* fits = files::extension_for_type(file.variables[0].type);
      say(out + ": \"" + file.variables[0].name + "\" is not of the type ." + extension + " holds" +
          (fits ? std::string(" (it goes in a .") + fits + ")" : std::string()));
      return 2;
    }
    if (!files::write_ti_single(file.variables[0], file.comment, bytes, error)) {
      say(error);
      return 2;
    }
  } else if (!files::write_ti_group(file, bytes, error)) {
    say(error);
    return 2;
  }
  return write_bytes(out, bytes) ? status : 2;
}

}  // namespace

int run_convert(int argc, char** argv, const char* program_name) {
  program = program_name;
  Options options;
  bool help = false;
  if (!parse(argc, argv, options, help)) return 2;
  if (help) {
    std::printf(kUsage, program.c_str());
    return 0;
  }
  return convert(options);
}
