// The version request of the TI-89/92 Plus family, silently: the PC sends
// VER; the calculator acknowledges, takes the PC's CTS, acknowledges it and
// sends one data packet of 14 bytes (the OS version and the boot code's, two
// bytes each, major then minor; the batteries, 0 good; the hardware
// revision; the language; four bytes of zeros; the hardware ID, high byte
// first: 1 a TI-92 Plus, 3 a TI-89, 8 a Voyage 200, 9 a TI-89 Titanium),
// which the PC acknowledges. Not every OS of the family knows the request
// (PedroM meets it with an error box and then ignores the link), so only a
// user who asks for it sends it.
//
// As the other silent dialogues (link/silent.h) it prints nothing, reports
// to its listener, stops at ESC (the link let go) and lets go of the link
// on every failure; an answer no calculator of the family would give ends
// it as kLink with one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "link/model.h"
#include "link/report.h"

inline constexpr uint8_t CMD_VERSION = 0x2D;
// The bytes of the version's data packet.
inline constexpr std::size_t kVersionDataBytes = 14;

struct OsVersions {
  base::Result<void> end;
  std::string os;    // "2.09"
  std::string boot;  // the boot code's, "1.07"
  bool batteries_low = false;
  uint16_t hardware_id = 0;
  // The model the hardware ID names; none for an ID of no model.
  std::optional<CalculatorModel> hardware;

  bool ok() const { return end.ok(); }
};

OsVersions silent_os_versions(report::Listener& listener = report::nobody());

// The versions a data packet of the version request tells; none for data of
// another length than kVersionDataBytes.
std::optional<OsVersions> versions_told(const uint8_t* data, std::size_t length);
