// Keys as the headless console delivers them to getch: ordinary keys as their
// byte, extended keys as 0 and the PC scan code. Scripts are built as strings
// ("abc" + kLeft + kEnter) and pushed in one go before the widget runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless.h"

namespace scripted {

inline std::string Extended(uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

inline const std::string kUp = Extended(0x48);
inline const std::string kDown = Extended(0x50);
inline const std::string kLeft = Extended(0x4B);
inline const std::string kRight = Extended(0x4D);
inline const std::string kHome = Extended(0x47);
inline const std::string kEnd = Extended(0x4F);
inline const std::string kPageUp = Extended(0x49);
inline const std::string kIns = Extended(0x52);
inline const std::string kDel = Extended(0x53);
inline const std::string kF1 = Extended(0x3B);
inline const std::string kF10 = Extended(0x44);
inline const std::string kF11 = Extended(0x85);  // no key code: ReadKey gives 0
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";
inline const std::string kCtrlA = "\x01";  // word left
inline const std::string kCtrlD = "\x04";  // right
inline const std::string kCtrlF = "\x06";  // word right
inline const std::string kCtrlG = "\x07";  // delete
inline const std::string kCtrlS = "\x13";  // left
inline const std::string kCtrlV = "\x16";  // insert / overwrite

inline std::string Repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

inline void Push(const std::string& keys) { platform::headless::push_keys(keys); }

}  // namespace scripted
