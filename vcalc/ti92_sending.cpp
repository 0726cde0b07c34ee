// What the virtual TI-92 sends of its own accord or on request: its variables
// when the PC listens, and its display.
#include <utility>

#include "vcalc/ti92.h"

namespace vcalc {

namespace {

// A header's data: L as 32 bits low byte first, the type, the name's length, the name.
std::vector<uint8_t> header_data(const Variable& variable) {
  const auto length = static_cast<uint32_t>(variable.length());
  std::vector<uint8_t> data;
  data.reserve(6 + variable.name.size());
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(length >> shift));
  data.push_back(variable.type);
  data.push_back(static_cast<uint8_t>(variable.name.size()));
  for (char c : variable.name) data.push_back(static_cast<uint8_t>(c));
  return data;
}

// Four zeros, then the variable's bytes.
std::vector<uint8_t> data_of(const Variable& variable) {
  std::vector<uint8_t> data;
  data.reserve(4 + variable.bytes.size());
  data.resize(4, 0);
  for (uint8_t byte : variable.bytes) data.push_back(byte);
  return data;
}

}  // namespace

Task<bool> Ti92::expect(PacketLink& link, uint8_t cmd) {
  for (;;) {
    Packet packet = co_await link.receive_packet();
    if (packet.command == command::kAck && cmd != command::kAck) continue;
    if (packet.command == cmd) co_return true;
    unanswered_ = std::move(packet);
    co_return false;
  }
}

Task<bool> Ti92::send_variable(PacketLink& link, Variable variable) {
  co_await link.strike(Moment::kBeforeHeader);
  co_await link.send_packet(command::kVar, header_data(variable));
  // The PC acknowledges, then asks for the data.
  const bool asked = co_await expect(link, command::kCts);
  if (!asked) co_return false;
  co_await link.send_short(command::kAck);
  co_await link.strike(Moment::kBeforeData);
  co_await link.send_packet(command::kData, data_of(variable));
  const bool taken = co_await expect(link, command::kAck);
  if (!taken) co_return false;
  ++counters_.variables_sent;
  co_return true;
}

Task<void> Ti92::send_all(PacketLink& link) {
  co_await link.strike(Moment::kStartOfSending);
  // Each variable is copied as it goes: a test may change the memory while the
  // calculator waits for the PC.
  for (std::size_t i = 0; i < memory_.variables().size(); ++i) {
    const bool sent = co_await send_variable(link, memory_.variables()[i]);
    if (!sent) co_return;
  }
  co_await link.strike(Moment::kBeforeEot);
  co_await link.send_short(command::kEot);
  const bool ended = co_await expect(link, command::kAck);
  if (ended) ++counters_.sendings;
}

Task<void> Ti92::send_screen(PacketLink& link) {
  co_await link.strike(Moment::kBeforeScreen);
  const auto& bytes = display_.bytes();
  co_await link.send_packet(command::kData, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const bool taken = co_await expect(link, command::kAck);
  if (taken) ++counters_.screens_sent;
}

}  // namespace vcalc
