// The PC's end of a link to a virtual TI-92, either in-process on the
// machine's two lines or on a cable file with the calculator in a thread of
// its own, as calcwire-vcalc plays it: the abort tests run on both.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "ports/cable_device.h"
#include "platform/lpt/device.h"
#include "ports/virtual_device.h"
#include "tests/faults/cable_calculator.h"
#include "vcalc/fault_plan.h"
#include "vcalc/memory.h"
#include "vcalc/ti92.h"

namespace faults {

enum class Link { kInProcess, kCable };

// A new TI-92 holding `memory`, with `faults`, and the PC's end of the link
// to it (null when the cable cannot be opened). On a cable it is `cable`, on
// the file `cable_path`; in-process it is `in_process`. The one before goes.
inline std::unique_ptr<platform::lpt::Device> link_to_ti92(Link link, const std::string& cable_path,
                                                           vcalc::Memory memory,
                                                           std::unique_ptr<CableCalculator>& cable,
                                                           vcalc::Ti92*& in_process, vcalc::FaultPlan faults = {}) {
  cable.reset();
  in_process = nullptr;
  if (link == Link::kCable) {
    cable = std::make_unique<CableCalculator>(cable_path, std::move(memory), std::move(faults));
    std::string error;
    std::unique_ptr<platform::lpt::Device> device = ports::CableDevice::open(cable_path, error);
    EXPECT_TRUE(device) << error;
    return device;
  }
  auto device = std::make_unique<ports::VirtualDevice>();
  device->calculator().emplace_behaviour<vcalc::Ti92>(std::move(memory));
  in_process = device->ti92();
  in_process->faults() = std::move(faults);
  return device;
}

}  // namespace faults
