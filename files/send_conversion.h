// Sending the maker's files: a ".92g" or a single-variable file is turned into
// a group file in memory and sent by the one send there is (link/sendvar).
#pragma once

#include <cstdio>

namespace files {

// From now on every send also takes the maker's files, told apart from group
// files by their content.
void accept_maker_files_for_sending();

// The converter itself (see link/send_source.h): `opened` unchanged and at its
// start unless it is a maker's file that holds at least one variable.
std::FILE* maker_file_as_group_file(std::FILE* opened, void (*report)(const char* line));

}  // namespace files
