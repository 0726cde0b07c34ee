// The virtual TI-92s the fault tests plug in, and the PC's end of a link to
// one, either in-process on the machine's two lines or on a cable file with
// the calculator in a thread of its own, as calcwire-vcalc plays it: the
// abort tests run on both.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/control.h"
#include "platform/lpt/device.h"
#include "ports/cable_device.h"
#include "ports/virtual_device.h"
#include "tests/faults/cable_calculator.h"
#include "tests/faults/esc_at_bit.h"
#include "tests/support/lpt1.h"
#include "tests/support/temp_dir.h"
#include "vcalc/fault_plan.h"
#include "vcalc/memory.h"
#include "vcalc/samples.h"
#include "vcalc/ti92.h"

namespace faults {

enum class Link { kInProcess, kCable };

// A calculator's memory holding only the first sample, "hello".
inline vcalc::Memory hello_only() {
  vcalc::Memory memory;
  memory.store(vcalc::sample_variables().front());
  return memory;
}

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

// A test of an ESC at a `Point` of an exchange, on either link: the
// calculator behind LPT1, the PC's end watched by `link`, which types the ESC.
template <class Point>
class EscOnEitherLinkTest : public ::testing::TestWithParam<std::tuple<Point, Link>> {
 protected:
  const Point& point() const { return std::get<0>(this->GetParam()); }
  bool on_cable() const { return std::get<1>(this->GetParam()) == Link::kCable; }

  // The calculator behind LPT1, holding `memory`.
  void plug_in(vcalc::Memory memory) {
    platform::attach_lpt(0, nullptr);
    auto device = link_to_ti92(std::get<1>(this->GetParam()), dir.file("cable"), std::move(memory), cable,
                               in_process_ti92);
    ASSERT_TRUE(device);
    link = &test::plug_in(std::make_unique<EscAtBit>(std::move(device)));
  }
  const vcalc::Ti92& calc() { return on_cable() ? cable->ti92() : *in_process_ti92; }

  test::TempDir dir{"esc"};
  std::unique_ptr<CableCalculator> cable;  // destroyed before the PC's end of the cable
  vcalc::Ti92* in_process_ti92 = nullptr;
  EscAtBit* link = nullptr;
};

}  // namespace faults
