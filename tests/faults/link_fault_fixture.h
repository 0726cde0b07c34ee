// A scratch directory as the current one, the virtual TI-92 behind LPT1 with
// a user who presses ESC when the link stands still, and a record of what the
// screen said each time the program waited for a key (a space answers it).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "platform/headless.h"
#include "tests/faults/stalled_link_user.h"
#include "tests/faults/ti92_link.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "userint/userint.h"
#include "vcalc/samples.h"

namespace faults {

namespace fs = std::filesystem;

inline std::string screen_text() {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const char c = char(peekb(0xB800, uint16_t(row * 160 + column * 2)));
      text += c ? c : ' ';
    }
    text += '\n';
  }
  return text;
}

class LinkFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plug_in_calculator();
    totaltime = 0;
    abortcode = 0;
    platform::headless::clear_keys();
    platform::discard_keys();
    platform::headless::set_key_wait_hook([this] {
      screens.push_back(screen_text());
      if (user && user->escapes() != escapes_at_last_key) pause_as_a_user();
      escapes_at_last_key = user ? user->escapes() : 0;
      platform::headless::push_key(' ');
    });
    Cls();
  }
  void TearDown() override {
    platform::headless::set_key_wait_hook(nullptr);
    platform::headless::clear_keys();
    platform::attach_lpt(0, nullptr);
  }

  // A calculator just switched on, holding only `memory`'s variables (the
  // one sample "hello" by default).
  void plug_in_calculator() { plug_in_calculator(hello_only()); }
  void plug_in_calculator(vcalc::Memory memory) {
    user = &test::plug_in(std::make_unique<StalledLinkUser>());
    escapes_at_last_key = 0;
    user->device().calculator().set_give_up_after(kGiveUpAfter);
    user->ti92().memory() = std::move(memory);
  }
  vcalc::Ti92& calc() { return user->ti92(); }

  // Whether any screen the user was asked a key on showed `text`.
  bool was_shown(const std::string& text) const {
    for (const std::string& screen : screens) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string all_screens() const {
    std::string all;
    for (const std::string& screen : screens) all += screen + "----\n";
    return all;
  }
  static std::vector<std::string> files() { return test::names_in(fs::current_path()); }

  // The calculator gives up on a silent PC sooner than a real one, but only
  // after the user has pressed ESC at a stalled link.
  static constexpr std::chrono::milliseconds kGiveUpAfter{600};
  // After pressing ESC at a stalled link, a user reads the screen before the
  // next key: longer than the calculator waits. The pause itself is what is being tested, so it is
  // a span of time, not a wait for something to happen.
  static void pause_as_a_user() {
    const auto until = std::chrono::steady_clock::now() + kGiveUpAfter + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  StalledLinkUser* user = nullptr;
  int escapes_at_last_key = 0;
  std::vector<std::string> screens;
  test::TempDir dir{"faults"};
  test::InDirectory here{dir.path()};
};

}  // namespace faults
