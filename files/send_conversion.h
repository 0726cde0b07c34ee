// Sending the maker's files: a ".92g" or a single-variable file is turned into
// a group file in memory and sent by the one send there is (link/sendvar).
#pragma once

#include <cstdio>

namespace files {

// Given the file a send just opened, returns the stream to send from: the
// same one (at its start) when it is no maker's file or holds no variable,
// or a new stream holding it as a group file, `opened` then being closed.
// Each line of what was left out or doubtful goes to `report`.
std::FILE* maker_file_as_group_file(std::FILE* opened, void (*report)(const char* line));

}  // namespace files
