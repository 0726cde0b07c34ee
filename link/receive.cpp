#include "link/receive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/safe_file.h"
#include "files/groupfile.h"
#include "link/groupfile_packets.h"
#include "link/model.h"
#include "link/packet.h"
#include "link/wire.h"
#include "platform/hardware.h"

namespace {

using report::EventKind;

// The variable whose header came last.
struct CurrentVariable {
  report::Variable variable;
  bool refused = false;  // the header was refused: its data is left out quietly
};

// The name bytes a header packet really carries: at most n, never past its data.
int name_bytes_in(const tPacket& packet) {
  if (!packet.data || packet.data_length < 6) return 0;
  int n = packet.data[5];
  int room = packet.data_length - 6;
  return n < room ? n : room;
}

// The variable a header packet announces: its name, type and L, as far as
// the packet holds them.
report::Variable announced(const tPacket& packet) {
  report::Variable variable;
  const int n = name_bytes_in(packet);
  if (n > 0) variable.name.assign(reinterpret_cast<const char*>(packet.data + 6), std::size_t(n));
  if (packet.data_length >= 5) variable.type = packet.data[4];
  variable.bytes = packet.data_length >= 2 ? uint16_t(packet.data[0] | packet.data[1] << 8) : 0;
  return variable;
}

uint16_t sum_of_data(const tPacket& packet) {
  uint16_t sum = 0;
  for (int i = 0; i < packet.data_length; ++i) sum = uint16_t(sum + packet.data[i]);
  return sum;
}

std::string reason(int error) { return std::strerror(error ? error : EIO); }

}  // namespace

transfer::Result receive_group_file(const char* filename, const char* description, report::Listener& listener,
                                    bool model_from_first_packet) {
  transfer::Relay relay(listener);
  report::Listening listening(relay);
  transfer::Result result;
  abortcode = 0;

  // The new file is written beside the old one and replaces it only once it
  // is complete, so an abort never costs the user an earlier file.
  ReplacingFile outfile(filename);
  if (!outfile.stream()) {
    result.end = base::Error{base::ErrorKind::kSystem, reason(errno)};
    return result;
  }
  std::string write_failure;
  auto fail = [&write_failure](int error) {
    write_failure = reason(error);
    report::tell(EventKind::file_failed, {}, write_failure);
  };
  if (write_header(outfile.stream(), description) != GROUP_OK) fail(errno);
  outportb(lpt_out, 3);
  report::tell(EventKind::waiting_for_calculator);

  tPacket packet{};
  CurrentVariable current;
  std::string other_model;  // the line for a packet from another model than the one spoken to
  bool first_packet = true;
  while (write_failure.empty()) {
    packet.data = nullptr;
    if (abortcode) break;
    get_packet(&packet);
    if (abortcode) break;
    if (packet.calc_type != spoken_to().calc_id) {
      // Nobody asked the calculator which it is: its first packet may say.
      const std::optional<CalculatorModel> sender = model_answering_with(packet.calc_type);
      if (!(first_packet && model_from_first_packet && sender)) {
        other_model = other_model_answer(packet.calc_type);
        report::tell(EventKind::bad_packet, {}, other_model);
        break;
      }
      speak_to(*sender);
    }
    first_packet = false;
    switch (packet.command) {
      case CMD_VAR: {
        sendack();
        if (abortcode) break;
        askfordata();
        if (abortcode) break;
        GroupResult written = write_entry_header(&packet, outfile.stream());
        int error = errno;
        current.variable = announced(packet);
        report::tell(EventKind::variable_announced, current.variable);
        if (written == GROUP_WRITE_FAILED) {
          fail(error);
        } else if (written != GROUP_OK) {
          report::tell(EventKind::variable_skipped, current.variable, group_result_text(written));
          result.skipped.push_back(current.variable);
        }
        current.refused = written != GROUP_OK;
        break;
      }
      case CMD_DATA: {
        sendack();
        if (abortcode) break;
        if (current.refused) {
          // The refusal was told with the header: nothing more of it.
          current.refused = false;
          break;
        }
        // A damaged variable is stored as it came, but the user is told.
        if (sum_of_data(packet) != packet.checksum) report::tell(EventKind::damaged_data, current.variable);
        GroupResult written = write_data(&packet, outfile.stream(), current.variable.bytes);
        if (written == GROUP_WRITE_FAILED) {
          fail(errno);
        } else if (written == GROUP_NO_ENTRY) {
          report::tell(EventKind::bad_packet, {}, group_result_text(written));
        } else {
          if (written != GROUP_OK) report::tell(EventKind::damaged_data, current.variable, group_result_text(written));
          report::tell(EventKind::variable_received, current.variable);
          result.moved.push_back(current.variable);
        }
        break;
      }
      case CMD_ACK:
        break;
      case CMD_EOT: {
        sendack();
        if (abortcode) break;
        free(packet.data);
        packet.data = nullptr;
        errno = 0;
        if (write_footer(outfile.stream()) != GROUP_OK || write_bytecount(outfile.stream()) != GROUP_OK ||
            !outfile.commit()) {
          fail(errno);
          break;
        }
        return result;
      }
      default:
        report::tell(EventKind::bad_packet);
        sendack();
        break;
    }
    free(packet.data);
    packet.data = nullptr;
  }

  // ESC, a broken link, or a file that could not be written. The calculator
  // may be in the middle of its sending: the PC lets go of it.
  abandon_exchange();
  free(packet.data);
  outfile.discard();
  result.end = relay.stop();
  if (!other_model.empty() && result.end) {
    result.end = base::Error{base::ErrorKind::kLink, other_model};
  } else if (!write_failure.empty()) {
    result.end = base::Error{base::ErrorKind::kIncomplete, write_failure};
  } else if (result.end.failed_with(base::ErrorKind::kAborted)) {
    report::tell(EventKind::aborted);
  }
  return result;
}
