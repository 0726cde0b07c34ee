#include "link/silent_exchange.h"

#include <cstdlib>

#include "link/shown_name.h"
#include "link/wire.h"
#include "platform/console.h"
#include "userint/userint.h"

namespace silent {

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

std::string Reply::header_name() const {
  if (!packet.data || packet.data_length < 6) return {};
  int n = packet.data[5];
  int room = packet.data_length - 6;
  return std::string(reinterpret_cast<const char*>(packet.data + 6), std::size_t(n < room ? n : room));
}

bool read(Reply& reply) {
  std::free(reply.packet.data);
  reply.packet = tPacket{};
  get_packet(&reply.packet);
  return abortcode == 0;
}

bool read_past_acks(Reply& reply) {
  do {
    if (!read(reply)) return false;
  } while (reply.command() == CMD_ACK);
  return true;
}

bool read_ack(Reply& reply) { return read(reply) && reply.command() == CMD_ACK; }

bool send_header(uint8_t command, uint32_t length, uint8_t type, const std::string& name) {
  unsigned char data[6 + 255];
  const std::size_t n = name.size() < 255 ? name.size() : 255;
  const unsigned char head[6] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24),
                                 type, uint8_t(n)};
  uint16_t sum = 0;
  for (std::size_t i = 0; i < 6 + n; ++i) {
    data[i] = i < 6 ? head[i] : uint8_t(name[i - 6]);
    sum = uint16_t(sum + data[i]);
  }
  tPacket packet{PC_ID, command, uint16_t(6 + n), data, sum};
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

std::string full_path(const std::string& name) {
  return name.find('\\') == std::string::npos ? std::string(kSilentCurrentFolder) + "\\" + name : name;
}

SilentResult aborted() {
  // The calculator may be in the middle of its answer: the PC lets go of it.
  abandon_exchange();
  abortcode = 0;
  cprintf("    Aborted: the link is released\r\n");
  return SILENT_ABORTED;
}

SilentResult bad_answer(const Reply& reply) {
  abandon_exchange();
  cprintf("    Unexpected answer from the calculator (packet %02X)\r\n", reply.command());
  return SILENT_BAD_ANSWER;
}

SilentResult checksum_error(const std::string& name) {
  abandon_exchange();
  cprintf("    Checksum error in \"");
  cprint_name(name.data(), name.size());
  cprintf("\"\r\n");
  return SILENT_CHECKSUM_ERROR;
}

}  // namespace silent
