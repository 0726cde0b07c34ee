// Turns the set of pulled-low lines into the status register the PC reads.
#pragma once

#include <cstdint>

#include "platform/lpt/device.h"

namespace ports {

// Line bits as in the data register and the cable file: bit 0 D0, bit 1 D1.
inline constexpr uint8_t kD0Pulled = 0x01;
inline constexpr uint8_t kD1Pulled = 0x02;

// The lines the PC pulls for a data register value: a cleared bit pulls.
constexpr uint8_t pulls_for_data(uint8_t value) { return static_cast<uint8_t>(~value & 0x03); }

// A line is low when either end pulls it.
constexpr uint8_t status_for_pulls(uint8_t pulled_low) {
  return static_cast<uint8_t>(((pulled_low & kD0Pulled) ? 0 : platform::lpt::kStatusD0High) |
                              ((pulled_low & kD1Pulled) ? 0 : platform::lpt::kStatusD1High));
}

}  // namespace ports
