// The pause after each bit, alone in its file: see wire.h.
#include "link/wire.h"

__attribute__((noinline)) void pause_passes(uint32_t passes) {
  volatile uint32_t counter = 0;
  while (counter < passes) counter = counter + 1;
}
