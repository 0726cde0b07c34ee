#include "base/cp437.h"

#include "base/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace base {
namespace {

// One row per 16 bytes; the row's first byte is in the comment.
constexpr char32_t kGlyphs[256] = {
    /* 0x00 */ U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    /* 0x10 */ U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    /* 0x20 */ U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    /* 0x30 */ U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    /* 0x40 */ U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    /* 0x50 */ U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    /* 0x60 */ U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    /* 0x70 */ U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    /* 0x80 */ U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    /* 0x90 */ U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    /* 0xA0 */ U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    /* 0xB0 */ U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    /* 0xC0 */ U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    /* 0xD0 */ U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    /* 0xE0 */ U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    /* 0xF0 */ U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};

// 0x20 to 0x7E are themselves; the rest is the nearest ASCII look.
constexpr char kAscii[] =
    /* 0x00 */ " @@*****#o#*****"
    /* 0x10 */ "><|!PS_|^v><L-^v"
    /* 0x20 */ " !\"#$%&'()*+,-./0123456789:;<=>?"
    /* 0x40 */ "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    /* 0x60 */ "`abcdefghijklmnopqrstuvwxyz{|}~^"
    /* 0x80 */ "CueaaaaceeeiiiAA"
    /* 0x90 */ "EaAooouuyOUcLYPf"
    /* 0xA0 */ "aiounNao?--//!<>"
    /* 0xB0 */ ".:#|++++++|+++++"
    /* 0xC0 */ "++++-++++++++=++"
    /* 0xD0 */ "+++++++++++#####"
    /* 0xE0 */ "aBGpSsutFOOd8fen"
    /* 0xF0 */ "=+><()/~o..vn2# ";
static_assert(sizeof kAscii == 257, "one stand-in per byte");

// The characters from 0x80 up, sorted by glyph, for the way back from a key.
using ReverseEntry = std::pair<char32_t, uint8_t>;

std::array<ReverseEntry, 128> build_reverse() {
  std::array<ReverseEntry, 128> table{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) table[size_t(byte - 0x80)] = {kGlyphs[byte], uint8_t(byte)};
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t byte) { return kGlyphs[byte]; }

char cp437_to_ascii(uint8_t byte) { return kAscii[byte]; }

std::optional<uint8_t> unicode_to_cp437(char32_t glyph) {
  if (glyph < 0x80) return uint8_t(glyph);
  static const std::array<ReverseEntry, 128> reverse = build_reverse();
  auto it = std::lower_bound(reverse.begin(), reverse.end(), ReverseEntry{glyph, 0});
  if (it == reverse.end() || it->first != glyph || it->second == 0xFF) return std::nullopt;  // 0xFF is a blank
  return it->second;
}

void append_as_utf8(std::string& out, uint8_t byte) {
  if (byte < 0x80) {
    out.push_back(char(byte));
  } else {
    append_utf8(out, kGlyphs[byte]);
  }
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) append_as_utf8(out, uint8_t(ch));
  return out;
}

}  // namespace base
