// Whole bytes to and from the PC, for a calculator on a byte cable.
#pragma once

#include <cstdint>

namespace vcalc {

class BytePipe {
 public:
  virtual ~BytePipe() = default;
  // The PC's next byte if one has come; never waits.
  virtual bool take(uint8_t& byte) = 0;
  // Hands the PC one byte; false when it could not be sent for now (the far
  // end takes nothing), so the caller tries again on its next round.
  virtual bool give(uint8_t byte) = 0;
  // Throws away what the PC sent and nobody took.
  virtual void drop_pending() = 0;
};

}  // namespace vcalc
