// What the command line says (the command, its operands and its options),
// and the rows that declare each option once: its names, its value, its help
// and the field it fills. Parsing, the synopsis and the usage text all come
// from the rows.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct Options {
  std::string command;  // "" without one (the overall --help, --version)
  std::vector<std::string> operands;
  std::optional<std::string> port;         // --port P
  std::optional<std::string> model;        // --model M
  std::optional<std::string> output;       // -o OUT
  std::optional<std::string> description;  // receive --description TEXT
  std::optional<std::string> folder;       // convert --folder NAME
  std::optional<std::string> comment;      // convert --comment TEXT
  bool quiet = false;                      // -q
  bool force = false;                      // --force
  bool help = false;                       // -h, --help
  bool version = false;                    // --version
  bool json = false;                       // ls --json, info --json
  bool all = false;                        // get --all
  bool os_version = false;                 // info --os-version
};

struct OptionRow {
  using Flag = bool Options::*;
  using Value = std::optional<std::string> Options::*;

  const char* names;  // as CLI11 takes them: "-o", "--port", "-h,--help"
  const char* value;  // the value's name in the usage ("P"); nullptr for a flag
  const char* help;   // its lines, '\n' between them
  std::variant<Flag, Value> field;
  bool required = false;  // the synopsis shows it without brackets; the parser asks for it
};

OptionRow flag_row(const char* names, const char* help, OptionRow::Flag field);
OptionRow value_row(const char* names, const char* value, const char* help, OptionRow::Value field,
                    bool required = false);

// The name an error or the synopsis shows: the last of the row's names.
std::string shown_name(const OptionRow& row);

// A line for each row, "  NAMES VALUE" and its help from the 24th column.
std::string option_lines(const std::vector<const OptionRow*>& rows);

enum class ParseFault {
  none,
  unknown_option,  // `about` is the word no row names
  missing_value,   // `about` is the option that has none after it
  flag_value,      // `about` is the flag given "=VALUE"
  other,           // `about` is the parser's own words
};

struct ParsedRows {
  Options options;                      // the fields of the rows given; every other word in `operands`
  std::vector<const OptionRow*> given;  // the rows given, in the order given
  ParseFault fault = ParseFault::none;
  std::string about;
};

// Parses `args` (no program name) against `rows`, whose names are distinct:
// options anywhere among the words, "--name=VALUE" or "--name VALUE", "-xVALUE"
// or "-x VALUE", flags together ("-qh"), and "--" before words that are no options.
ParsedRows parse_rows(const std::vector<std::string>& args, const std::vector<const OptionRow*>& rows);

}  // namespace cli
