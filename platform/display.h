// What the virtual PC shows and where its keys come from: a terminal for the
// program, a headless stand-in for tests. Exactly one display library is linked
// into a binary and provides make_display().
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCellBytes = kColumns * kRows * 2;        // 4000
inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;
inline constexpr int kFrameBytes = kGraphicsWidth * kGraphicsHeight;  // 64000
inline constexpr int kGraphicsTextColumns = 40;                 // BIOS text on the graphics screen
inline constexpr int kGraphicsTextRows = 25;

// A view of the machine's screen at one moment. The pointers stay valid for the
// whole run; a display reads them only inside present().
struct ScreenState {
  const uint8_t* cells;          // 4000 bytes: character (code page 437), attribute
  int cursor_x;                  // 0-based column of the hardware cursor
  int cursor_y;                  // 0-based row
  bool cursor_visible;
  uint8_t video_mode;            // 0x03 text, 0x13 graphics
  const uint8_t* framebuffer;    // 64000 bytes, one colour index per pixel
  const uint8_t* palette;        // 256 entries of red, green, blue, 0 to 63 each
  const uint8_t* graphics_text;  // 40 x 25 characters printed in mode 0x13 (0 = nothing)
};

class Display {
 public:
  virtual ~Display() = default;
  // Takes over the output device. On failure returns false with a one-line reason.
  virtual bool start(std::string& error) = 0;
  // Shows the screen, sending only what changed since the last call.
  virtual void present(const ScreenState& screen) = 0;
  // Waits up to timeout_ms (negative: until something arrives, 0: just looks)
  // and appends the keys that arrived as the DOS console delivers them: a
  // character code, or 0 followed by the scan code of an extended key.
  virtual void read_keys(std::deque<uint8_t>& keys, int timeout_ms) = 0;
  // Gives the output device back as it was before start(). Safe to call twice.
  virtual void stop() = 0;
  // For the out-of-memory stop: give the device back but leave what the
  // program drew in view. Must be callable from a signal handler context.
  virtual void stop_keep_screen() = 0;
};

// Provided by the display library linked into the binary (terminal or headless).
std::unique_ptr<Display> make_display();

}  // namespace platform
