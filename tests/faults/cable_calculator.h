// The virtual TI-92 on a cable file, in a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "ticables/cable_file.h"
#include "vcalc/cable_line_end.h"
#include "vcalc/cable_runner.h"
#include "vcalc/calculator.h"
#include "vcalc/fault_plan.h"
#include "vcalc/memory.h"
#include "vcalc/ti92.h"

namespace faults {

// The virtual TI-92 on a cable file, played in a thread as calcwire-vcalc
// plays it; its SEND key is a flag.
class CableCalculator {
 public:
  // `faults` are the calculator's from the start, before its thread runs.
  CableCalculator(const std::string& path, vcalc::Memory memory, vcalc::FaultPlan faults = {}) {
    std::string error;
    file_ = ticables_support::CableFile::open(path, error);
    EXPECT_TRUE(file_) << error;
    end_ = std::make_unique<vcalc::CableLineEnd>(*file_, std::chrono::milliseconds(20));
    calculator_ = std::make_unique<vcalc::Calculator>(*end_);
    auto ti92 = std::make_unique<vcalc::Ti92>(std::move(memory));
    ti92->send_on_request(&send_key_);
    ti92->faults() = std::move(faults);
    ti92_ = ti92.get();
    calculator_->set_behaviour(std::move(ti92));
    runner_ = std::thread([this] { vcalc::run_on_cable(*end_, *calculator_, stop_); });
  }
  ~CableCalculator() { switch_off(); }

  void press_send() { send_key_.store(true); }
  // Stops the thread; what the calculator holds may then be read.
  void switch_off() {
    stop_.store(true);
    if (runner_.joinable()) runner_.join();
  }
  const vcalc::Ti92& ti92() const { return *ti92_; }

 private:
  std::unique_ptr<ticables_support::CableFile> file_;
  std::unique_ptr<vcalc::CableLineEnd> end_;
  std::unique_ptr<vcalc::Calculator> calculator_;
  vcalc::Ti92* ti92_ = nullptr;
  std::atomic<bool> send_key_{false};
  std::atomic<bool> stop_{false};
  std::thread runner_;
};

}  // namespace faults
