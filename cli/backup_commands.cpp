// `calcwire backup`, `restore` and `info`: the calculator's whole memory to a
// file and back, and what the calculator is. Each is a job with the progress
// line on a terminal and one closing line (an error line when it failed).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/read_file.h"
#include "base/safe_file.h"
#include "cli/command_line.h"
#include "cli/command_lines.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "cli/silent_names.h"
#include "files/backup_file.h"
#include "files/file_names.h"
#include "files/model.h"
#include "link/backup.h"
#include "link/model.h"
#include "link/os_version.h"
#include "link/silent.h"

namespace cli {
namespace {

using base::ErrorKind;

// The one FILE a command takes, or an error line.
bool one_file(const Options& options, const char* command, std::string& file) {
  if (options.operands.size() != 1) {
    say_error(std::string(command) + " takes one FILE.92b (calcwire help " + command + ")");
    return false;
  }
  file = options.operands.front();
  if (files::extension_of(file) != "92b") {
    say_error(file + ": a backup is a .92b file");
    return false;
  }
  return true;
}

// The exit code of a dialogue's end; one that let go of the link waits for
// the calculator to give up the exchange too.
int exit_code_after(const base::Result<void>& end) {
  if (!end.ok() && left_midway(end.error().kind)) let_calculator_give_up();
  return exit_code(end);
}

std::string blocks(unsigned count) { return std::to_string(count) + (count == 1 ? " block" : " blocks"); }

// A model of the family sends no image of its memory and takes none: its
// backup is its variables. The line says so and what does the job instead.
int refused_without_image(const char* command, const std::string& shown, CalculatorModel model) {
  const std::string group = std::string("FILE.") + files::model_info(model).prefix + "g";
  if (std::string(command) == "backup") {
    say_error("backup: the " + shown + " sends no backup over the link; `calcwire get --all -o " + group +
              "` saves every variable");
  } else {
    say_error("restore: the " + shown + " takes no backup over the link; `calcwire put " + group +
              "` sends every variable of a group file");
  }
  return exit_code(ErrorKind::kRefused);
}

// The model --model names, when it has no memory image: refused before the
// port opens. 0 otherwise.
int refused_as_named(const Options& options, const char* command) {
  const std::optional<CalculatorModel> named = model_named(options.model.value_or("auto"));
  if (!named || link_facts(*named).memory_image) return 0;
  return refused_without_image(command, link_facts(*named).shown, *named);
}

// The model the link found, when it has no memory image: refused with only
// the ready check sent. 0 otherwise.
int refused_as_found(const char* command) {
  if (spoken_to().memory_image) return 0;
  return refused_without_image(command, linked_model(), spoken_to().model);
}

std::string json_or_null(const std::optional<std::string>& text) { return text ? json_string(*text) : "null"; }

}  // namespace

int backup_command(const Options& options) {
  if (int refused = refused_as_named(options, "backup")) return refused;
  std::string file;
  if (!one_file(options, "backup", file)) return exit_code(ErrorKind::kUsage);
  if (!may_write(file, options)) return exit_code(ErrorKind::kUsage);
  // The target is checked before the calculator is asked for anything; it
  // takes the place of an old file only once the whole backup is in it.
  ReplacingFile target(file.c_str());
  if (!target.stream()) {
    say_error(file + ": cannot be written: " + std::strerror(errno));
    return exit_code(ErrorKind::kSystem);
  }
  if (int opened = open_link(options)) return opened;
  if (int refused = refused_as_found("backup")) return refused;
  CommandLines lines(options.quiet);
  lines.say("fetching the backup");
  const BackupResult got = silent_backup(lines);
  if (!got.ok()) {
    lines.close();
    lines.error(file + ": " + shown_name(got.end.error().message));
    return exit_code_after(got.end);
  }
  auto bytes = files::write_backup_file(got.backup);
  if (!bytes.ok()) {
    lines.close();
    lines.error(file + ": " + bytes.error().message);
    return exit_code(bytes.error().kind);
  }
  errno = 0;
  if (std::fwrite(bytes->data(), 1, bytes->size(), target.stream()) != bytes->size() || !target.commit()) {
    lines.close();
    lines.error(file + ": cannot be written: " + std::strerror(errno ? errno : EIO));
    return exit_code(ErrorKind::kSystem);
  }
  lines.close("backed up " + byte_count(got.bytes) + " in " + blocks(got.blocks) + " (ROM version " +
              shown_name(got.backup.rom_version) + ") into " + file);
  return kDone;
}

int restore_command(const Options& options) {
  if (int refused = refused_as_named(options, "restore")) return refused;
  std::string file;
  if (!one_file(options, "restore", file)) return exit_code(ErrorKind::kUsage);
  // The whole file is read and checked before anything moves.
  auto bytes = base::read_file(file, files::kBackupMaxBytes + 1024);
  if (!bytes.ok()) {
    say_error(file + ": " + bytes.error().message);
    return exit_code(bytes.error().kind);
  }
  auto backup = files::read_backup_file(*bytes);
  if (!backup.ok()) {
    say_error(file + ": " + backup.error().message);
    return exit_code(backup.error().kind);
  }
  if (!options.force) {
    say_error("restore: a restore replaces the calculator's whole memory, every variable on it now is lost; "
              "give --force to restore " + file);
    return exit_code(ErrorKind::kUsage);
  }
  if (int opened = open_link(options)) return opened;
  if (int refused = refused_as_found("restore")) return refused;
  CommandLines lines(options.quiet);
  lines.say("restoring " + file + " (" + byte_count(backup->image.size()) + ", ROM version " +
            shown_name(backup->rom_version) + ")");
  const BackupResult sent = silent_restore(*backup, lines);
  if (!sent.ok()) {
    lines.close();
    lines.error(file + ": " + shown_name(sent.end.error().message) +
                (sent.memory_touched ? "; the calculator's memory may now be incomplete" : ""));
    return exit_code_after(sent.end);
  }
  lines.close("restored " + byte_count(sent.bytes) + " in " + blocks(sent.blocks) + " from " + file);
  return kDone;
}

int info_command(const Options& options) {
  if (!options.operands.empty()) {
    say_error("info takes no operands (calcwire help info)");
    return exit_code(ErrorKind::kUsage);
  }
  if (int opened = open_link(options)) return opened;
  const std::string port = options.port.value_or("LPT1");
  CommandLines lines(options.quiet);
  // What each model is asked: the TI-92 the request its backup answers; the
  // family the version request only when the user asks for it, since not
  // every OS of the family knows it.
  std::optional<std::string> rom;
  std::optional<OsVersions> versions;
  if (spoken_to().version_ask == VersionAsk::backup_header) {
    const BackupResult version = silent_rom_version(lines);
    if (!version.ok()) {
      lines.close();
      lines.error(port + ": " + shown_name(version.end.error().message));
      return exit_code_after(version.end);
    }
    rom = version.backup.rom_version;
  } else if (options.os_version) {
    OsVersions told = silent_os_versions(lines);
    if (!told.ok()) {
      lines.close();
      lines.error(port + ": " + shown_name(told.end.error().message));
      return exit_code_after(told.end);
    }
    rom = told.os;
    versions = std::move(told);
  }
  SilentDirectory directory;
  const SilentResult listed = silent_list(directory, lines);
  lines.close();
  if (!listed.ok()) {
    lines.error(port + ": " + shown_name(listed.end.error().message));
    return exit_code_after(listed.end);
  }
  // The family's listing tells no free memory: said so, as ls says it.
  const std::string free_bytes = directory.free_told ? std::to_string(directory.free_bytes) : "";
  if (options.json) {
    std::string text = "{\"model\": " + json_string(linked_model()) + ", \"rom_version\": " + json_or_null(rom);
    if (versions) {
      text += ", \"boot_version\": " + json_string(versions->boot) + ", \"batteries\": " +
              json_string(versions->batteries_low ? "low" : "good") +
              ", \"hardware_id\": " + std::to_string(versions->hardware_id);
    }
    std::printf("%s, \"free\": %s, \"folders\": %zu, \"variables\": %zu}\n", text.c_str(),
                free_bytes.empty() ? "null" : free_bytes.c_str(), directory.folders.size(), directory.variables.size());
    return kDone;
  }
  std::printf("calculator: %s\n", linked_model().c_str());
  if (rom) std::printf("ROM version: %s\n", shown_name(*rom).c_str());
  if (versions) {
    const std::string hardware = versions->hardware ? std::string(link_facts(*versions->hardware).shown) + " (ID " +
                                                          std::to_string(versions->hardware_id) + ")"
                                                    : "ID " + std::to_string(versions->hardware_id);
    std::printf("boot version: %s\nbatteries: %s\nhardware: %s\n", versions->boot.c_str(),
                versions->batteries_low ? "low" : "good", hardware.c_str());
  }
  if (free_bytes.empty()) {
    std::printf("free memory: not told by the calculator\n");
  } else {
    std::printf("free memory: %s bytes\n", free_bytes.c_str());
  }
  std::printf("folders: %zu\nvariables: %zu\n", directory.folders.size(), directory.variables.size());
  return kDone;
}

}  // namespace cli
