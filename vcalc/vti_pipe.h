// The calculator's bytes over libticables2's virtual link (the one emulators
// use), at one of its two ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vcalc/byte_pipe.h"

struct _CableHandle;

namespace vcalc {

class VtiPipe final : public BytePipe {
 public:
  // `end` is 1 or 2; the PC uses the other one. nullptr and one line in
  // `error` when the link cannot be opened.
  static std::unique_ptr<VtiPipe> open(int end, std::string& error);
  ~VtiPipe() override;
  VtiPipe(const VtiPipe&) = delete;
  VtiPipe& operator=(const VtiPipe&) = delete;

  bool take(uint8_t& byte) override;
  bool give(uint8_t byte) override;
  void drop_pending() override;

 private:
  explicit VtiPipe(_CableHandle* handle) : handle_(handle) {}
  _CableHandle* handle_;
};

}  // namespace vcalc
