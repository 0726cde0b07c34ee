#include "link/os_version.h"

#include <cstdio>

#include "link/packet.h"
#include "link/silent_exchange.h"
#include "link/wire.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

using namespace silent;
using base::ErrorKind;

report::Variable version_variable() { return report::Variable{"", "version", 0, 0}; }

// Major then minor, in binary: 02 09 is "2.09", 03 0A "3.10".
std::string version_text(uint8_t major, uint8_t minor) {
  char text[8];
  std::snprintf(text, sizeof text, "%u.%02u", unsigned(major), unsigned(minor));
  return text;
}

OsVersions from(SilentResult silent) {
  OsVersions result;
  result.end = std::move(silent.end);
  return result;
}

}  // namespace

std::optional<OsVersions> versions_told(const uint8_t* data, std::size_t length) {
  if (length != kVersionDataBytes) return std::nullopt;
  OsVersions told;
  told.os = version_text(data[0], data[1]);
  told.boot = version_text(data[2], data[3]);
  told.batteries_low = data[4] != 0;
  told.hardware_id = uint16_t((data[12] << 8) | data[13]);
  told.hardware = model_of_hardware(told.hardware_id);
  return told;
}

OsVersions silent_os_versions(report::Listener& listener) {
  abortcode = 0;
  const ProgressBarCleared bar;
  Telling telling(listener);
  outportb(lpt_out, 3);
  tPacket request{spoken_to().pc_id, CMD_VERSION, 0, nullptr, 0};
  send_packet(&request);
  if (abortcode) return from(telling.aborted(version_variable()));
  Reply reply;
  if (!read(reply)) return from(telling.aborted(version_variable()));
  if (reply.command() != CMD_ACK) return from(telling.bad_answer(reply, version_variable()));
  if (!send_short(CMD_ASKFORDATA) || !read_past_acks(reply)) return from(telling.aborted(version_variable()));
  if (reply.command() != CMD_DATA) return from(telling.bad_answer(reply, version_variable()));
  if (!reply.checksum_good()) return from(telling.damaged(version_variable(), "the versions", false));
  std::optional<OsVersions> told = versions_told(reply.packet.data, reply.packet.data_length);
  if (!told) {
    abandon_exchange();
    return from(telling.failed(ErrorKind::kLink, report::EventKind::bad_packet, version_variable(),
                               "the calculator answered the version request with " +
                                   std::to_string(reply.packet.data_length) + " bytes; the family's answer has " +
                                   std::to_string(kVersionDataBytes)));
  }
  if (!send_short(CMD_ACK)) return from(telling.aborted(version_variable()));
  return std::move(*told);
}
