// The tables of options: one parser reads every command's rows at once, so a
// name must mean the same field, flag or value, wherever it stands; and a
// command's rows read as the user types them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_rows.h"

namespace {

using cli::OptionRow;

std::vector<std::string> names_of(const OptionRow& row) {
  std::vector<std::string> names;
  std::string names_text = row.names;
  for (std::size_t start = 0, comma; start <= names_text.size(); start = comma + 1) {
    comma = names_text.find(',', start);
    if (comma == std::string::npos) comma = names_text.size();
    names.push_back(names_text.substr(start, comma - start));
  }
  return names;
}

TEST(OptionRowsTest, ANameFillsOneFieldTheSameWayInEveryTable) {
  std::vector<const OptionRow*> all;
  for (const OptionRow& row : cli::program_rows()) all.push_back(&row);
  for (const OptionRow& row : cli::convert_rows()) all.push_back(&row);
  for (const cli::Command& command : cli::commands()) {
    std::map<std::string, int> seen;
    for (const OptionRow* row : cli::rows_of(command)) {
      all.push_back(row);
      for (const std::string& name : names_of(*row)) EXPECT_EQ(++seen[name], 1) << command.name << ": " << name;
    }
  }
  std::map<std::string, const OptionRow*> first;
  for (const OptionRow* row : all) {
    EXPECT_EQ(row->value != nullptr, std::holds_alternative<OptionRow::Value>(row->field)) << row->names;
    for (const std::string& name : names_of(*row)) {
      const OptionRow*& known = first[name];
      if (!known) known = row;
      EXPECT_EQ(std::string(known->names), row->names) << name << " is named apart from its other names";
      EXPECT_TRUE(known->field == row->field) << name << " fills two fields";
    }
  }
}

struct Reading {
  std::vector<std::string> words;
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> output;
  bool force;
  std::string error;
};

Reading read(std::vector<std::string> words) {
  std::vector<char*> argv = {const_cast<char*>("calcwire")};
  for (std::string& word : words) argv.push_back(word.data());
  const auto read = cli::read_arguments(int(argv.size()), argv.data());
  if (!read) return {words, "", {}, std::nullopt, false, read.error().message};
  return {words, read->command, read->operands, read->output, read->force, ""};
}

TEST(OptionRowsTest, ACommandsOptionsStandAnywhereAroundItsOperands) {
  const std::vector<Reading> cases = {
      {{"get", "a", "-o", "d/", "b"}, "get", {"a", "b"}, "d/", false, ""},
      {{"-o", "d/", "--force", "get", "a"}, "get", {"a"}, "d/", true, ""},
      {{"get", "-od/", "a", "--force"}, "get", {"a"}, "d/", true, ""},
      {{"get", "a", "-o", "one", "-o", "two"}, "get", {"a"}, "two", false, ""},
      {{"get", "--", "-o", "x", "--force"}, "get", {"-o", "x", "--force"}, std::nullopt, false, ""},
      {{"get", "-", "ls"}, "get", {"-", "ls"}, std::nullopt, false, ""},
      {{"get", "a", "--description", "x"}, "get", {"a"}, std::nullopt, false,
       "get: --description is no option of this command (calcwire help get)"},
      {{"convert", "a"}, "convert", {"a"}, std::nullopt, false, "convert takes IN... -o OUT (calcwire help convert)"},
      {{"convert", "--help"}, "convert", {}, std::nullopt, false, ""},
  };
  for (const Reading& expected : cases) {
    const Reading got = read(expected.words);
    EXPECT_EQ(got.error, expected.error) << expected.words[0];
    if (!expected.error.empty()) continue;
    EXPECT_EQ(got.command, expected.command);
    EXPECT_EQ(got.operands, expected.operands) << got.operands.size();
    EXPECT_EQ(got.output, expected.output);
    EXPECT_EQ(got.force, expected.force);
  }
}

}  // namespace
