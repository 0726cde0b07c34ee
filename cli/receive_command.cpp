// `calcwire receive FILE`: the link's receive into FILE, whose extension says
// what is written, or into DIR/, one file a variable. A group file is
// received as the full-screen job receives it; any other target is received
// into a group file first and converted. What arrived is never thrown away:
// when the target cannot take it all, the group file is kept beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exit_cleanup.h"
#include "base/new_file.h"
#include "base/read_file.h"
#include "base/safe_file.h"
#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "cli/transfer_lines.h"
#include "files/convert.h"
#include "files/file_names.h"
#include "files/group_conversion.h"
#include "files/ti_file.h"
#include "link/model.h"
#include "link/receive.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The description as the receive job's field holds it: blanks to its 42 characters.
std::string padded_description(const std::string& text) {
  std::string padded = text;
  padded.resize(files::kDescriptionMax, ' ');
  return padded;
}

// A directory of its own for the group file a conversion starts from,
// `received` in it. Both go however the command ends, a signal too, unless
// they are kept.
struct ScratchDirectory {
  std::string path;
  std::string received;
  ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/calcwire-receive-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    path = pattern;
    received = path + "/received.92@";
    directory_slot_ = base::exit_cleanup::add_directory(path.c_str());
    file_slot_ = base::exit_cleanup::add(received.c_str());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty() && !kept_) fs::remove_all(path, ignored);
    keep();
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The received group file stays where it is, the last place it can be kept.
  void keep() {
    kept_ = true;
    base::exit_cleanup::forget(file_slot_);
    base::exit_cleanup::forget(directory_slot_);
    file_slot_ = directory_slot_ = -1;
  }

 private:
  bool kept_ = false;
  int directory_slot_ = -1;
  int file_slot_ = -1;
};

// The exit code of a receive that did not end done, after its closing line.
int after_failed_receive(const transfer::Result& result, TransferLines& lines, const std::string& target) {
  const base::Error& failure = result.end.error();
  if (failure.kind == base::ErrorKind::kSystem) {
    lines.error(target + ": cannot be created: " + failure.message);
    return exit_code(failure.kind);
  }
  let_calculator_give_up();
  lines.error(target + (interrupted() ? ": interrupted" : ": the transfer did not complete") + "; nothing written");
  return exit_code(failure.kind);
}

bool names_a_directory(const std::string& target) { return !target.empty() && target.back() == '/'; }

// The names a group file kept for `target` is given, the first free one
// taken: "x.92@", then "x-2.92@" ... beside the file x.92p; "received.92@"
// ... in a directory, a name no variable's file has there.
std::vector<std::string> kept_group_names(const std::string& target) {
  std::string stem = target + "received";
  if (!names_a_directory(target)) {
    const std::size_t slash = target.rfind('/');
    const std::size_t dot = target.rfind('.');
    stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? target.substr(0, dot) : target;
  }
  std::vector<std::string> names{stem + ".92@"};
  for (int n = 2; n <= 99; ++n) names.push_back(stem + "-" + std::to_string(n) + ".92@");
  return names;
}

// Keeps the group file received for `target` beside it, or else where it was
// received, with one line naming it after `why`; the exit code of a receive
// done only in part.
int keep_what_arrived(ScratchDirectory& scratch, const transfer::Result& result, TransferLines& lines,
                      const std::string& target, const std::string& why) {
  const std::size_t count = result.moved.size();
  const std::string what = "what arrived (" + std::to_string(count) + (count == 1 ? " variable" : " variables") + ")";
  const std::string lead = why.empty() ? "" : why + ": ";
  base::Result<std::string> kept = base::Error{base::ErrorKind::kSystem, "cannot be read"};
  if (auto bytes = base::read_file(scratch.received)) kept = base::write_new_file(kept_group_names(target), *bytes);
  if (kept) {
    lines.error(lead + what + " is kept in " + *kept);
  } else {
    scratch.keep();
    lines.error(lead + what + " is kept in " + scratch.received + " (" + kept.error().message + ")");
  }
  return exit_code(base::ErrorKind::kIncomplete);
}

