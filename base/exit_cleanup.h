// Files that must not outlive an abnormal end of the program: a half-written
// file is registered while it is being written and removed by the signal and
// out-of-memory paths, which run nothing but unlink() here. Header-only, so
// that every library that ends the process can reach it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace base::exit_cleanup {

inline constexpr int kSlots = 4;
inline constexpr std::size_t kPathMax = 4096;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[kPathMax] = {};
};

inline Slot slots[kSlots];

// Registers `path` (copied); returns its slot, or -1 when the path is too long
// or every slot is taken (the file is then only removed on the normal paths).
inline int add(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used) continue;
    std::memcpy(slots[i].path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is whole before a handler can see the slot
    slots[i].used = 1;
    return i;
  }
  return -1;
}

// The file is finished or already gone: it is no longer removed at exit.
inline void forget(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].used = 0;
}

// Async-signal-safe: removes every registered file.
inline void remove_all() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    unlink(slot.path);
    slot.used = 0;
  }
}

}  // namespace base::exit_cleanup
