// The headless display used by tests: keys come from a script, nothing is drawn.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::headless {

// Queues keys as getch delivers them (0 and a scan code for extended keys).
// Safe to call from any thread; a getch waiting for a key wakes up.
void push_keys(std::string_view bytes);
void push_key(uint8_t byte);
void push_extended(uint8_t scan_code);
std::size_t pending_keys();
void clear_keys();

// How long getch waits for a scripted key before the test process is stopped
// with a message (a script that forgot a key must not hang the suite).
void set_key_wait_limit(std::chrono::milliseconds limit);

// Called in the program's thread whenever getch is about to wait and no key
// is scripted: a test can look at the screen as the user would see it there,
// and push the keys that answer it. Empty function: no hook.
void set_key_wait_hook(std::function<void()> hook);

// Number of times the machine presented its screen.
std::size_t presents();

}  // namespace platform::headless
