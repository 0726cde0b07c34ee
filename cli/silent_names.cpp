#include "cli/silent_names.h"

#include <cstdio>

#include "base/cp437.h"
#include "files/ti_file.h"

namespace cli {
namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string hex_escape(const char* format, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, format, unsigned(byte));
  return text;
}

// Each byte through `escape` when it says so, else code page 437 as UTF-8.
template <typename Escape>
std::string converted(std::string_view cp437, Escape escape) {
  std::string out;
  for (char ch : cp437) {
    const auto byte = static_cast<unsigned char>(ch);
    if (std::string escaped = escape(byte); !escaped.empty()) {
      out += escaped;
    } else {
      base::append_as_utf8(out, byte);
    }
  }
  return out;
}

}  // namespace

std::string type_name(uint8_t type) {
  switch (type) {
    case 0x00: return "expression";
    case 0x04: return "list";
    case 0x06: return "matrix";
    case 0x0A: return "data";
    case 0x0B: return "text";
    case 0x0C: return "string";
    case 0x0D: return "gdb";
    case 0x0E: return "figure";
    case 0x10: return "picture";
    case 0x12: return "program";
    case 0x13: return "function";
    case 0x14: return "macro";
    default: return hex_escape("type %02X", type);
  }
}

std::string shown_name(std::string_view cp437) {
  return converted(cp437, [](unsigned char byte) {
    return is_control(byte) ? hex_escape("\\x%02X", byte) : std::string();
  });
}

std::string json_string(std::string_view cp437) {
  return "\"" + converted(cp437, [](unsigned char byte) {
           if (byte == '"' || byte == '\\') return std::string{'\\', char(byte)};
           if (is_control(byte)) return hex_escape("\\u%04X", byte);
           return std::string();
         }) + "\"";
}

std::string file_name_for(const SilentVariable& variable) {
  auto escape = [](unsigned char byte) {
    if (is_control(byte) || byte == '/' || byte == '%') return hex_escape("%%%02X", byte);
    return std::string();
  };
  std::string name = converted(variable.name, escape);
  if (variable.folder != kSilentCurrentFolder) name = converted(variable.folder, escape) + "." + name;
  // Nor a hidden file.
  if (!name.empty() && name[0] == '.') name.replace(0, 1, "%2E");
  const char* extension = files::extension_for_type(variable.type);
  return name + "." + (extension ? extension : "92g");
}

}  // namespace cli
