// Sending silently: the PC offers each variable with a request to send
// carrying its header; the calculator acknowledges and asks for the data, or
// refuses as a full memory does. The PC acknowledges, sends the data, and
// after the last variable EOT. A calculator replaces a variable of the same
// name without asking, so the directory is read first and the send checked
// against it before anything of it moves.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/groupfile.h"
#include "files/send_conversion.h"
#include "link/shown_name.h"
#include "link/silent.h"
#include "link/silent_exchange.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

using namespace silent;

struct Offered {
  std::string name;  // as the file names it
  uint8_t type = 0;
  uint16_t varlen = 0;
  std::vector<unsigned char> data;  // the data packet's data: four zeros and the L variable bytes
};

void say_name(const char* before, const std::string& name, const char* after) {
  cprintf("%s", before);
  cprint_name(name.data(), name.size());
  cprintf("%s", after);
}

// What the reading of a maker's file left out or found doubtful.
void to_status_window(const char* line) { cprintf("    %s\n\r", line); }

// Reads every variable the file holds, as a send walks it. False (with its
// line) when the file cannot be read at all.
bool read_offered(const char* filename, std::vector<Offered>& offered) {
  std::FILE* in = open_group_file(filename);
  if (in) in = files::maker_file_as_group_file(in, to_status_window);
  if (!in) {
    cprintf("    Cannot open \"%s\"\r\n", filename);
    return false;
  }
  char description[GROUP_DESCRIPTION_LENGTH + 1];
  uint16_t left = 0;
  if (!read_signature(in) || !read_description(in, description) || !read_bytecount(in, &left)) {
    std::fclose(in);
    cprintf("    \"%s\" is not a file of variables\r\n", filename);
    return false;
  }
  while (left > 0) {
    tEntry entry{};
    const GroupResult result = read_entry_header(in, left, &entry);
    if (result == GROUP_BEYOND_COUNT || result == GROUP_TRUNCATED) {
      cprintf("    %s\r\n", group_result_text(result));
      break;
    }
    const uint32_t entry_bytes = uint32_t(entry.name_length) + 8 + entry.varlen;
    if (entry_bytes > left) {
      cprintf("    %s\r\n", group_result_text(GROUP_BEYOND_COUNT));
      break;
    }
    left = uint16_t(left - entry_bytes);
    if (result != GROUP_OK) {
      say_name("  skipping \"", entry.name, "\": ");
      cprintf("%s\r\n", group_result_text(result));
      continue;
    }
    Offered o{entry.name, entry.datatype, entry.varlen, std::vector<unsigned char>(entry.varlen + 5u, 0)};
    o.data[4] = size_word_high(entry.varlen);
    if (!read_variable_bytes(in, entry.varlen, o.data.data() + 5)) {
      cprintf("    %s\r\n", group_result_text(GROUP_TRUNCATED));
      break;
    }
    o.data.resize(entry.varlen + 4u);
    offered.push_back(std::move(o));
  }
  std::fclose(in);
  return true;
}

const SilentVariable* listed(const SilentDirectory& directory, const std::string& name) {
  const std::string path = full_path(name);
  for (const SilentVariable& v : directory.variables) {
    if (v.path() == path) return &v;
  }
  return nullptr;
}

// The overwrite rule and the room, against the directory.
SilentResult check(const SilentDirectory& directory, const std::vector<Offered>& offered, bool force) {
  uint64_t needed = 0;
  uint64_t given_back = 0;
  bool exists = false;
  for (const Offered& o : offered) {
    needed += o.varlen;
    const SilentVariable* old = listed(directory, o.name);
    if (!old) continue;
    given_back += old->size;
    if (!force) {
      say_name("    \"", full_path(o.name), "\" is already on the calculator: not replaced without force\r\n");
      exists = true;
    }
  }
  if (exists) return SILENT_EXISTS;
  if (needed > directory.free_bytes + given_back) {
    cprintf("    Not enough free memory on the calculator: %llu bytes needed, %lu free\r\n",
            static_cast<unsigned long long>(needed - (needed < given_back ? needed : given_back)),
            static_cast<unsigned long>(directory.free_bytes));
    return SILENT_NO_ROOM;
  }
  return SILENT_OK;
}

SilentResult send_one(const Offered& o) {
  if (!send_header(CMD_RTS, o.varlen, o.type, o.name)) return aborted();
  Reply reply;
  if (!read_ack(reply)) return abortcode ? aborted() : bad_answer(reply);
  if (!read_past_acks(reply)) return aborted();
  if (reply.command() == CMD_SKIP) {
    if (!send_short(CMD_ACK)) return aborted();
    say_name("    The calculator refused \"", o.name, "\" (its memory is full)\r\n");
    return SILENT_REFUSED;
  }
  if (reply.command() == CMD_CHECKSUM_ERROR) return checksum_error(o.name);
  if (reply.command() != CMD_ASKFORDATA) return bad_answer(reply);
  if (!send_short(CMD_ACK)) return aborted();
  uint16_t sum = 0;
  for (unsigned char b : o.data) sum = uint16_t(sum + b);
  tPacket packet{PC_ID, CMD_DATA, uint16_t(o.data.size()), const_cast<unsigned char*>(o.data.data()), sum};
  send_packet(&packet);
  if (abortcode) return aborted();
  if (!read(reply)) return aborted();
  if (reply.command() == CMD_CHECKSUM_ERROR) return checksum_error(o.name);
  if (reply.command() != CMD_ACK) return bad_answer(reply);
  return SILENT_OK;
}

}  // namespace

SilentResult silent_put(const char* filename, bool force) {
  abortcode = 0;
  const silent::ProgressBarCleared bar;
  std::vector<Offered> offered;
  if (!read_offered(filename, offered)) return SILENT_FILE_FAILED;
  SilentDirectory directory;
  SilentResult result = silent_list(directory);
  if (result != SILENT_OK) return result;
  result = check(directory, offered, force);
  if (result != SILENT_OK) return result;

  uint16_t bytes_sent = 0;
  for (const Offered& o : offered) {
    say_name("  sending \"", o.name, "\"\r\n");
    result = send_one(o);
    if (result != SILENT_OK) return result;
    bytes_sent = uint16_t(bytes_sent + o.varlen);
  }
  sendeot(bytes_sent);
  if (abortcode) return aborted();
  Reply reply;
  if (!read_ack(reply)) return abortcode ? aborted() : bad_answer(reply);
  cprintf("Sent %u variable%s from \"%s\"\r\n", unsigned(offered.size()), offered.size() == 1 ? "" : "s", filename);
  return SILENT_OK;
}
