// Times the display a benchmark binary is linked with: every present() and
// read_keys() call, summed. The linker's wrapping of make_display() puts the
// timer around whichever display the machine builds, so the program itself is
// unchanged.
#pragma once

#include <cstdint>

namespace bench {

// Nanoseconds spent inside the display so far, and how many screens it was
// shown. Both only grow; read them at two moments for a span.
uint64_t display_nanoseconds();
uint64_t display_presents();

}  // namespace bench
