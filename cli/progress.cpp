#include "cli/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kReleaseBoth = 3;
constexpr int kBitsPerByte = 8;
constexpr uint64_t kBitsBetweenLooks = 256;  // the clock is read every 32 bytes only
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

bool enabled = false;
bool running = false;
bool shown = false;
uint64_t pulls = 0;
uint64_t total_bytes = 0;
Clock::time_point started;
Clock::time_point last_drawn;

std::string figure(double bytes) {
  char text[32];
  if (bytes < 10000) {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024);
  }
  return text;
}

void draw() {
  const uint64_t bytes = pulls / kBitsPerByte;
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double speed = seconds > 0 ? double(bytes) / seconds : 0;
  std::string line = "  " + figure(double(bytes));
  if (total_bytes > 0) line += " of " + figure(double(total_bytes));
  line += "  " + figure(speed) + "/s";
  if (total_bytes > 0 && speed > 0) {
    const uint64_t left = bytes < total_bytes ? uint64_t(double(total_bytes - bytes) / speed) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "  %lu:%02lu left", static_cast<unsigned long>(left / 60),
                  static_cast<unsigned long>(left % 60));
    line += text;
  }
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  shown = true;
  last_drawn = Clock::now();
}

class CountedPort final : public platform::lpt::Device {
 public:
  explicit CountedPort(std::unique_ptr<platform::lpt::Device> port) : port_(std::move(port)) {}
  void write_data(uint8_t value) override {
    if (value != kReleaseBoth && last_ == kReleaseBoth && running) {
      ++pulls;
      if (pulls % kBitsBetweenLooks == 0 && Clock::now() - last_drawn >= kRedrawInterval) draw();
    }
    last_ = value;
    port_->write_data(value);
  }
  uint8_t read_status() override { return port_->read_status(); }
  std::string name() const override { return port_->name(); }

 private:
  std::unique_ptr<platform::lpt::Device> port_;
  uint8_t last_ = kReleaseBoth;
};

}  // namespace

void enable_progress(bool wanted) { enabled = wanted && ::isatty(STDERR_FILENO); }
bool progress_enabled() { return enabled; }

std::unique_ptr<platform::lpt::Device> counted(std::unique_ptr<platform::lpt::Device> port) {
  if (!enabled) return port;
  return std::make_unique<CountedPort>(std::move(port));
}

void progress_begin(uint64_t total) {
  if (!enabled) return;
  running = true;
  pulls = 0;
  total_bytes = total;
  started = last_drawn = Clock::now();
}

void progress_end() {
  if (!running) return;
  if (pulls > 0) {
    draw();
    std::fputc('\n', stderr);
  }
  running = false;
  shown = false;
}

void progress_make_room() {
  if (!shown) return;
  std::fputs("\r\x1b[K", stderr);
  shown = false;
}

}  // namespace cli
