#include "link/model.h"

#include <cstdio>
#include <vector>

namespace {

struct VisibleArea {
  CalculatorModel model;
  uint16_t width;
  uint16_t height;
  uint16_t hardware_id;
};

// A TI-89 shows the top left 160 x 100 of the display it sends. The family
// ends its answer to the version request with its hardware ID.
constexpr VisibleArea kVisible[] = {
    {CalculatorModel::ti92, 240, 128, 0}, {CalculatorModel::ti92p, 240, 128, 1}, {CalculatorModel::v200, 240, 128, 8},
    {CalculatorModel::ti89, 160, 100, 3}, {CalculatorModel::ti89t, 160, 100, 9},
};

const std::vector<ModelLinkFacts>& table() {
  static const std::vector<ModelLinkFacts> facts = [] {
    std::vector<ModelLinkFacts> rows;
    for (const files::ModelInfo& info : files::models()) {
      VisibleArea area{info.model, 240, 128, 0};
      for (const VisibleArea& known : kVisible) {
        if (known.model == info.model) area = known;
      }
      // Only the TI-92 sends its memory as an image and names its OS in the
      // backup's header; the family answers the version request instead.
      const bool image = !info.plus_family;
      rows.push_back({info.model, info.key, info.name, info.pc_id, info.calculator_id, area.width, area.height, image,
                      image ? VersionAsk::backup_header : VersionAsk::version_request, area.hardware_id,
                      uint8_t(info.plus_family ? 1 : 0), info.plus_family});
    }
    return rows;
  }();
  return facts;
}

const ModelLinkFacts* spoken = nullptr;

}  // namespace

std::span<const ModelLinkFacts> link_models() { return table(); }

const ModelLinkFacts& link_facts(CalculatorModel model) {
  for (const ModelLinkFacts& facts : table()) {
    if (facts.model == model) return facts;
  }
  return table().front();
}

std::optional<CalculatorModel> model_named(std::string_view key) { return files::model_named(key); }

std::optional<CalculatorModel> model_answering_with(uint8_t calc_id) {
  for (const ModelLinkFacts& facts : table()) {
    if (facts.calc_id == calc_id) return facts.model;
  }
  return std::nullopt;
}

std::optional<CalculatorModel> model_of_hardware(uint16_t hardware_id) {
  for (const ModelLinkFacts& facts : table()) {
    if (hardware_id != 0 && facts.hardware_id == hardware_id) return facts.model;
  }
  return std::nullopt;
}

std::string models_shown_for(uint8_t calc_id) {
  std::string shown;
  for (const ModelLinkFacts& facts : table()) {
    if (facts.calc_id == calc_id) shown += (shown.empty() ? "" : " or ") + std::string(facts.shown);
  }
  return shown;
}

void speak_to(CalculatorModel model) { spoken = &link_facts(model); }

const ModelLinkFacts& spoken_to() { return spoken ? *spoken : table().front(); }

std::string other_model_answer(uint8_t calc_id) {
  char id[8];
  std::snprintf(id, sizeof id, "%02X", calc_id);
  const std::string models = models_shown_for(calc_id);
  if (models.empty()) return std::string("the calculator answered with machine ID ") + id + ", which no model sends";
  return "the calculator answered as a " + models + " (machine ID " + id + "), not as the " +
         spoken_to().shown + " it was taken for";
}
