#include "link/send.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/foreign_file.h"
#include "files/groupfile.h"
#include "files/send_conversion.h"
#include "link/model.h"
#include "link/variable_header.h"
#include "link/wire.h"
#include "platform/hardware.h"
#include "userint/userint.h"

void make_varheader(tPacket* p, const char* name, unsigned int varlen, unsigned char datatype) {
  // The send's L is the 16 bits a group file holds.
  const std::vector<uint8_t> data =
      encode_variable_header(VariableHeader{uint16_t(varlen), datatype, name}, spoken_to());
  p->calc_type = spoken_to().pc_id;
  p->command = CMD_VAR;
  p->data_length = uint16_t(data.size());
  p->data = static_cast<unsigned char*>(GetMem(p->data_length + 15u));
  uint16_t sum = 0;
  for (std::size_t i = 0; i < data.size(); ++i) sum = uint16_t(sum + (p->data[i] = data[i]));
  p->checksum = sum;
}

bool make_data(tPacket* packet, unsigned int varlen, FILE* infile) {
  packet->calc_type = spoken_to().pc_id;
  packet->command = CMD_DATA;
  packet->data_length = uint16_t(varlen + 4);
  packet->data = static_cast<unsigned char*>(GetMem(varlen + 20));
  std::memset(packet->data, 0, 5);
  // The variable begins with its own size word, which counts the bytes after
  // it: its high byte is not stored in the file.
  packet->data[4] = size_word_high(uint16_t(varlen));
  bool whole = read_variable_bytes(infile, uint16_t(varlen), packet->data + 5);
  uint16_t sum = 0;
  for (unsigned int i = 4; i < varlen + 4; ++i) sum = uint16_t(sum + packet->data[i]);
  packet->checksum = sum;
  return whole;
}

