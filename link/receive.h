// Receiving: whatever variables the user sends from the calculator go into a
// new group file. The protocol, once; the face that started it hears how it
// goes and shows it.
#pragma once

#include "link/report.h"
#include "link/transfer.h"

// Receives into the group file `filename` with the first 42 bytes of
// `description`. The file is in place only when the transfer ends done; it
// stays as it was before otherwise. Prints nothing: `listener` hears, in
// order, a failed write (file_failed), that the PC is ready
// (waiting_for_calculator), and for each header its announcement and what
// became of it (variable_skipped, damaged_data, variable_received), any
// packet the dialogue does not allow (bad_packet), and the link's own events.
// Leaves abortcode as the transfer left it. A packet from another model than
// the one spoken to ends it (kLink, with bad_packet's line); with
// `model_from_first_packet` the model spoken to becomes the one whose machine
// ID heads the calculator's first packet (it speaks first: nothing asks it).
transfer::Result receive_group_file(const char* filename, const char* description, report::Listener& listener,
                                    bool model_from_first_packet = false);
