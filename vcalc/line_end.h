// The calculator's end of the two link lines, whatever carries them: the
// in-process virtual port or a cable file shared with another program.
#pragma once

#include <cstdint>

namespace vcalc {

// Line bits, the same in both ends' pull bytes of a cable file.
inline constexpr uint8_t kD0Line = 0x01;
inline constexpr uint8_t kD1Line = 0x02;
inline constexpr uint8_t kBothLines = kD0Line | kD1Line;

// What the calculator can see of the PC: the lines it pulls low and how often
// that set has changed (mod 256). The count reveals a release followed by a new
// pull that happened too fast to be seen as a level.
struct PcEnd {
  uint8_t pulls = 0;
  uint8_t changes = 0;
};

class LineEnd {
 public:
  virtual ~LineEnd() = default;

  virtual PcEnd pc() = 0;

  // Sets the lines the calculator pulls low (the others it releases).
  virtual void pull(uint8_t lines) = 0;

  // True while the PC has released both lines and keeps watching them without
  // sending, the way a PC waiting for the calculator to send does.
  virtual bool pc_listening() = 0;

  // A count that moves whenever the PC writes its port in a way this end can
  // see. A cable shows only the lines, so by default a write that changes
  // nothing does not count.
  virtual uint32_t pc_writes() { return pc().changes; }

  // A monotonic clock for the calculator's own pauses. Its tick is whatever
  // this end can measure without syscalls in the hot path: one PC port access
  // in-process, one microsecond on a cable file.
  virtual uint64_t now() = 0;

  // The calculator gave up on a silent PC and released its lines: it did so
  // long ago as far as the PC can tell, so an end that shows the lines late
  // shows them released from now on.
  virtual void released_after_silence() {}
};

}  // namespace vcalc
