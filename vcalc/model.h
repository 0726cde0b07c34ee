// The models the virtual calculator can be, as each one meets the link: the
// machine ID it takes the PC's packets under, the one it puts on its own,
// the part of its 240 x 128 display it shows, and the room of its memory.
// Written from the calculator's side, apart from the PC's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <optional>
#include <span>
#include <string_view>

#include "vcalc/memory.h"

namespace vcalc {

struct Model {
  const char* key;    // as calcwire-vcalc --model names it: "ti89"
  const char* shown;  // as the display and the tool name it: "TI-89"
  uint8_t pc_machine;    // a packet under another ID is none of its business
  uint8_t calc_machine;  // on every packet it sends
  int visible_width;     // the top left of the display its screen shows
  int visible_height;
  std::size_t capacity;  // bytes of room for variables, empty
  bool archive;          // variables may be kept in its archive
  // Its directory listing: the TI-92's in one pass (the request's type 0x19),
  // or the family's by folder (0x1A), whose entries take `entry_bytes`.
  uint8_t listing_type;
  uint8_t entry_bytes;
  // The TI-92 sends its memory as an image of blocks and takes one back; the
  // family knows no such request, and answers the version request instead.
  bool memory_image;
  // Its answer to the version request: the OS and boot code versions (major,
  // minor), the hardware revision and the hardware ID; none for the TI-92.
  uint8_t os_version[2];
  uint8_t boot_version[2];
  uint8_t hardware_revision;
  uint16_t hardware_id;
  // The bytes its variable headers carry after the name: the TI-89/92 Plus
  // family's one (0 on what it sends), the TI-92's none.
  std::size_t header_tail;
};

// Whether `model` holds variables of `type`: the TI-92's types on every
// model, assembly programs on the family's alone.
bool holds_type(const Model& model, uint8_t type);

// Every model, the TI-92 first.
std::span<const Model> models();
const Model& ti92_model();
std::optional<Model> model_named(std::string_view key);

// The 14 bytes of `model`'s answer to the version request, batteries good.
std::vector<uint8_t> version_data(const Model& model);

}  // namespace vcalc
