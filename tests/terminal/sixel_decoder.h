// Decodes sixel data with an independent decoder, libsixel's sixel2png (a
// test-only tool), into RGB pixels. Tests skip where the tool is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terminal_test {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// Why decoding cannot run here, or empty when it can.
std::string sixel_decoder_missing();

// The picture that `sixel` (ESC P ... ESC backslash) draws; nothing, with
// the reason in `error`, when the decoder fails.
std::optional<RgbImage> decode_sixel(const std::string& sixel, std::string& error);

}  // namespace terminal_test
