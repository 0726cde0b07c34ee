// The graphics frame buffer as a picture file, for tests and for looking at
// what the program drew without a terminal.
#include <cstdio>
#include <string>

#include "platform/control.h"
#include "platform/machine.h"

namespace platform {

bool dump_framebuffer_ppm(const char* path) {
  const Machine& m = machine();
  std::string bytes = "P6\n" + std::to_string(kGraphicsWidth) + " " + std::to_string(kGraphicsHeight) + "\n255\n";
  bytes.reserve(bytes.size() + size_t(kFrameBytes) * 3);
  for (uint8_t index : m.frame)
    for (int component = 0; component < 3; ++component)
      bytes += char(((m.dac[index * 3 + component] & 63) * 255 + 31) / 63);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace platform
