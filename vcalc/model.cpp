#include "vcalc/model.h"

#include <array>

#include "vcalc/packet.h"

namespace vcalc {

namespace {

constexpr std::size_t kKb = 1024;

// The TI-92's room as the samples always had it; the later models keep
// about 188 KB of RAM for variables, and have an archive.
constexpr std::array<Model, 5> kModels{{
    {"ti92", "TI-92", 0x09, 0x89, 240, 128, Memory::kCapacity, false, kDirectoryRequest, 14},
    {"ti92p", "TI-92 Plus", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 14},
    {"v200", "Voyage 200", 0x08, 0x88, 240, 128, 188 * kKb, true, kListingRequest, 22},
    {"ti89", "TI-89", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14},
    {"ti89t", "TI-89 Titanium", 0x08, 0x98, 160, 100, 188 * kKb, true, kListingRequest, 14},
}};

}  // namespace

std::span<const Model> models() { return kModels; }

const Model& ti92_model() { return kModels[0]; }

std::optional<Model> model_named(std::string_view key) {
  for (const Model& model : kModels) {
    if (key == model.key) return model;
  }
  return std::nullopt;
}

}  // namespace vcalc
