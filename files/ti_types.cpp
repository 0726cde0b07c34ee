#include "files/ti_types.h"

#include <cstdio>

namespace files {

namespace {

constexpr VariableType kTypes[] = {
    {0x00, "expression", "92e", "expression"},
    {0x04, "list", "92l", "list"},
    {0x06, "matrix", "92m", "matrix"},
    {0x0A, "data", "92c", "data"},
    {0x0B, "text", "92t", "text"},
    {0x0C, "string", "92s", "string"},
    {0x0D, "gdb", "92d", "graph database"},
    {0x0E, "figure", "92a", "figure"},
    {0x10, "picture", "92i", "picture"},
    {0x12, "program", "92p", "program"},
    {0x13, "function", "92f", "function"},
    {0x14, "macro", "92x", "macro"},
};

bool same_ignoring_case(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::span<const VariableType> variable_types() { return kTypes; }

const VariableType* variable_type(uint8_t code) {
  for (const VariableType& known : kTypes) {
    if (known.code == code) return &known;
  }
  return nullptr;
}

std::string type_name(uint8_t code) {
  if (const VariableType* known = variable_type(code)) return known->name;
  char text[8];
  std::snprintf(text, sizeof text, "type %02X", unsigned(code));
  return text;
}

const char* extension_for_type(uint8_t code) {
  const VariableType* known = variable_type(code);
  return known ? known->extension : nullptr;
}

std::optional<uint8_t> type_for_extension(std::string_view extension) {
  for (const VariableType& known : kTypes) {
    if (same_ignoring_case(extension, known.extension)) return known.code;
  }
  return std::nullopt;
}

}  // namespace files
