// The keyboard: one byte per key, the help line repainted before each wait,
// key names for help texts and ASCII capitals.
#include "platform/console.h"
#include "userint/cells.h"
#include "userint/userint.h"

namespace {

constexpr int kHelpRow = 25;
constexpr uint8_t kHelpAttribute = 0x30;  // black on cyan

struct ExtendedKey {
  uint8_t scan;
  char code;
};

// The PC's extended keys that have a key code; any other scan code gives 0.
constexpr ExtendedKey kExtendedKeys[] = {
    {0x3B, F1},     {0x3C, F2},     {0x3D, F3},     {0x3E, F4},       {0x3F, F5},
    {0x40, F6},     {0x41, F7},     {0x42, F8},     {0x43, F9},       {0x44, F10},
    {0x47, HOMEKEY}, {0x48, UARROW}, {0x49, PAGEUP}, {0x4B, LARROW},   {0x4D, RARROW},
    {0x4F, ENDKEY},  {0x50, DARROW}, {0x51, PAGEDOWN}, {0x52, INS},    {0x53, DEL},
};

struct NamedKey {
  char key;
  const char* name;
};

constexpr NamedKey kKeyNames[] = {
    {UARROW, "\x18"}, {DARROW, "\x19"}, {F10, "F10"}, {TAB, "TAB"}, {CR, "\x11\xC4\xD9"}, {ESC, "ESC"},
};

// The whole row becomes an empty cyan bar, then the text's characters (at
// most the 80 that fit) go into it.
void DrawHelpLine(const char* text) {
  for (int x = 1; x <= cells::kColumns; ++x) cells::PutCell(x, kHelpRow, 0, kHelpAttribute);
  for (int x = 1; x <= cells::kColumns && text[x - 1]; ++x) cells::PutChar(x, kHelpRow, text[x - 1]);
}

unsigned char TranslateExtended(uint8_t scan) {
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scan == scan) return static_cast<unsigned char>(key.code);
  }
  return 0;
}

}  // namespace

void ShowHelp() {
  if (HelpStack.Entries() >= 1) DrawHelpLine(HelpStack.s[HelpStack.top]);
}

unsigned char ReadKey() {
  ShowHelp();
  unsigned char first = static_cast<unsigned char>(getch());
  if (first != 0) return first;
  return TranslateExtended(static_cast<uint8_t>(getch()));
}

string KeyName(char k) {
  for (const NamedKey& named : kKeyNames) {
    if (named.key == k) return string(named.name);
  }
  return string(k);
}

char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

string upcase(string s) {
  for (char* p = s; *p; ++p) *p = upcase(*p);
  return s;
}
