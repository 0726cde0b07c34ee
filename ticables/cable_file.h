// A virtual cable file, mapped shared: the medium both ends of a virtual cable
// poll. It knows the byte layout and nothing of either end's logic.
//
//   byte 0  lines the PC pulls low (bit 0 = D0 line, bit 1 = D1 line)
//   byte 1  lines the calculator pulls low
//   byte 2  change count of byte 0 (mod 256), written by the PC end
//   byte 3  change count of byte 1, written by the calculator end
//   4..63   reserved, 0
//
// Every access is a single-byte atomic with acquire/release ordering so that
// two processes on different cores see each other's stores in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ticables_support {

class CableFile {
 public:
  static constexpr std::size_t kPcPulls = 0;
  static constexpr std::size_t kCalcPulls = 1;
  static constexpr std::size_t kPcChanges = 2;
  static constexpr std::size_t kCalcChanges = 3;
  static constexpr std::size_t kSize = 64;

  // Maps `path`, creating it filled with zeros when it is missing or empty. An
  // existing file is used only if it looks like a cable (kSize bytes, line
  // bytes within 0..3, reserved bytes zero); any other is left untouched. On
  // failure returns nullptr and one line in `error`.
  static std::unique_ptr<CableFile> open(const std::string& path, std::string& error);

  ~CableFile();
  CableFile(const CableFile&) = delete;
  CableFile& operator=(const CableFile&) = delete;

  uint8_t load(std::size_t index) const;
  void store(std::size_t index, uint8_t value);
  const std::string& path() const { return path_; }

 private:
  CableFile(std::string path, uint8_t* bytes) : path_(std::move(path)), bytes_(bytes) {}

  std::string path_;
  uint8_t* bytes_;
};

}  // namespace ticables_support
