// A device behind the PC's first printer port, as the machine finds it when
// it starts: the wire then talks to it through the port the BIOS names.
#pragma once

#include <memory>

#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"

namespace test {

// Puts `device` behind LPT1 and returns it; the wire's port is LPT1's again.
template <class Device>
Device& plug_in(std::unique_ptr<Device> device) {
  Device& plugged = *device;
  platform::attach_lpt(0, std::move(device));
  lpt_out = ::peek(0x40, 8);
  return plugged;
}

}  // namespace test
