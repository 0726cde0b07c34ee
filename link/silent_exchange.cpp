#include "link/silent_exchange.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "files/calculator_names.h"
#include "link/model.h"
#include "link/report.h"
#include "link/variable_header.h"
#include "link/wire.h"
#include "userint/userint.h"

std::string silent_path(const std::string& name) {
  return name.find('\\') == std::string::npos ? std::string(kSilentCurrentFolder) + "\\" + name : name;
}

const SilentVariable* SilentDirectory::find(const std::string& name) const {
  const std::string path = silent_path(name);
  for (const SilentVariable& v : variables) {
    if (files::same_calculator_name(v.path(), path)) return &v;
  }
  return nullptr;
}

namespace silent {

namespace {

// The machine ID of a reply that came from another model than the one
// spoken to; the dialogue ends on it as on ESC, with its own line.
std::optional<uint8_t> foreign_machine;

}  // namespace

ProgressBarCleared::ProgressBarCleared() { clearprogress(); }
ProgressBarCleared::~ProgressBarCleared() { clearprogress(); }

Reply::~Reply() { std::free(packet.data); }

bool Reply::checksum_good() const {
  uint16_t sum = 0;
  for (int i = 0; i < packet.data_length; ++i) sum = uint16_t(sum + packet.data[i]);
  return sum == packet.checksum;
}

uint32_t Reply::header_length() const {
  if (!packet.data || packet.data_length < 6) return 0;
  const unsigned char* d = packet.data;
  return uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
}

uint8_t Reply::header_type() const { return packet.data && packet.data_length >= 6 ? packet.data[4] : 0; }

base::Result<VariableHeader> Reply::header() const {
  if (!packet.data) return decode_variable_header({}, spoken_to());
  return decode_variable_header({packet.data, std::size_t(packet.data_length)}, spoken_to());
}

std::string Reply::header_name() const {
  if (!packet.data || packet.data_length < 6) return {};
  int n = packet.data[5];
  int room = packet.data_length - 6;
  return std::string(reinterpret_cast<const char*>(packet.data + 6), std::size_t(n < room ? n : room));
}

Telling::Telling(report::Listener& listener, uint64_t total) : listener_(listener), listening_(*this, total) {}

void Telling::progress(uint64_t done, uint64_t total) { listener_.progress(done, total); }

void Telling::event(const report::Event& event) {
  if (event.kind == report::EventKind::link_lost) {
    link_lost_ = true;
    break_ = event.detail;
  }
  listener_.event(event);
}

void Telling::tell(report::EventKind kind, const report::Variable& variable, const std::string& detail) {
  event(report::Event{kind, variable, detail});
}

SilentResult Telling::failed(base::ErrorKind kind, report::EventKind event, const report::Variable& variable,
                             const std::string& message) {
  tell(event, variable, message);
  SilentResult result;
  result.end = base::Error{kind, message};
  return result;
}

SilentResult Telling::aborted(const report::Variable& variable) {
  // The calculator may be in the middle of its answer: the PC lets go of it.
  abandon_exchange();
  abortcode = 0;
  if (foreign_machine) {
    const uint8_t id = *foreign_machine;
    foreign_machine.reset();
    return failed(base::ErrorKind::kLink, report::EventKind::bad_packet, variable, other_model_answer(id));
  }
  if (link_lost_) {
    // The wire has told the break already.
    SilentResult result;
    result.end = base::Error{base::ErrorKind::kLink, "link lost: " + break_};
    return result;
  }
  return failed(base::ErrorKind::kAborted, report::EventKind::aborted, variable, "aborted: the link is released");
}

SilentResult Telling::bad_answer(const Reply& reply, const report::Variable& variable) {
  if (foreign_machine) return aborted(variable);
  abandon_exchange();
  char message[64];
  std::snprintf(message, sizeof message, "unexpected answer from the calculator (packet %02X)", reply.command());
  return failed(base::ErrorKind::kLink, report::EventKind::bad_packet, variable, message);
}

SilentResult Telling::damaged(const report::Variable& variable, const std::string& what, bool on_the_calculator) {
  abandon_exchange();
  return failed(base::ErrorKind::kLink, report::EventKind::checksum_error, variable,
                on_the_calculator ? "the calculator received " + what + " damaged (checksum error)"
                                  : what + " arrived damaged (checksum error)");
}

bool read(Reply& reply) {
  std::free(reply.packet.data);
  reply.packet = tPacket{};
  get_packet(&reply.packet);
  if (abortcode) return false;
  if (reply.packet.calc_type == spoken_to().calc_id) return true;
  foreign_machine = reply.packet.calc_type;
  return false;
}

bool read_past_acks(Reply& reply) {
  do {
    if (!read(reply)) return false;
  } while (reply.command() == CMD_ACK);
  return true;
}

bool read_ack(Reply& reply) { return read(reply) && reply.command() == CMD_ACK; }

bool send_header(uint8_t command, uint32_t length, uint8_t type, const std::string& name, HeaderEnd end) {
  std::vector<uint8_t> data = encode_variable_header(VariableHeader{length, type, name}, spoken_to(), end);
  uint16_t sum = 0;
  for (uint8_t byte : data) sum = uint16_t(sum + byte);
  tPacket packet{spoken_to().pc_id, command, uint16_t(data.size()), data.data(), sum};
  send_packet(&packet);
  return abortcode == 0;
}

bool send_short(uint8_t command) {
  if (command == CMD_ACK) {
    sendack();
  } else {
    askfordata();
  }
  return abortcode == 0;
}

report::Variable variable_of(const std::string& name, uint8_t type, uint32_t bytes) {
  const std::string path = silent_path(name);
  const std::size_t slash = path.find('\\');
  return report::Variable{path.substr(0, slash), path.substr(slash + 1), type, bytes};
}

}  // namespace silent
