// The calculator's variable types: one table of code, name, file extension
// and description, which the formats, the link and the commands all read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace files {

struct VariableType {
  uint8_t code;
  const char* name;         // as a listing shows it: "program"
  const char* extension;    // of its single-variable file: "92p"
  const char* description;  // in plain words: "program"
};

// Every type with a file of its own, by code.
std::span<const VariableType> variable_types();

// The table's row for `code`; nullptr for a type it does not know.
const VariableType* variable_type(uint8_t code);

// "program", "string", ...; "type XX" (hex) for a type with no name.
std::string type_name(uint8_t code);

// "92p" for a program, ...; nullptr for a type without a file of its own.
const char* extension_for_type(uint8_t code);
// The type a single-variable extension names ("92p" or "92P"); nullopt for
// "92g" and anything else.
std::optional<uint8_t> type_for_extension(std::string_view extension);

}  // namespace files
