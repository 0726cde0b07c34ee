// Plays a calculator on a cable file: polls the PC's bytes and lets the
// calculator go on whenever what it waits for has come.
#pragma once

#include <atomic>

#include "vcalc/cable_line_end.h"
#include "vcalc/calculator.h"

namespace vcalc {

enum class RunUntil { kStopped, kStoppedOrFinished };

// Runs until `stop` is set (or, with kStoppedOrFinished, also until the
// calculator's behaviour has ended). `calculator` must be built on `end`.
void run_on_cable(CableLineEnd& end, Calculator& calculator, const std::atomic<bool>& stop,
                  RunUntil until = RunUntil::kStopped);

}  // namespace vcalc
