#include "bench/display_timer.h"

#include <memory>
#include <utility>

#include "platform/clock.h"
#include "platform/display.h"

namespace bench {
namespace {

uint64_t spent_ns = 0;

// Passes every call on and adds up the time it took.
class TimedDisplay final : public platform::Display {
 public:
  explicit TimedDisplay(std::unique_ptr<platform::Display> inner) : inner_(std::move(inner)) {}

  bool start(std::string& error) override { return inner_->start(error); }
  void present(const platform::ScreenState& screen) override {
    int64_t start = platform::clock::now_ns();
    inner_->present(screen);
    spent_ns += uint64_t(platform::clock::now_ns() - start);
  }
  void read_keys(std::deque<uint8_t>& keys, int timeout_ms) override {
    // A wait for a key is the user's time, not the display's.
    if (timeout_ms != 0) return inner_->read_keys(keys, timeout_ms);
    int64_t start = platform::clock::now_ns();
    inner_->read_keys(keys, 0);
    spent_ns += uint64_t(platform::clock::now_ns() - start);
  }
  void stop() override { inner_->stop(); }
  void stop_keep_screen() override { inner_->stop_keep_screen(); }

 private:
  std::unique_ptr<platform::Display> inner_;
};

}  // namespace

uint64_t display_nanoseconds() { return spent_ns; }

}  // namespace bench

// platform::make_display(), wrapped by the linker (-Wl,--wrap with its mangled
// name): the machine gets the real display inside the timer.
extern "C" std::unique_ptr<platform::Display> __real__ZN8platform12make_displayEv();
extern "C" std::unique_ptr<platform::Display> __wrap__ZN8platform12make_displayEv() {
  return std::make_unique<bench::TimedDisplay>(__real__ZN8platform12make_displayEv());
}