// Whether `target`, a directory, may be written into: false after one line.
bool directory_takes_files(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    const int error = errno;
    std::string why = std::strerror(error);
    if (error == ENOENT) why = "no such directory";
    if (error == ENOTDIR) why = "not a directory";
    say_error(target + ": " + why);
    return false;
  }
  if (::access(target.c_str(), W_OK | X_OK) != 0) {
    say_error(target + ": cannot be written: " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int receive_command(const Options& options) {
  if (options.operands.size() != 1) {
    say_error("receive takes one FILE (calcwire help receive)");
    return exit_code(base::ErrorKind::kUsage);
  }
  const std::string target = options.operands[0];
  const bool into_directory = names_a_directory(target);
  const files::NamedFormat named = files::format_named_by(target);
  const bool group_file = !into_directory && named.format == files::Format::group;
  if (!into_directory && named.format == files::Format::unknown) {
    say_error(target + ": the extension does not say what to write (.92@, .92g, .92p, ..., or DIR/)");
    return exit_code(base::ErrorKind::kUsage);
  }
  const std::string description = options.description.value_or("");
  const std::size_t longest = group_file ? files::kDescriptionMax : files::kCommentMax;
  if (description.size() > longest) {
    say_error("--description: at most " + std::to_string(longest) + " characters for " + target);
    return exit_code(base::ErrorKind::kUsage);
  }
  if (into_directory) {
    // Its files are known only once the variables have come: each that is
    // there already is then replaced only with --force.
    if (!directory_takes_files(target)) return exit_code(base::ErrorKind::kUsage);
  } else {
    if (!group_file) {
      // The conversion writes the target only after the whole sending: it is
      // checked as the create will check it before the calculator is asked
      // for anything (a directory is refused, with --force too).
      errno = 0;
      ReplacingFile probe(target.c_str());
      if (!probe.stream()) {
        say_error(target + ": cannot be created: " + std::strerror(errno ? errno : EIO));
        return exit_code(base::ErrorKind::kUsage);
      }
      probe.discard();
    }
    if (!may_write(target, options)) return exit_code(base::ErrorKind::kUsage);
  }
  if (int opened = open_link(options, FirstMove::calculator)) return opened;

  std::string padded = padded_description(description);
  TransferLines lines(options.quiet, TransferLines::Direction::receiving, target);
  // --model auto: the calculator's first packet says which it is.
  const bool model_from_calculator = options.model.value_or("auto") == "auto";
  if (group_file) {
    const transfer::Result result =
        receive_group_file(target.c_str(), padded.c_str(), lines, model_from_calculator);
    if (!result.end) return after_failed_receive(result, lines, target);
    lines.close(received_line(result, target));
    return kDone;
  }

  ScratchDirectory scratch;
  if (scratch.path.empty()) {
    lines.error(std::string("no temporary directory: ") + std::strerror(errno));
    return exit_code(base::ErrorKind::kSystem);
  }
  const transfer::Result result =
      receive_group_file(scratch.received.c_str(), padded.c_str(), lines, model_from_calculator);
  if (!result.end) return after_failed_receive(result, lines, target);
  lines.close();
  if (named.format == files::Format::maker_single && !into_directory && result.moved.size() > 1) {
    return keep_what_arrived(scratch, result, lines, target, target + " holds one variable");
  }

  files::ConvertRequest request;
  request.inputs = {scratch.received};
  request.output = target;
  request.replace_existing = options.force;
  request.group_model = spoken_to().model;
  const auto converted = files::convert(request, [&lines](const std::string& note) { lines.error(note); });
  // The variables came: a conversion that fails, or leaves one out, leaves
  // the receive done only in part, whatever stopped it.
  if (!converted) {
    lines.error(converted.error().message);
    return keep_what_arrived(scratch, result, lines, target, "");
  }
  if (!converted->whole) return keep_what_arrived(scratch, result, lines, target, "");
  lines.close(received_line(result, target));
  return kDone;
}

}  // namespace cli
