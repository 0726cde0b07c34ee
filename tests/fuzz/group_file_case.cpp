// A group file of arbitrary bytes, sent to the virtual TI-92.
#include <cstdio>
#include <cstring>

#include "link/sendvar.h"
#include "platform/headless.h"
#include "platform/lpt/virtual_device.h"
#include "tests/fuzz/fuzz_cases.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/stall_watch.h"

namespace fuzz {
namespace {

// The virtual TI-92 answers at once, so a PC that reads the same status for
// a while waits for something that will not come; the user then presses
// ESC, as at a real calculator.
class PatientUser final : public platform::lpt::Device {
 public:
  void write_data(uint8_t value) override {
    watch_.on_write();
    calculator_.write_data(value);
  }
  uint8_t read_status() override {
    const uint8_t status = calculator_.read_status();
    if (watch_.on_read(status)) {
      if (platform::headless::pending_keys() == 0) platform::headless::push_key(27);
    }
    return status;
  }
  std::string name() const override { return "virtual, with a patient user"; }

 private:
  platform::lpt::VirtualDevice calculator_;
  StallWatch watch_{std::chrono::milliseconds(50)};
};

constexpr std::size_t kSignatureLength = 11;

}  // namespace

std::string group_file_case(const uint8_t* data, std::size_t size) {
  Session session(std::make_unique<PatientUser>());
  char filename[] = "FUZZ.92@";
  std::FILE* file = std::fopen(filename, "wb");
  if (!file) return "cannot write the input file";
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return "cannot write the input file";

  const int result = sendvar(filename);
  const bool signed_right = size >= kSignatureLength && std::memcmp(data, "**TI92**\x1A\x0C\x00", kSignatureLength) == 0;
  if (result != (signed_right ? 0 : 2)) return "sendvar returned " + std::to_string(result);
  return "";
}

}  // namespace fuzz
