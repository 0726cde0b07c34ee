// How a piece of work ended: a kind, and a message in plain words where the
// kind alone does not say it. The one error convention of new code: each
// caller names its own kinds, the first of them meaning success.
#pragma once

#include <string>

namespace base {

template <typename Kind>
struct Result {
  Kind kind{};
  std::string message;

  bool ok() const { return kind == Kind{}; }
};

}  // namespace base
