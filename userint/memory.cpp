// The toolkit's heap: the C heap, with NoMem as the answer to a failure.
#include <cstdlib>

#include "userint/memhook.h"
#include "userint/userint.h"

namespace {

long allocations_left = -1;  // negative: no limit

bool LimitReached() {
  if (allocations_left < 0) return false;
  if (allocations_left == 0) return true;
  --allocations_left;
  return false;
}

}  // namespace

void FailMemoryAfter(long successful) { allocations_left = successful < 0 ? -1 : successful; }

void* GetMem(std::size_t bytes) {
  void* block = LimitReached() ? nullptr : std::calloc(1, bytes ? bytes : 1);
  if (!block) NoMem();
  return block;
}

void FreeMem(void* block) { std::free(block); }
