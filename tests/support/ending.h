// How a transfer or a dialogue ended, in a form the tests compare and print:
// done (kDone), or the kind of its error; and what it said of it.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"

namespace test {

using Ending = std::optional<base::ErrorKind>;
inline constexpr Ending kDone = std::nullopt;

inline Ending ending_of(const base::Result<void>& end) { return end ? kDone : Ending(end.error().kind); }
inline std::string message_of(const base::Result<void>& end) { return end ? "" : end.error().message; }

}  // namespace test
