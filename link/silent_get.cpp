// Fetching: for each name the PC sends a request naming it; the calculator
// acknowledges and sends the variable's header, or refuses as a full memory
// does when it has no such variable. After the PC's acknowledgement and
// clear to send it acknowledges and sends the data, then EOT; the PC
// acknowledges both. The variables go into a group file as a receive writes
// them, named as a receive names them (a variable of the current folder
// without its folder).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/safe_file.h"
#include "files/fetch_conversion.h"
#include "files/groupfile.h"
#include "link/groupfile_packets.h"
#include "link/shown_name.h"
#include "link/silent.h"
#include "link/silent_exchange.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

using namespace silent;

// The name a receive would give the variable: without the current folder.
std::string name_in_file(const std::string& path) {
  const std::string current = std::string(kSilentCurrentFolder) + "\\";
  return path.compare(0, current.size(), current) == 0 ? path.substr(current.size()) : path;
}

SilentResult write_failed(int error) {
  cprintf("    Cannot write the file: %s\r\n", std::strerror(error ? error : EIO));
  return SILENT_FILE_FAILED;
}

// What the conversion into the maker's file left out or could not do.
void to_console(const char* line) { cprintf("    %s\r\n", line); }

void say_name(const char* before, const std::string& name, const char* after) {
  cprintf("%s", before);
  cprint_name(name.data(), name.size());
  cprintf("%s", after);
}

// One variable's dialogue, its entry written to `out`.
SilentResult fetch_one(const std::string& asked, std::FILE* out) {
  const std::string path = full_path(asked);
  if (!send_header(CMD_REQ, 0, 0, path)) return aborted();
  Reply header;
  if (!read_past_acks(header)) return aborted();
  if (header.command() == CMD_SKIP) {
    if (!send_short(CMD_ACK)) return aborted();
    say_name("    No variable \"", path, "\" on the calculator\r\n");
    return SILENT_MISSING;
  }
  if (header.command() != CMD_VAR) return bad_answer(header);
  if (!header.checksum_good()) return checksum_error(path);
  const uint32_t length = header.header_length();
  const std::string name = name_in_file(full_path(header.header_name()));
  if (length > GROUP_VARLEN_MAX || name.size() > std::size_t(GROUP_NAME_MAX)) {
    say_name("    \"", path, "\" cannot be held by a group file\r\n");
    abandon_exchange();
    return SILENT_FILE_FAILED;
  }
  say_name("  receiving \"", path, "\"\r\n");
  if (!send_short(CMD_ACK) || !send_short(CMD_ASKFORDATA)) return aborted();
  Reply data;
  if (!read_past_acks(data)) return aborted();
  if (data.command() != CMD_DATA) return bad_answer(data);
  if (!data.checksum_good()) return checksum_error(path);
  if (!send_short(CMD_ACK)) return aborted();
  Reply end;
  if (!read_past_acks(end)) return aborted();
  if (end.command() != CMD_EOT) return bad_answer(end);
  if (!send_short(CMD_ACK)) return aborted();

  // The name as a header packet built from it would carry it: up to a zero byte.
  const std::string_view stored(name.c_str());
  const GroupEntryHead head{stored, header.header_type(), length, uint16_t(stored.size() + 6)};
  GroupResult result = write_entry_head(out, head);
  if (result == GROUP_OK) result = write_entry_bytes(out, variable_in(data.packet), length);
  if (result == GROUP_WRITE_FAILED) return write_failed(errno);
  if (result != GROUP_OK && result != GROUP_SHORT_DATA) {
    cprintf("    %s\r\n", group_result_text(result));
    return SILENT_FILE_FAILED;
  }
  return SILENT_OK;
}

// The group file written, the target gets it in its own format.
SilentResult finish(ReplacingFile& target, std::FILE* group, const char* filename) {
  errno = 0;
  if (write_footer(group) != GROUP_OK || write_bytecount(group) != GROUP_OK) return write_failed(errno);
  if (group != target.stream()) {
    std::fflush(group);
    std::rewind(group);
    if (!files::write_fetched_as_maker_file(filename, group, target.stream(), to_console)) return SILENT_FILE_FAILED;
  }
  errno = 0;
  if (!target.commit()) return write_failed(errno);
  return SILENT_OK;
}

}  // namespace

SilentResult silent_get(const std::vector<std::string>& names, const char* filename, const char* description) {
  abortcode = 0;
  const silent::ProgressBarCleared bar;
  outportb(lpt_out, 3);
  ReplacingFile target(filename);
  if (!target.stream()) {
    cprintf("    Cannot create \"%s\": %s\r\n", filename, std::strerror(errno ? errno : EIO));
    return SILENT_FILE_FAILED;
  }
  // A format other than the group file is written from a group file kept aside.
  std::FILE* group = target.stream();
  std::FILE* aside = nullptr;
  if (files::fetch_needs_conversion(filename)) {
    aside = std::tmpfile();
    if (!aside) return write_failed(errno);
    group = aside;
  }
  // The header holds exactly 42 description bytes: a shorter text is padded
  // with blanks, as the receive form pads it, and never read past its end.
  char padded[GROUP_DESCRIPTION_LENGTH + 1];
  std::memset(padded, ' ', GROUP_DESCRIPTION_LENGTH);
  padded[GROUP_DESCRIPTION_LENGTH] = '\0';
  if (description) std::memcpy(padded, description, strnlen(description, GROUP_DESCRIPTION_LENGTH));
  SilentResult result = SILENT_OK;
  if (write_header(group, padded) != GROUP_OK) result = write_failed(errno);
  for (std::size_t i = 0; result == SILENT_OK && i < names.size(); ++i) result = fetch_one(names[i], group);
  if (result == SILENT_OK) result = finish(target, group, filename);
  if (aside) std::fclose(aside);
  if (result != SILENT_OK) {
    target.discard();
    return result;
  }
  cprintf("Fetched %u variable%s into \"%s\"\r\n", unsigned(names.size()), names.size() == 1 ? "" : "s", filename);
  return SILENT_OK;
}
