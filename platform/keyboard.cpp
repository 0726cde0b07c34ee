// The keyboard and the millisecond delay. Looking at the keyboard costs a
// system call, so kbhit looks at the input at most once a millisecond; the
// wire's wait loops call it at every turn.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace {

constexpr int64_t kKeyboardLookInterval = 1'000'000;  // 1 ms
int64_t last_look_ns = 0;

}  // namespace

int kbhit() {
  platform::Machine& m = platform::machine();
  if (!m.keys.empty()) return 1;
  int64_t now = platform::clock::now_ns();
  if (now - last_look_ns < kKeyboardLookInterval) return 0;
  last_look_ns = now;
  platform::present_if_due();
  if (m.display_running) m.display->read_keys(m.keys, 0);
  return m.keys.empty() ? 0 : 1;
}

int getch() {
  platform::Machine& m = platform::machine();
  if (m.keys.empty()) {
    platform::present_if_due(true);
    while (m.keys.empty() && m.display_running) m.display->read_keys(m.keys, -1);
    if (m.keys.empty()) return 27;  // no display to read from: behave as if the user left
  }
  uint8_t key = m.keys.front();
  m.keys.pop_front();
  return key;
}

int ungetch(int ch) {
  if (ch < 0 || ch > 0xFF) return -1;
  platform::machine().keys.push_front(uint8_t(ch));
  return ch;
}

void delay(unsigned milliseconds) {
  platform::present_if_due();
  platform::clock::sleep_ns(int64_t(milliseconds) * 1'000'000);
}
