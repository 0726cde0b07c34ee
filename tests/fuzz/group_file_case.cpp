// A group file of arbitrary bytes, sent to the virtual TI-92.
#include <cstdio>
#include <cstring>

#include "link/sendvar.h"
#include "platform/headless.h"
#include "platform/lpt/virtual_device.h"
#include "tests/fuzz/fuzz_cases.h"
#include "tests/fuzz/fuzz_session.h"

namespace fuzz {
namespace {

// The virtual TI-92 answers at once, so a PC that waits this many status
// reads in a row for a change waits for something that will not come; the
// user then presses ESC, as at a real calculator.
class PatientUser final : public platform::lpt::Device {
 public:
  static constexpr uint32_t kStallReads = 1 << 20;
  void write_data(uint8_t value) override {
    reads_ = 0;
    calculator_.write_data(value);
  }
  uint8_t read_status() override {
    const uint8_t status = calculator_.read_status();
    if (status != last_) reads_ = 0;
    last_ = status;
    if (++reads_ >= kStallReads) {
      reads_ = 0;
      if (platform::headless::pending_keys() == 0) platform::headless::push_key(27);
    }
    return status;
  }
  std::string name() const override { return "virtual, with a patient user"; }

 private:
  platform::lpt::VirtualDevice calculator_;
  uint32_t reads_ = 0;
  uint8_t last_ = 0;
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
