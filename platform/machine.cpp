// Building the machine, presenting its screen, and the ways it ends.
#include "platform/machine.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/exit_cleanup.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/line_console.h"

namespace platform {
namespace {

constexpr int64_t kFrameInterval = 16'666'667;  // at most 60 screens a second
int64_t last_present_ns = 0;
Machine* the_machine = nullptr;

void set_lpt_word(Machine& m, int slot, uint16_t base) {
  m.bios[8 + 2 * slot] = uint8_t(base);
  m.bios[9 + 2 * slot] = uint8_t(base >> 8);
}

void stop_at_exit() { stop_display(); }

Machine* build() {
  auto* m = new Machine;
  for (int i = 0; i < kCellBytes; i += 2) {
    m->text[i] = 0x20;
    m->text[i + 1] = 0x07;
  }
  reset_dac(*m);
  // Registered while the toolkit's static objects are being built, so that
  // the display is given back after their destructors have drawn.
  std::atexit(stop_at_exit);
  return m;
}

// The line console's display when it was chosen, else the one the binary links.
void start_display(Machine& m) {
  if (m.display_started) return;
  m.display_started = true;
  m.display = line_console::chosen() ? make_line_display() : make_display();
  std::string error;
  if (!m.display->start(error)) {
    std::fprintf(stderr, "calcwire: %s\n", error.c_str());
    std::exit(2);
  }
  m.display_running = true;
}

}  // namespace

Machine& machine() {
  static Machine* m = the_machine = build();
  return *m;
}

ScreenState screen_state(const Machine& m) {
  bool visible = !(m.cursor_start & 0x20) && m.cursor_start <= m.cursor_end;
  return ScreenState{m.text, m.cursor_x, m.cursor_y, visible, m.video_mode, m.frame, m.dac, m.graphics_text};
}

void present_if_due(bool force) {
  Machine& m = machine();
  start_display(m);
  if (!m.display_running) return;
  int64_t now = clock::now_ns();
  if (!force && now - last_present_ns < kFrameInterval) return;
  last_present_ns = now;
  m.display->present(screen_state(m));
}

void stop_display() {
  if (!the_machine) return;
  Machine& m = *the_machine;
  if (m.display_running) {
    m.display->present(screen_state(m));
    m.display->stop();
    m.display_running = false;
  } else if (m.display_started) {
    return;  // stopped before, its output written then
  }
  m.display_started = true;  // a display that never started does not start at the end
  if (!m.standard_output.empty()) {
    std::fwrite(m.standard_output.data(), 1, m.standard_output.size(), stdout);
    std::fflush(stdout);
    m.standard_output.clear();
  }
}

void start_display() { start_display(machine()); }

void boot() { start_display(); }

void attach_lpt(int slot, std::unique_ptr<lpt::Device> device) {
  if (slot < 0 || slot > 3) return;
  Machine& m = machine();
  m.lpt[slot] = std::move(device);
  set_lpt_word(m, slot, m.lpt[slot] ? kLptBases[slot] : 0);
}

lpt::Device* lpt_device(int slot) { return slot >= 0 && slot < 4 ? machine().lpt[slot].get() : nullptr; }

void flush_screen() { present_if_due(true); }

void discard_keys() {
  Machine& m = machine();
  if (m.display_running) {
    std::deque<uint8_t> ignored;
    m.display->read_keys(ignored, 0);
  }
  m.keys.clear();
}

void set_tick_count(uint32_t ticks) { clock::set_ticks(ticks); }

const uint8_t* text_cells() { return machine().text; }
const uint8_t* framebuffer() { return machine().frame; }
const uint8_t* palette() { return machine().dac; }
const uint8_t* graphics_text() { return machine().graphics_text; }
uint8_t video_mode() { return machine().video_mode; }
bool cursor_visible() { return screen_state(machine()).cursor_visible; }
int cursor_column() { return machine().cursor_x + 1; }
int cursor_row() { return machine().cursor_y + 1; }

void abnormal_stop() {
  base::exit_cleanup::remove_all();
  // A display that never started has nothing to give back, but the output
  // saved for it is written all the same.
  if (the_machine && (the_machine->display_running || !the_machine->display_started)) {
    Machine& m = *the_machine;
    if (m.display_running) {
      m.display->present(screen_state(m));
      m.display->stop_keep_screen();
      m.display_running = false;
    }
    m.display_started = true;
    if (!m.standard_output.empty() && !line_console::chosen()) {
      std::fwrite(m.standard_output.data(), 1, m.standard_output.size(), stdout);
    }
  }
  std::fflush(stdout);
  // A command has no screen to leave the message on: the stop's own line is
  // its one error line.
  if (the_machine && line_console::chosen() && !the_machine->standard_output.empty()) {
    const std::string& said = the_machine->standard_output;
    ssize_t ignored = write(STDERR_FILENO, said.data(), said.size());
    (void)ignored;
    _exit(3);
  }
  static const char kMessage[] = "Abnormal program termination\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(3);
}

}  // namespace platform
