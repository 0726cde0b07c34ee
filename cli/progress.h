// The progress line of a transfer, when standard error is a terminal: bytes
// on the wire so far, the total when known, the speed and the time left,
// redrawn in place. The bytes are counted at the port: the PC pulls one line
// for every bit it sends or acknowledges, so eight pulls make a byte either way.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/lpt/device.h"

namespace cli {

// Turns the line on (standard error a terminal and not quiet) or off.
void enable_progress(bool wanted);
bool progress_enabled();

// The port, its bytes counted for the line.
std::unique_ptr<platform::lpt::Device> counted(std::unique_ptr<platform::lpt::Device> port);

// A transfer of `total` bytes on the wire (0: not known) begins.
void progress_begin(uint64_t total);
// It ends: the line is left with its last figures.
void progress_end();
// A message line is about to be written: the progress line makes room.
void progress_make_room();

}  // namespace cli
