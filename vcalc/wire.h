// The calculator's side of the two-wire byte handshake, as coroutines over a
// LineEnd. A sending calculator pulls D0 for a 1 bit or D1 for a 0 bit, waits
// for the PC to pull the other line, releases its own and waits for the PC to
// release. A receiving calculator waits for the PC to pull a line, pulls the
// other one, waits for the PC to release and releases. Bits go least
// significant first.
//
// Whoever drives the calculator calls resume_if_ready() whenever the PC may
// have changed something; the waiting coroutine then runs on until it has to
// wait again. Nothing here allocates per bit or makes a syscall.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>

#include "vcalc/line_end.h"
#include "vcalc/task.h"
#include "vcalc/wire_record.h"

namespace vcalc {

class Wire {
 public:
  // What a coroutine waits for.
  struct Condition {
    enum class Kind : uint8_t {
      kPcPulls,
      kPcReleases,
      kPcListening,
      kTime,
      kNever,
      kPcPullsOrListening,
      kPcPullsOrWrites
    };
    Kind kind = Kind::kNever;
    uint8_t lines = 0;    // kPcPulls: any of these; kPcReleases: this line
    uint8_t changes = 0;  // kPcReleases: the PC's change count when it was seen low
    uint64_t until = 0;   // kTime: the LineEnd clock value to reach
    // kPcPullsOrListening: listening counts only while this is true (nullptr: always)
    const std::atomic<bool>* gate = nullptr;
    uint32_t writes = 0;  // kPcPullsOrWrites: the PC's write count to move away from
  };

  // Awaitable; yields the PC's end as seen when the condition came true.
  class Wait {
   public:
    Wait(Wire& wire, Condition condition) : wire_(wire), condition_(condition) {}
    bool await_ready() { return wire_.holds(condition_); }
    void await_suspend(std::coroutine_handle<> waiting) { wire_.park(waiting, condition_); }
    PcEnd await_resume() const { return wire_.seen_; }

   private:
    Wire& wire_;
    Condition condition_;
  };

  explicit Wire(LineEnd& end) : end_(end) {}
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  // --- primitives ---
  void pull(uint8_t lines);
  uint8_t pulls() const { return pulls_; }
  LineEnd& end() { return end_; }

  // Until the PC pulls any of `lines`.
  Wait pc_pulls(uint8_t lines) { return Wait(*this, {Condition::Kind::kPcPulls, lines, 0, 0}); }
  // Until the PC has released `line`, which it was pulling when its change
  // count read `changes_when_low`. A count that has moved by two or more means
  // it released the line and pulled it again before we looked: that counts as
  // released too.
  Wait pc_releases(uint8_t line, uint8_t changes_when_low) {
    return Wait(*this, {Condition::Kind::kPcReleases, line, changes_when_low, 0});
  }
  Wait pc_listening() { return Wait(*this, {Condition::Kind::kPcListening, 0, 0, 0}); }
  // `ticks` of the line end's clock; one past the clock's end ends there
  // instead of wrapping round to a moment already gone.
  Wait pause(uint64_t ticks) {
    const uint64_t now = end_.now();
    const uint64_t until = ticks > UINT64_MAX - now ? UINT64_MAX : now + ticks;
    return Wait(*this, {Condition::Kind::kTime, 0, 0, until});
  }
  Wait forever() { return Wait(*this, {Condition::Kind::kNever, 0, 0, 0}); }
  // Until the PC pulls a line, or listens while `gate` (if any) is true: what
  // an idle calculator waits for. The caller tells the two apart by pc().pulls.
  Wait pc_pulls_or_listening(const std::atomic<bool>* gate = nullptr) {
    return Wait(*this, {Condition::Kind::kPcPullsOrListening, 0, 0, 0, gate, 0});
  }
  // Until the PC pulls a line or writes its port again after end().pc_writes()
  // read `writes`.
  Wait pc_pulls_or_writes(uint32_t writes) {
    return Wait(*this, {Condition::Kind::kPcPullsOrWrites, 0, 0, 0, nullptr, writes});
  }

  // --- bytes and parts of bytes, least significant bit first ---
  Task<void> send_bits(uint8_t value, int count);
  Task<uint8_t> receive_bits(int count);
  // Whole bytes; these are what the record sees, each once its last bit is done.
  Task<void> send_byte(uint8_t value);
  Task<uint8_t> receive_byte();

  // Adds every whole byte from now on to `record` (nullptr: none). It must
  // outlive the wire or be unset first.
  void record_to(WireRecord* record) { record_ = record; }

  // --- driver side ---
  // Resumes the waiting coroutine if what it waits for has come. Returns
  // whether it ran.
  bool resume_if_ready();
  bool waiting() const { return static_cast<bool>(parked_); }
  // Waiting in the middle of an exchange for the PC to pull or release a line
  // (not idle, not pausing, not gone for good).
  bool waiting_on_pc() const {
    return parked_ && (awaited_.kind == Condition::Kind::kPcPulls || awaited_.kind == Condition::Kind::kPcReleases);
  }
  // Forgets the waiting coroutine; its owner is about to destroy it.
  void abandon() { parked_ = {}; }

 private:
  bool holds(const Condition& condition);
  void park(std::coroutine_handle<> waiting, const Condition& condition) {
    parked_ = waiting;
    awaited_ = condition;
  }

  LineEnd& end_;
  uint8_t pulls_ = 0;
  PcEnd seen_{};
  WireRecord* record_ = nullptr;
  std::coroutine_handle<> parked_{};
  Condition awaited_{};
};

}  // namespace vcalc
