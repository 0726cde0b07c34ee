// A cable that moves whole bytes (USB, serial, an emulator's link) rather
// than letting the PC pull two lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::lpt {

class ByteCable {
 public:
  enum class Result { kDone, kNothingYet, kBroken };

  virtual ~ByteCable() = default;
  // Sends the bytes from the first: kDone with `taken` (1 to `count`) of them
  // gone, the rest for the next call; kNothingYet when the far end has taken
  // none of them within a short while (the caller looks at the keyboard and
  // tries again); or kBroken.
  virtual Result send(const uint8_t* data, std::size_t count, std::size_t& taken) = 0;
  // One byte that has come, or kNothingYet after waiting a few milliseconds
  // without one, or kBroken.
  virtual Result receive(uint8_t& byte) = 0;
  // Throws away what has come and not been taken: the rest of an abandoned
  // exchange. Says how many bytes went.
  virtual std::size_t drop_pending() = 0;
  // Why the last kBroken came ("" if none). A broken cable is closed; the
  // next send or receive opens it again.
  virtual const std::string& fault() const = 0;
};

}  // namespace platform::lpt
