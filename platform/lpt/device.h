// A device behind one of the emulated parallel ports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::lpt {

class ByteCable;

// Status register bits: the levels of the two link lines, 1 = high.
inline constexpr uint8_t kStatusD0High = 0x20;
inline constexpr uint8_t kStatusD1High = 0x10;

class Device {
 public:
  virtual ~Device() = default;
  // The data register: a cleared bit 0 pulls the D0 line low, a cleared bit 1
  // the D1 line. Only 1, 2 and 3 are written by the program.
  virtual void write_data(uint8_t value) = 0;
  // The status register: 0x20 if the D0 line is high, plus 0x10 if the D1 line
  // is high; other bits 0.
  virtual uint8_t read_status() = 0;
  // A short name for messages ("/dev/parport0", "cable:/tmp/x", "virtual").
  virtual std::string name() const = 0;
  // The cable when it moves whole bytes instead of lines; nullptr for the
  // two-wire cables, whose bytes go bit by bit through the registers.
  virtual ByteCable* byte_cable() { return nullptr; }
};

}  // namespace platform::lpt
