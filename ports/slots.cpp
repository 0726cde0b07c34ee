#include "ports/slots.h"

#include <cstdlib>

#include "platform/control.h"
#include "ports/open_device.h"
#include "ports/ppdev_device.h"

namespace ports {

namespace {

std::string variable_for(int slot) { return "CALCWIRE_LPT" + std::to_string(slot + 1); }

}  // namespace

SlotPlan plan_slots(const EnvLookup& env, const PortProbe& can_open) {
  SlotPlan plan;
  bool any_set = false;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (std::optional<std::string> value = env(variable_for(slot))) {
      any_set = true;
      if (*value != "none") plan[slot] = *value;
    }
  }
  if (any_set) return plan;

  int next = 0;
  for (int port = 0; port < kSlotCount; ++port) {
    const std::string path = "/dev/parport" + std::to_string(port);
    if (can_open(path)) plan[next++] = path;
  }
  if (next < kSlotCount) plan[next] = "virtual";
  return plan;
}

SlotPlan plan_slots_from_environment() {
  return plan_slots(
      [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
      },
      ppdev_port_opens);
}

bool ppdev_port_opens(const std::string& path) {
  std::string ignored;
  return PpdevDevice::open(path, ignored) != nullptr;
}

bool open_slots(const SlotPlan& plan, std::array<std::unique_ptr<platform::lpt::Device>, kSlotCount>& devices,
                std::string& error) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    devices[slot].reset();
    if (plan[slot].empty()) continue;
    std::string why;
    devices[slot] = open_device(plan[slot], why);
    if (!devices[slot]) {
      error = variable_for(slot) + "=" + plan[slot] + ": " + why;
      return false;
    }
  }
  return true;
}

base::Result<void> attach_slots_from_environment() {
  const SlotPlan plan = plan_slots_from_environment();
  std::array<std::unique_ptr<platform::lpt::Device>, kSlotCount> devices;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (plan[size_t(slot)].empty()) continue;
    std::string error;
    devices[size_t(slot)] = open_device(plan[size_t(slot)], error);
    if (!devices[size_t(slot)]) {
      return base::Error{base::ErrorKind::kSystem, "LPT" + std::to_string(slot + 1) + ": " + error};
    }
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (devices[size_t(slot)]) platform::attach_lpt(slot, std::move(devices[size_t(slot)]));
  }
  return {};
}

}  // namespace ports
