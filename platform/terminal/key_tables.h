// What terminal key sequences mean, and the PC scan codes the DOS console
// delivers for them. Kept as tables; the parser only looks things up.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::terminal {

enum class Key : uint8_t {
  Up, Down, Right, Left, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackTab,  // Shift+Tab
};

// Modifier bits as xterm counts them (its parameter minus one).
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kMeta = 8;

// The PC scan code of `key` held with `modifiers`: the Alt, Ctrl or Shift
// variant where the PC keyboard has one (in that order of preference),
// otherwise the plain key's.
uint8_t scan_code(Key key, int modifiers);

// CSI n ~ (and rxvt's n ^, n $, n @): the key numbered n.
std::optional<Key> tilde_key(int number);
// CSI and SS3 sequences ending in a letter: A = up, P = F1 and so on.
std::optional<Key> letter_key(char final_byte);
// SS3 in keypad application mode: the character the keypad key stands for.
std::optional<uint8_t> keypad_character(char final_byte);
// Linux console function keys, ESC [ [ A to ESC [ [ E.
std::optional<Key> linux_function_key(char final_byte);

// The PC's Alt+key scan code for a character typed with Alt (ESC prefix):
// letters, digits, '-', '=', Backspace and Enter; 0 where the PC has none.
uint8_t alt_scan_code(uint8_t character);

// The program reads the bytes 0x80 to 0x93 as its own codes for the cursor,
// function and editing keys (0x80 cursor up, 0x84 F1, 0x90 Insert), whether
// they come from such a key or as a character. A typed character with one of
// these bytes (é is 0x82, cursor left) would act as that key, so it is no key.
bool reads_as_key_code(uint8_t character);

}  // namespace platform::terminal
