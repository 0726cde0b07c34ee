// `calcwire receive FILE`: the receive job into FILE, whose extension says
// what is written. A group file is received as the full-screen job receives
// it; any other format is received into a group file first and converted.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "files/convert.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"
#include "link/getvar.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string lower_extension(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The description as the receive job's field holds it: blanks to its 42 characters.
std::string padded_description(const std::string& text) {
  std::string padded = text;
  padded.resize(files::kDescriptionMax, ' ');
  return padded;
}

// A directory of its own for the group file a conversion starts from.
struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/calcwire-receive-XXXXXX";
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

int after_getvar(int result, const std::string& target, int create_error) {
  if (result == 1) {
    say_error(target + ": cannot be created: " + std::strerror(create_error ? create_error : EIO));
    return kUsage;
  }
  if (result == 2) {
    let_calculator_give_up();
    if (interrupted()) return kInterrupted;
    say_error(target + ": the transfer did not complete; nothing written");
    return kFailed;
  }
  return kDone;
}

}  // namespace

int receive_command(const Options& options) {
  if (options.operands.size() != 1) {
    say_error("receive takes one FILE (calcwire help receive)");
    return kUsage;
  }
  const std::string target = options.operands[0];
  const std::string extension = lower_extension(target);
  const bool group_file = extension == "92@";
  if (!group_file && extension != "92g" && !files::type_for_extension(extension)) {
    say_error(target + ": the extension does not say what to write (.92@, .92g, .92p, ...)");
    return kUsage;
  }
  const std::string description = options.description.value_or("");
  const std::size_t longest = group_file ? files::kDescriptionMax : files::kCommentMax;
  if (description.size() > longest) {
    say_error("--description: at most " + std::to_string(longest) + " characters for " + target);
    return kUsage;
  }
  if (!may_write(target, options)) return kUsage;
  if (int opened = open_link(options)) return opened;

  std::string padded = padded_description(description);
  if (group_file) {
    report_link_messages(options.quiet);
    std::string name = target;
    errno = 0;
    progress_begin(0);
    int result = getvar(name.data(), padded.data());
    int create_error = errno;
    progress_end();
    return after_getvar(result, target, create_error);
  }

  ScratchDirectory scratch;
  if (scratch.path.empty()) {
    say_error(std::string("no temporary directory: ") + std::strerror(errno));
    return kUsage;
  }
  std::string received = scratch.path + "/received.92@";
  report_link_messages(options.quiet, received, target);
  errno = 0;
  progress_begin(0);
  int result = getvar(received.data(), padded.data());
  int create_error = errno;
  progress_end();
  if (int code = after_getvar(result, received, create_error)) return code;

  files::ConvertRequest request;
  request.inputs = {received};
  request.output = target;
  const auto converted = files::convert(request, [](const std::string& note) { say_error(note); });
  if (!converted) say_error(converted.error().message);
  return converted && converted->whole ? kDone : kFailed;
}

}  // namespace cli
