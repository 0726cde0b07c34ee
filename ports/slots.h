// Which device stands behind each of LPT1..LPT4, planned from the environment.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/lpt/device.h"

namespace ports {

inline constexpr int kSlotCount = 4;

// One device name per slot (as open_device takes it); "" leaves the slot empty.
using SlotPlan = std::array<std::string, kSlotCount>;

// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
// Tells whether the ppdev node at a path exists and can be opened and claimed.
using PortProbe = std::function<bool(const std::string& path)>;

// CALCWIRE_LPT1..4 name the devices: "virtual", "cable:PATH", a ppdev path, or
// "none"/"" for an empty slot. When none of them is set, the real ports
// /dev/parport0..3 that can be opened take the slots from LPT1 on, and the
// virtual TI-92 the next free one.
SlotPlan plan_slots(const EnvLookup& env, const PortProbe& can_open);

// The plan for this process: the real environment, the real ports.
SlotPlan plan_slots_from_environment();

// True when the ppdev node at `path` can be opened and claimed right now.
bool ppdev_port_opens(const std::string& path);

// Opens every planned device. On the first failure returns false with one line
// in `error` naming the slot's variable, the device, the reason and the fix.
bool open_slots(const SlotPlan& plan, std::array<std::unique_ptr<platform::lpt::Device>, kSlotCount>& devices,
                std::string& error);

// Puts the devices the environment plans behind LPT1..LPT4 of the machine, and
// their bases into its BIOS table, as the full-screen program finds them at
// start-up. Every device is opened before any is attached, so a failure leaves
// the machine as it was: kSystem with "LPTn: " and open_device's line.
base::Result<void> attach_slots_from_environment();

}  // namespace ports
