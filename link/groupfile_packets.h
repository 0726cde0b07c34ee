// The receive's side of the group file: the calculator's header and data
// packets as entries of the writer in files/groupfile.h.
#pragma once

#include <cstdio>
#include <span>

#include "files/groupfile.h"
#include "link/packet.h"

// The first seven fields of an entry from a received header packet (CMD_VAR):
// L at data 0-1 (2-3 must be 0), type at 4, n at 5, the name from 6; the
// packet's data length is stored as the header length. GROUP_BAD_HEADER for
// a packet without room for its fields and name.
GroupResult write_entry_header(tPacket* packet, FILE* outfile);
// The `bytes` (the header's L) variable bytes of a received data packet: its
// data from offset 5 on. Bytes at and past the end of its data are stored as
// 0, so the last byte of a well-formed packet (data length L + 4) is 0.
GroupResult write_data(tPacket* packet, FILE* outfile, unsigned int bytes);

// The variable a data packet carries: its data after the four leading zeros
// (empty when the packet holds no more).
std::span<const uint8_t> variable_in(const tPacket& packet);
