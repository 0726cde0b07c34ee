// What a fetch writes: a group file, or, when a writer is installed here,
// any other format it knows, chosen by the target's name. The writer gets
// the finished group file and writes the target's bytes.
#pragma once

#include <cstdio>

// False when the file cannot be written in its format; each line of what
// was left out or went wrong goes to `report`.
using FetchedFileWriter = bool (*)(const char* target, std::FILE* group, std::FILE* out,
                                   void (*report)(const char* line));

// nullptr (the default) writes group files only, whatever the name.
void set_fetched_file_writer(FetchedFileWriter writer);
FetchedFileWriter fetched_file_writer();

// Whether the name ends in ".92@" (in any case): a group file, written as it is.
bool is_group_file_name(const char* name);

// The lines of a writer, indented by four blanks where the console stands.
void fetch_report_line(const char* line);
