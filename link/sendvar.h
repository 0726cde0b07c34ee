// Sending: the variables of a group file go to the calculator one by one.
#pragma once

#include <cstdio>

#include "link/packet.h"

// 1 when the file cannot be opened, 2 when its signature is wrong, 0 in every
// other case (also after an abort or a checksum error).
int sendvar(char* filename);

// The header packet announcing a variable: L, two zeros, the type, the name.
void make_varheader(tPacket* p, const char* name, unsigned int varlen, unsigned char datatype);
// The data packet of a variable, reading its L stored bytes from `infile`.
// False when the file ended first: the packet must not be sent.
bool make_data(tPacket* packet, unsigned int varlen, FILE* infile);
