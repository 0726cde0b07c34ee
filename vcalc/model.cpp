#include "vcalc/model.h"

#include <array>

#include "vcalc/packet.h"

namespace vcalc {

namespace {

constexpr std::size_t kKb = 1024;

// The TI-92's room as the samples always had it; the later models keep
// about 188 KB of RAM for variables, and have an archive.
constexpr std::array<Model, 5> kModels{{
    {"ti92", "TI-92", 0x09, 0x89, 240, 128, Memory::kCapacity, false, kDirectoryRequest, 14, 0},
    {"ti92p", "TI-92 Plus", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 14, 1},
    {"v200", "Voyage 200", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 22, 1},
    {"ti89", "TI-89", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14, 1},
    {"ti89t", "TI-89 Titanium", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14, 1},
}};

// The variable types of the TI-92 (expression, list, matrix, data, text,
// string, graph database, figure, picture, program, function, macro); the
// family adds assembly programs.
constexpr std::array<uint8_t, 12> kTi92Types{0x00, 0x04, 0x06, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10, 0x12, 0x13, 0x14};
constexpr uint8_t kAssembly = 0x21;

}  // namespace

std::span<const Model> models() { return kModels; }

const Model& ti92_model() { return kModels[0]; }

bool holds_type(const Model& model, uint8_t type) {
  for (uint8_t known : kTi92Types) {
    if (known == type) return true;
  }
  return model.header_tail > 0 && type == kAssembly;
}

std::optional<Model> model_named(std::string_view key) {
  for (const Model& model : kModels) {
    if (key == model.key) return model;
  }
  return std::nullopt;
}

}  // namespace vcalc
