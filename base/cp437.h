// Code page 437, the character set of the PC's text screen, and its Unicode
// glyphs. Every byte has a fixed glyph; the program's bytes are never taken as
// UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The glyph of a character byte: the control range shows its symbols
// (0x01 is a smiling face, 0x18 an up arrow); 0x00, 0x20 and 0xFF are blank.
char32_t cp437_to_unicode(uint8_t byte);

// A plain ASCII stand-in for a terminal that cannot show Unicode: line drawing
// becomes + - | =, shades and blocks # : ., accented letters their base letter.
char cp437_to_ascii(uint8_t byte);

// The byte a typed character stands for: ASCII as itself, other characters as
// the byte from 0x80 up whose glyph they are. The control-range symbols are
// not keys and give nothing, as does any character code page 437 lacks.
std::optional<uint8_t> unicode_to_cp437(char32_t glyph);

// The program's text as UTF-8, for a terminal line or a file name: ASCII bytes
// (the control range too) stay themselves, each byte from 0x80 up becomes its glyph.
void append_as_utf8(std::string& out, uint8_t byte);
std::string cp437_to_utf8(std::string_view text);

}  // namespace base
