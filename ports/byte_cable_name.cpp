#include "ports/byte_cable_name.h"

#include <array>
#include <string_view>

namespace ports {

namespace {

struct Word {
  std::string_view word;
  ByteCableName::Kind kind;
  bool serial;     // takes :TTY
  int max_number;  // takes an optional :N up to this (serial cables: 0)
};

constexpr std::array<Word, 5> kWords{{
    {"silverlink", ByteCableName::Kind::kSilverLink, false, 4},
    {"blacklink", ByteCableName::Kind::kBlackLink, true, 0},
    {"graylink", ByteCableName::Kind::kGrayLink, true, 0},
    {"vti", ByteCableName::Kind::kVti, false, 2},
    {"tiemu", ByteCableName::Kind::kTiEmu, false, 2},
}};

const Word* word_of(const std::string& name) {
  for (const Word& w : kWords) {
    if (name.size() >= w.word.size() && name.compare(0, w.word.size(), w.word) == 0 &&
        (name.size() == w.word.size() || name[w.word.size()] == ':')) {
      return &w;
    }
  }
  return nullptr;
}

}  // namespace

bool names_byte_cable(const std::string& name) { return word_of(name) != nullptr; }

std::optional<ByteCableName> parse_byte_cable_name(const std::string& name, std::string& error) {
  const Word* w = word_of(name);
  if (!w) {
    error = "\"" + name + "\" is no byte cable";
    return std::nullopt;
  }
  ByteCableName cable;
  cable.kind = w->kind;
  const bool has_rest = name.size() > w->word.size();
  const std::string rest = has_rest ? name.substr(w->word.size() + 1) : std::string();
  const std::string word(w->word);
  if (w->serial) {
    if (rest.empty() || rest[0] != '/') {
      error = "the serial cable \"" + name + "\" names no serial device; write " + word + ":/dev/ttyS0 or " + word +
              ":/dev/ttyUSB0";
      return std::nullopt;
    }
    cable.tty = rest;
    return cable;
  }
  if (has_rest) {
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > char('0' + w->max_number)) {
      error = "\"" + name + "\": the number after " + word + ": is 1 to " + std::to_string(w->max_number);
      return std::nullopt;
    }
    cable.number = rest[0] - '0';
  }
  return cable;
}

std::string byte_cable_label(const ByteCableName& cable) {
  for (const Word& w : kWords) {
    if (w.kind != cable.kind) continue;
    if (w.serial) return std::string(w.word) + ":" + cable.tty;
    return std::string(w.word) + ":" + std::to_string(cable.number);
  }
  return "?";
}

}  // namespace ports
