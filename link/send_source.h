// What a send reads: a group file, or any file that a converter installed
// here turns into one first (in memory), so that one send walks them all.
#pragma once

#include <cstdio>

// Given the file just opened, returns the stream to send from: the same one
// (at its start) when it needs no conversion or cannot be converted, or a new
// stream holding the group file, `opened` then being closed. Each line of
// what was left out or doubtful goes to `report`.
using GroupFileConverter = std::FILE* (*)(std::FILE* opened, void (*report)(const char* line));

// nullptr (the default) sends group files only.
void set_group_file_converter(GroupFileConverter converter);

// The stream a send walks; each of the converter's lines goes to `report`.
std::FILE* group_file_for_sending(std::FILE* opened, void (*report)(const char* line));
// The same, the converter's lines to the status window (the silent send's).
std::FILE* group_file_for_sending(std::FILE* opened);
