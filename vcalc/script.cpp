#include "vcalc/script.h"

#include <utility>

namespace vcalc {

Script& Script::add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

Script& Script::receive(std::size_t count) { return add({Kind::kReceive, count, {}}); }
Script& Script::send(std::vector<uint8_t> bytes) { return add({Kind::kSend, 0, std::move(bytes)}); }
Script& Script::echo(std::size_t count) { return add({Kind::kEcho, count, {}}); }
Script& Script::stop_receiving_after(int bits) {
  return add({Kind::kStopReceiving, static_cast<std::size_t>(bits), {}});
}
Script& Script::stop_sending_after(uint8_t value, int bits) {
  return add({Kind::kStopSending, static_cast<std::size_t>(bits), {value}});
}
Script& Script::hold_both_low(uint64_t ticks) {
  return add({Kind::kHoldBothLow, static_cast<std::size_t>(ticks), {}});
}
Script& Script::wait_until_listening() { return add({Kind::kWaitListening, 0, {}}); }

Task<void> Script::run(Wire& wire) {
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Kind::kReceive:
        for (std::size_t i = 0; i < step.count; ++i) received_.push_back(co_await wire.receive_byte());
        break;
      case Kind::kSend:
        for (uint8_t byte : step.bytes) co_await wire.send_byte(byte);
        break;
      case Kind::kEcho:
        for (std::size_t i = 0; step.count == kForever || i < step.count; ++i) {
          const uint8_t byte = co_await wire.receive_byte();
          if (step.count != kForever) received_.push_back(byte);  // an endless echo keeps nothing
          co_await wire.send_byte(byte);
        }
        break;
      case Kind::kStopReceiving:
        received_bits_ = co_await wire.receive_bits(static_cast<int>(step.count));
        co_await wire.pc_pulls(kBothLines);
        co_await wire.forever();
        break;
      case Kind::kStopSending:
        co_await wire.send_bits(step.bytes[0], static_cast<int>(step.count));
        co_await wire.forever();
        break;
      case Kind::kHoldBothLow:
        wire.pull(kBothLines);
        co_await wire.pause(step.count);
        wire.pull(0);
        break;
      case Kind::kWaitListening:
        co_await wire.pc_listening();
        break;
    }
    ++steps_done_;
  }
}

}  // namespace vcalc
