// The three memory areas the program reaches directly: the BIOS data area,
// the text cells and the graphics frame buffer.
#include <cstring>

#include "platform/clock.h"
#include "platform/hardware.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t kBiosSegment = 0x0040;
constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kGraphicsSegment = 0xA000;
constexpr uint16_t kTickOffset = 0x6C;

// The byte at segment:offset, or nullptr where nothing is mapped.
uint8_t* locate(platform::Machine& m, uint16_t segment, uint16_t offset) {
  switch (segment) {
    case kBiosSegment:
      return offset < sizeof m.bios ? &m.bios[offset] : nullptr;
    case kTextSegment:
      return offset < platform::kCellBytes ? &m.text[offset] : nullptr;
    case kGraphicsSegment:
      return offset < platform::kFrameBytes ? &m.frame[offset] : nullptr;
    default:
      return nullptr;
  }
}

// The tick count lives in the BIOS area at 0x6C..0x6F and is brought up to
// date whenever the program looks at it.
void refresh_ticks(platform::Machine& m, uint16_t segment, uint16_t offset, int width) {
  if (segment != kBiosSegment || offset + width <= kTickOffset || offset >= kTickOffset + 4) return;
  uint32_t t = platform::clock::ticks_for_program();
  for (int i = 0; i < 4; ++i) m.bios[kTickOffset + i] = uint8_t(t >> (8 * i));
}

}  // namespace

uint8_t peekb(uint16_t segment, uint16_t offset) {
  platform::Machine& m = platform::machine();
  refresh_ticks(m, segment, offset, 1);
  const uint8_t* p = locate(m, segment, offset);
  return p ? *p : 0;
}

uint16_t peek(uint16_t segment, uint16_t offset) {
  platform::Machine& m = platform::machine();
  refresh_ticks(m, segment, offset, 2);
  const uint8_t* lo = locate(m, segment, offset);
  const uint8_t* hi = locate(m, segment, uint16_t(offset + 1));
  return uint16_t((lo ? *lo : 0) | (hi ? *hi : 0) << 8);
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  platform::Machine& m = platform::machine();
  if (segment == kBiosSegment && offset >= kTickOffset && offset < kTickOffset + 4) return;  // the clock owns it
  if (uint8_t* p = locate(m, segment, offset)) *p = value;
}

void poke(uint16_t segment, uint16_t offset, uint16_t value) {
  pokeb(segment, offset, uint8_t(value));
  pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}
