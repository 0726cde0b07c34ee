// A calculator that says whatever a fuzz input says: it plays the input's
// bytes back bit by bit on the handshake, acknowledges every bit the PC sends,
// and once it has nothing left (or both ends wait for each other) it stalls
// and the user presses ESC, so that every job ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless.h"
#include "platform/lpt/device.h"

namespace fuzz {

class PlaybackCalculator final : public platform::lpt::Device {
 public:
  // Status reads in a row with both lines released before the calculator
  // takes the PC for listening and starts a byte: never while the PC sends.
  static constexpr uint32_t kListenReads = 8;
  // Status reads in a row without any move before ESC is pressed.
  static constexpr uint32_t kStallReads = 4096;

  PlaybackCalculator(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  void write_data(uint8_t value) override {
    pc_pulls_ = uint8_t(~value & 3);
    quiet_reads_ = 0;
    step();
  }

  uint8_t read_status() override {
    ++quiet_reads_;
    if (step()) {
      stalled_reads_ = 0;
    } else if (++stalled_reads_ >= kStallReads) {
      stalled_reads_ = 0;
      ++escapes_;
      if (platform::headless::pending_keys() == 0) platform::headless::push_key(27);
    }
    uint8_t low = uint8_t(pc_pulls_ | calc_pulls_);
    return uint8_t((low & kD0 ? 0 : platform::lpt::kStatusD0High) | (low & kD1 ? 0 : platform::lpt::kStatusD1High));
  }

  std::string name() const override { return "playback calculator"; }

  std::size_t bytes_sent() const { return next_; }
  std::size_t bytes_received() const { return received_; }
  int escapes() const { return escapes_; }

 private:
  static constexpr uint8_t kD0 = 1, kD1 = 2;  // line bits, as pulls
  enum class State : uint8_t { kIdle, kAcking, kBitOut, kAwaitRelease };

  bool step() {
    bool moved = false;
    while (advance()) moved = true;
    return moved;
  }

  bool advance() {
    switch (state_) {
      case State::kIdle:
        if (pc_pulls_ == kD0 || pc_pulls_ == kD1) {  // a bit from the PC: acknowledge on the other line
          calc_pulls_ = pc_pulls_ == kD0 ? kD1 : kD0;
          state_ = State::kAcking;
          return true;
        }
        if (pc_pulls_ == 0 && next_ < size_ && (bit_ > 0 || quiet_reads_ >= kListenReads)) {
          calc_pulls_ = (bytes_[next_] >> bit_) & 1 ? kD0 : kD1;
          state_ = State::kBitOut;
          return true;
        }
        return false;
      case State::kAcking:
        if (pc_pulls_ != 0) return false;
        calc_pulls_ = 0;
        if (++rx_bits_ == 8) {
          rx_bits_ = 0;
          ++received_;
        }
        state_ = State::kIdle;
        return true;
      case State::kBitOut:
        if (pc_pulls_ == 0) return false;  // the PC has not acknowledged yet
        calc_pulls_ = 0;
        state_ = State::kAwaitRelease;
        return true;
      case State::kAwaitRelease:
        if (pc_pulls_ != 0) return false;
        if (++bit_ == 8) {
          bit_ = 0;
          ++next_;
        }
        state_ = State::kIdle;
        return true;
    }
    return false;
  }

  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t next_ = 0;
  int bit_ = 0;
  int rx_bits_ = 0;
  std::size_t received_ = 0;
  uint8_t pc_pulls_ = 0;
  uint8_t calc_pulls_ = 0;
  State state_ = State::kIdle;
  uint32_t quiet_reads_ = 0;
  uint32_t stalled_reads_ = 0;
  int escapes_ = 0;
};

}  // namespace fuzz
