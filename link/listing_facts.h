// How each model lists its directory on the link, the one place the listing
// dialogue asks. A TI-92 lists everything in one pass, an entry a data packet,
// its header telling the free memory. The TI-89/92 Plus family lists in
// passes: its folders (and, on some OS versions, its flash applications)
// first, then each folder's own entries, many to a data packet; its header
// tells no free memory.
#pragma once

#include <cstdint>

#include "link/model.h"

struct ListingFacts {
  uint8_t request_type;   // the type of the REQ and of the header that answers it
  bool by_folder;         // the folders first, then a request for each folder's contents
  // One entry: name (8), type, attribute, size (4); a Voyage 200 adds 8
  // zeros. A TI-92 Plus and a Voyage 200 answer with one machine ID, so the
  // size is told by each data packet: the first of these (0: none) that
  // makes it whole entries, each named.
  uint8_t entry_bytes[2];
  bool free_memory_told;  // the header's L is the calculator's free memory
};

const ListingFacts& listing_facts(CalculatorModel model);

// The family's listing: the request's filter in the top byte of its L.
inline constexpr uint8_t kListingRequestType = 0x1A;
inline constexpr uint32_t kListFolders = uint32_t{0x1F} << 24;
inline constexpr uint32_t kListFolderContents = uint32_t{0x1B} << 24;
// An entry's type for a flash application.
inline constexpr uint8_t kApplicationType = 0x24;
