// The calculators the link speaks to, and what the link needs of each: the
// machine ID the PC puts on its packets, the one the calculator puts on its
// own (both from files/model.h, the one table of the models), and the part
// of its 240 x 128 display it shows. The packets and the dialogues ask this,
// never the model's name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/model.h"

using CalculatorModel = files::Model;

enum class VersionAsk : uint8_t { backup_header, version_request };

struct ModelLinkFacts {
  CalculatorModel model;
  const char* key;    // as --model names it: "ti92p"
  const char* shown;  // as a line names it: "TI-92 Plus"
  uint8_t pc_id;      // on every packet the PC sends it
  uint8_t calc_id;    // on every packet it sends
  uint16_t visible_width;   // of the display it sends, the pixels it shows from the top left
  uint16_t visible_height;
  // Whether it sends its memory as one image in blocks and takes one back
  // (the TI-92); the family's "backup" is its variables, listed and fetched.
  bool memory_image;
  // How it tells the OS it runs: the backup's first header named by it, to
  // the request "main\version" (the TI-92), or the version request (VER),
  // which not every OS of the family knows.
  VersionAsk version_ask;
  // The hardware ID its answer to the version request ends with; 0 for the TI-92.
  uint16_t hardware_id;
  // The bytes a variable header carries after the name (link/variable_header.h):
  // the TI-89/92 Plus family's one, the TI-92's none.
  uint8_t header_tail;
  // Whether a variable the PC offers is named with its folder always, as the
  // family's guide shows it ("main\x"); the TI-92's current folder goes unnamed.
  bool offers_full_path;
};

// Every model, in files/model.h's order: the TI-92 first.
std::span<const ModelLinkFacts> link_models();
const ModelLinkFacts& link_facts(CalculatorModel model);
// The model a --model word names; none for another word ("auto" included).
std::optional<CalculatorModel> model_named(std::string_view key);
// The first model of the table whose calculator puts `calc_id` on its
// packets: models of one family answer with one ID (a TI-89 Titanium as a
// TI-89, a Voyage 200 as a TI-92 Plus). None for an ID no model sends.
std::optional<CalculatorModel> model_answering_with(uint8_t calc_id);
// The model whose answer to the version request carries `hardware_id`.
std::optional<CalculatorModel> model_of_hardware(uint16_t hardware_id);
// The models that answer with `calc_id`, as a line names them: "TI-89 or
// TI-89 Titanium"; empty for an ID no model sends.
std::string models_shown_for(uint8_t calc_id);

// The model the link speaks to from now on: the machine ID of every packet
// the PC builds, the one it takes from the calculator. The TI-92 until a
// command says otherwise; the full-screen program never does.
void speak_to(CalculatorModel model);
const ModelLinkFacts& spoken_to();

// The line for a calculator that answers with the machine ID of another
// model than the one spoken to, or of none.
std::string other_model_answer(uint8_t calc_id);
