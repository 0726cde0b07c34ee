// I/O ports: the parallel ports of the BIOS table and the VGA colour registers.
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/machine.h"
#include "platform/nap_schedule.h"

namespace {

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// A wait that keeps reading an unchanged status register sleeps between its
// looks once it has lasted a while (platform/nap_schedule.h); within a
// transfer the lines change within microseconds, so this never slows one down.
constexpr uint32_t kReadsBeforeWatch = 1024;
constexpr uint32_t kReadsPerScreenCheck = 4096;

struct StatusWatch {
  int slot = -1;
  uint8_t last = 0xFF;
  uint32_t unchanged = 0;
  int64_t silent_since_ns = 0;
  uint32_t reads_since_screen_check = 0;
};
StatusWatch watch;

void forget_silence() { watch.unchanged = 0; }

// Notes one look at the status; true when the lines read as they did.
bool same_as_before(uint8_t status, int slot) {
  if (status == watch.last && slot == watch.slot) return true;
  watch.last = status;
  watch.slot = slot;
  watch.unchanged = 0;
  return false;
}

// True when it slept.
bool nap_if_silent(uint8_t status, int slot) {
  if (!same_as_before(status, slot)) return false;
  if (++watch.unchanged < kReadsBeforeWatch) return false;
  int64_t now = platform::clock::now_ns();
  if (watch.unchanged == kReadsBeforeWatch) {
    watch.silent_since_ns = now;
    return false;
  }
  int64_t nap = platform::nap_after_silence_ns(now - watch.silent_since_ns);
  if (nap == 0) return false;
  platform::clock::sleep_ns(nap);
  return true;
}

// The slot whose data register (register 0) or status register (1) is at `port`.
platform::lpt::Device* lpt_at(platform::Machine& m, uint16_t port, int& slot, int& reg) {
  for (int s = 0; s < 4; ++s) {
    uint16_t base = uint16_t(m.bios[8 + 2 * s] | m.bios[9 + 2 * s] << 8);
    if (base == 0 || !m.lpt[s]) continue;
    if (port == base || port == base + 1) {
      slot = s;
      reg = port - base;
      return m.lpt[s].get();
    }
  }
  return nullptr;
}

}  // namespace

void outportb(uint16_t port, uint8_t value) {
  platform::Machine& m = platform::machine();
  if (port == kDacWriteIndex) {
    m.dac_write_index = value;
    m.dac_component = 0;
    return;
  }
  if (port == kDacData) {
    m.dac[m.dac_write_index * 3 + m.dac_component] = value & 0x3F;
    if (++m.dac_component == 3) {
      m.dac_component = 0;
      ++m.dac_write_index;
    }
    return;
  }
  int slot = 0, reg = 0;
  if (platform::lpt::Device* d = lpt_at(m, port, slot, reg); d && reg == 0) {
    forget_silence();
    d->write_data(value);
  }
}

uint8_t inportb(uint16_t port) {
  platform::Machine& m = platform::machine();
  int slot = 0, reg = 0;
  platform::lpt::Device* d = lpt_at(m, port, slot, reg);
  if (!d || reg != 1) return 0xFF;  // nothing drives the bus
  uint8_t status = d->read_status();
  if (++watch.reads_since_screen_check >= kReadsPerScreenCheck) {
    watch.reads_since_screen_check = 0;
    platform::present_if_due();
  }
  if (nap_if_silent(status, slot)) {
    // What came during the nap is seen now rather than one nap later: a
    // device may show a change only at the look after the one that made it.
    status = d->read_status();
    same_as_before(status, slot);
  }
  return status;
}
