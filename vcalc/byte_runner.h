// Plays a calculator on a byte cable: moves the bytes and lets the calculator
// go on whenever what it waits for has come.
#pragma once

#include <atomic>

#include "vcalc/byte_line_end.h"
#include "vcalc/calculator.h"

namespace vcalc {

// Runs until `stop` is set. `calculator` must be built on `end`.
void run_on_bytes(ByteLineEnd& end, Calculator& calculator, const std::atomic<bool>& stop);

}  // namespace vcalc
