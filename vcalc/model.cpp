#include "vcalc/model.h"

#include <array>

#include "vcalc/packet.h"

namespace vcalc {

namespace {

constexpr std::size_t kKb = 1024;

// The TI-92's room as the samples always had it; the later models keep
// about 188 KB of RAM for variables, and have an archive. The family's
// versions are those of its last OS of each.
constexpr std::array<Model, 5> kModels{{
    {"ti92", "TI-92", 0x09, 0x89, 240, 128, Memory::kCapacity, false, kDirectoryRequest, 14, true, {0, 0}, {0, 0}, 0,
     0, 0},
    {"ti92p", "TI-92 Plus", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 14, false, {2, 9}, {1, 1}, 1, 1, 1},
    {"v200", "Voyage 200", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 22, false, {2, 9}, {1, 2}, 2, 8, 1},
    {"ti89", "TI-89", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14, false, {2, 9}, {1, 0}, 1, 3, 1},
    {"ti89t", "TI-89 Titanium", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14, false, {3, 10}, {1, 3}, 2,
     9, 1},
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

std::vector<uint8_t> version_data(const Model& model) {
  // English (09 01), then four bytes that are always zero.
  return {model.os_version[0],   model.os_version[1], model.boot_version[0], model.boot_version[1],
          0x00,                  model.hardware_revision, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00,
          uint8_t(model.hardware_id >> 8), uint8_t(model.hardware_id & 0xFF)};
}

}  // namespace vcalc