namespace {

using report::EventKind;

void release(tPacket& packet) {
  FreeMem(packet.data);
  packet.data = nullptr;
}

// Why a file the send could not open cannot be read, in the system's words.
std::string why_unreadable(const char* path, int open_error) {
  struct stat info {};
  if (::stat(path, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return std::strerror(open_error ? open_error : EACCES);
}

void converter_remark(const char* line) { report::tell(EventKind::file_problem, {}, line); }

// The walk through the entries, once to count and once to send: each entry
// the count has room for, with how its header read. False at the end, or
// where the file allows no further entry (`stop` then says why).
struct Entries {
  std::FILE* file;
  uint16_t left;

  bool next(tEntry& entry, GroupResult& header, GroupResult& stop) {
    if (left == 0) return false;
    entry = tEntry{};
    header = read_entry_header(file, left, &entry);
    if (header == GROUP_BEYOND_COUNT || header == GROUP_TRUNCATED) {
      stop = header;
      return false;
    }
    const uint32_t entry_bytes = uint32_t(entry.name_length) + 8 + entry.varlen;
    if (entry_bytes > left) {
      stop = GROUP_BEYOND_COUNT;
      return false;
    }
    left = uint16_t(left - entry_bytes);
    return true;
  }
};

// The data bytes of the packets the send of these entries moves: for each
// entry that goes, its header's and its data packet's.
uint64_t data_bytes_to_send(std::FILE* file, uint16_t count) {
  const long start = std::ftell(file);
  if (start < 0) return 0;
  uint64_t total = 0;
  Entries entries{file, count};
  tEntry entry{};
  GroupResult header = GROUP_OK, stop = GROUP_OK;
  while (entries.next(entry, header, stop)) {
    if (header != GROUP_OK) continue;
    total += 6u + std::strlen(entry.name) + spoken_to().header_tail + 4u + entry.varlen;
    if (std::fseek(file, entry.varlen, SEEK_CUR) != 0) break;
  }
  return std::fseek(file, start, SEEK_SET) == 0 ? total : 0;
}

// Sends one entry whose header has been read. False when the transfer stops;
// `file_trouble` is set when the file could not give the variable.
bool send_variable(FILE* infile, const tEntry& entry, const report::Variable& variable, uint16_t& bytessent,
                   transfer::Result& result, std::string& file_trouble) {
  tPacket packet{};
  make_varheader(&packet, entry.name, entry.varlen, entry.datatype);
  send_packet(&packet);
  release(packet);
  if (abortcode) return false;
  waitforack();
  if (abortcode) return false;
  bool whole = make_data(&packet, entry.varlen, infile);
  int asked = waitforaskfordata();
  if (!whole) {
    // The file could not give the variable: it is not sent, and nothing after it.
    release(packet);
    file_trouble = group_result_text(GROUP_TRUNCATED);
    report::tell(EventKind::file_failed, {}, file_trouble);
    return false;
  }
  if (asked) {
    if (!abortcode) sendack();
    if (!abortcode) {
      bytessent = uint16_t(bytessent + entry.varlen);
      send_packet(&packet);
    }
    if (!abortcode) waitforack();
    if (!abortcode) {
      report::tell(EventKind::variable_sent, variable);
      result.moved.push_back(variable);
    }
  } else {
    report::tell(EventKind::variable_refused, variable);
    result.refused.push_back(variable);
  }
  release(packet);
  return abortcode == 0;
}

}  // namespace

transfer::Result send_group_file(const char* filename, report::Listener& listener) {
  transfer::Relay relay(listener);
  report::Listening listening(relay);
  transfer::Result result;
  uint16_t bytesleftinfile = 0;
  uint16_t bytessent = 0;
  abortcode = 0;
  outportb(lpt_out, 3);

  errno = 0;
  FILE* infile = open_group_file(filename);  // not a regular file: as one that cannot be opened
  if (!infile) {
    result.end = base::Error{base::ErrorKind::kSystem, why_unreadable(filename, errno)};
    return result;
  }
  if (std::optional<std::string> foreign = files::not_for_calculator(filename, infile, spoken_to().model)) {
    std::fclose(infile);
    result.end = base::Error{base::ErrorKind::kFormat, std::move(*foreign)};
    return result;
  }
  infile = files::maker_file_as_group_file(infile, converter_remark);
  if (!infile) {
    result.end = base::Error{base::ErrorKind::kSystem, why_unreadable(filename, errno)};
    return result;
  }
  if (!read_signature(infile)) {
    std::fclose(infile);
    result.end =
        base::Error{base::ErrorKind::kFormat, "not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)"};
    return result;
  }
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  // A file that ends within its header holds no entry: the send goes on as
  // for an empty one, and ends as a file that ended early (untold: the
  // full-screen send has always shown nothing for it).
  const bool described = read_description(infile, comment);
  const bool counted = read_bytecount(infile, &bytesleftinfile);
  listening.set_total(data_bytes_to_send(infile, bytesleftinfile));
  report::tell(EventKind::waiting_for_user);

  std::string file_trouble;
  Entries entries{infile, bytesleftinfile};
  tEntry entry{};
  GroupResult header = GROUP_OK, stop = GROUP_OK;
  for (;;) {
    if (!entries.next(entry, header, stop)) {
      // Nothing read past here may go out: end as after the last entry.
      if (stop != GROUP_OK) {
        file_trouble = group_result_text(stop);
        report::tell(EventKind::file_failed, {}, file_trouble);
      }
      break;
    }
    const report::Variable variable{{}, entry.name, entry.datatype, entry.varlen};
    if (header != GROUP_OK) {
      report::tell(EventKind::variable_skipped, variable, group_result_text(header));
      result.skipped.push_back(variable);
      continue;
    }
    report::tell(EventKind::variable_announced, variable);
    if (!send_variable(infile, entry, variable, bytessent, result, file_trouble)) break;
  }

  if (abortcode == 0) {
    sendeot(bytessent);
    if (abortcode == 0) waitforack();
  }
  std::fclose(infile);
  result.end = relay.stop();
  if (result.end && !file_trouble.empty()) result.end = base::Error{base::ErrorKind::kIncomplete, file_trouble};
  if (result.end && !(described && counted)) {
    result.end = base::Error{base::ErrorKind::kIncomplete, group_result_text(GROUP_TRUNCATED)};
  }
  if (result.end.failed_with(base::ErrorKind::kAborted)) report::tell(EventKind::aborted);
  return result;
}
