#include "platform/terminal/key_tables.h"

#include <array>
#include <utility>

namespace platform::terminal {
namespace {

struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;  // 0: the PC has no such variant
};

// By Key, in the order of the enum.
constexpr std::array<ScanCodes, 23> kScanCodes = {{
    {0x48, 0, 0x8D, 0x98},     // Up
    {0x50, 0, 0x91, 0xA0},     // Down
    {0x4D, 0, 0x74, 0x9D},     // Right
    {0x4B, 0, 0x73, 0x9B},     // Left
    {0x47, 0, 0x77, 0x97},     // Home
    {0x4F, 0, 0x75, 0x9F},     // End
    {0x49, 0, 0x84, 0x99},     // Page Up
    {0x51, 0, 0x76, 0xA1},     // Page Down
    {0x52, 0, 0x92, 0xA2},     // Insert
    {0x53, 0, 0x93, 0xA3},     // Delete
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift+Tab (Ctrl and Alt: those with Tab)
}};

constexpr std::pair<int, Key> kTildeKeys[] = {
    {1, Key::Home},  {2, Key::Insert}, {3, Key::Delete}, {4, Key::End},  {5, Key::PageUp}, {6, Key::PageDown},
    {7, Key::Home},  {8, Key::End},    {11, Key::F1},    {12, Key::F2},  {13, Key::F3},    {14, Key::F4},
    {15, Key::F5},   {17, Key::F6},    {18, Key::F7},    {19, Key::F8},  {20, Key::F9},    {21, Key::F10},
    {23, Key::F11},  {24, Key::F12},
};

constexpr std::pair<char, Key> kLetterKeys[] = {
    {'A', Key::Up}, {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left}, {'H', Key::Home}, {'F', Key::End},
    {'P', Key::F1}, {'Q', Key::F2},   {'R', Key::F3},    {'S', Key::F4},   {'Z', Key::BackTab},
};

constexpr std::pair<char, uint8_t> kKeypad[] = {
    {'M', 13},  {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'p', '0'},
    {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'},
    {'y', '9'}, {'X', '='},
};

constexpr std::pair<char, Key> kLinuxFunctionKeys[] = {
    {'A', Key::F1}, {'B', Key::F2}, {'C', Key::F3}, {'D', Key::F4}, {'E', Key::F5},
};

// Alt with the top, middle and bottom letter rows, the digit row, then the rest.
constexpr std::pair<uint8_t, uint8_t> kAltScanCodes[] = {
    {'q', 0x10}, {'w', 0x11}, {'e', 0x12}, {'r', 0x13}, {'t', 0x14}, {'y', 0x15}, {'u', 0x16}, {'i', 0x17},
    {'o', 0x18}, {'p', 0x19}, {'a', 0x1E}, {'s', 0x1F}, {'d', 0x20}, {'f', 0x21}, {'g', 0x22}, {'h', 0x23},
    {'j', 0x24}, {'k', 0x25}, {'l', 0x26}, {'z', 0x2C}, {'x', 0x2D}, {'c', 0x2E}, {'v', 0x2F}, {'b', 0x30},
    {'n', 0x31}, {'m', 0x32}, {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B}, {'5', 0x7C}, {'6', 0x7D},
    {'7', 0x7E}, {'8', 0x7F}, {'9', 0x80}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83}, {0x7F, 0x0E}, {0x08, 0x0E},
    {0x0D, 0x1C},
};

template <typename K, typename V, size_t N>
std::optional<V> look_up(const std::pair<K, V> (&table)[N], K key) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return std::nullopt;
}

}  // namespace

uint8_t scan_code(Key key, int modifiers) {
  const ScanCodes& codes = kScanCodes[size_t(key)];
  if ((modifiers & (kAlt | kMeta)) && codes.alt) return codes.alt;
  if ((modifiers & kCtrl) && codes.ctrl) return codes.ctrl;
  if ((modifiers & kShift) && codes.shift) return codes.shift;
  return codes.plain;
}

std::optional<Key> tilde_key(int number) { return look_up(kTildeKeys, number); }
std::optional<Key> letter_key(char final_byte) { return look_up(kLetterKeys, final_byte); }
std::optional<uint8_t> keypad_character(char final_byte) { return look_up(kKeypad, final_byte); }
std::optional<Key> linux_function_key(char final_byte) { return look_up(kLinuxFunctionKeys, final_byte); }

uint8_t alt_scan_code(uint8_t character) {
  if (character >= 'A' && character <= 'Z') character = uint8_t(character - 'A' + 'a');
  return look_up(kAltScanCodes, character).value_or(0);
}

bool reads_as_key_code(uint8_t character) { return character >= 0x80 && character <= 0x93; }

}  // namespace platform::terminal
