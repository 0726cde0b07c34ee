// What every fuzz case needs around it: a scratch directory as the current
// one, a device behind LPT1 and a user who answers every "press a key".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/lpt/device.h"

namespace fuzz {

class Session {
 public:
  // Puts `device` behind LPT1 and makes the link use it.
  explicit Session(std::unique_ptr<platform::lpt::Device> device);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The names in the scratch directory, which is emptied at every start.
  static std::vector<std::string> files();
};

}  // namespace fuzz
