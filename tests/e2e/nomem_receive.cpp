// A receive job that runs out of memory once the calculator has begun to
// talk: the out-of-memory stop in a real terminal, with the job's temporary
// file open. Used by test_signals.py.
#include <cstring>

#include "app/getvar.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "ports/virtual_device.h"
#include "userint/memhook.h"

namespace {

// The virtual TI-92, and the heap runs dry at the PC's first look at the lines.
class DryHeapCalculator final : public platform::lpt::Device {
 public:
  void write_data(uint8_t value) override { calculator_.write_data(value); }
  uint8_t read_status() override {
    if (!dry_) {
      dry_ = true;
      FailMemoryAfter(0);
    }
    return calculator_.read_status();
  }
  std::string name() const override { return "virtual, heap running dry"; }

 private:
  ports::VirtualDevice calculator_;
  bool dry_ = false;
};

}  // namespace

int main() {
  platform::boot();
  platform::attach_lpt(0, std::make_unique<DryHeapCalculator>());
  lpt_out = peek(0x40, 8);
  char filename[] = "NOMEM.92@";
  char description[43] = "out of memory";
  getvar(filename, description);
  return 0;  // not reached: the job stops in NoMem
}
