// The bytes of the ports whose cables move whole bytes (platform/hardware.h).
#include "platform/hardware.h"
#include "platform/lpt/byte_cable.h"
#include "platform/machine.h"

namespace {

using platform::lpt::ByteCable;

ByteCable* cable_at(uint16_t port) {
  platform::Machine& m = platform::machine();
  for (int s = 0; s < 4; ++s) {
    const uint16_t base = uint16_t(m.bios[8 + 2 * s] | m.bios[9 + 2 * s] << 8);
    if (base != 0 && base == port && m.lpt[s]) return m.lpt[s]->byte_cable();
  }
  return nullptr;
}

int answer(ByteCable::Result result) {
  switch (result) {
    case ByteCable::Result::kDone: return 1;
    case ByteCable::Result::kNothingYet: return 0;
    case ByteCable::Result::kBroken: return -1;
  }
  return -1;
}

}  // namespace

bool port_moves_bytes(uint16_t port) { return cable_at(port) != nullptr; }

int port_send_bytes(uint16_t port, const uint8_t* data, uint16_t count) {
  ByteCable* cable = cable_at(port);
  if (!cable) return -1;
  std::size_t taken = 0;
  const int result = answer(cable->send(data, count, taken));
  if (result <= 0) return result;
  // Never more than it was given; a cable done with none of them has taken
  // nothing yet.
  return int(taken < count ? taken : count);
}

int port_receive_byte(uint16_t port, uint8_t* byte) {
  ByteCable* cable = cable_at(port);
  return cable ? answer(cable->receive(*byte)) : -1;
}

uint16_t port_drop_bytes(uint16_t port) {
  ByteCable* cable = cable_at(port);
  if (!cable) return 0;
  const std::size_t dropped = cable->drop_pending();
  return dropped > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(dropped);
}

const char* port_fault(uint16_t port) {
  ByteCable* cable = cable_at(port);
  return cable ? cable->fault().c_str() : "no byte cable on this port";
}
