// Takes every text off HelpStack for a test and puts them back afterwards, so
// that tests start from an empty stack and leave the default text in place.
#pragma once

#include <string>
#include <vector>

#include "userint/userint.h"

class HelpStackGuard {
 public:
  HelpStackGuard() {
    while (HelpStack.Entries() > 0) kept_.insert(kept_.begin(), std::string(HelpStack.Pop()));
  }
  ~HelpStackGuard() {
    HelpStack.Reset();
    for (const std::string& text : kept_) PushHelp(text.c_str());
  }
  HelpStackGuard(const HelpStackGuard&) = delete;
  HelpStackGuard& operator=(const HelpStackGuard&) = delete;

 private:
  std::vector<std::string> kept_;
};
