// Fetching into the maker's files: a silent fetch writes a group file, and
// the writer installed here turns it into a ".92g" or, for one variable, the
// single-variable file its extension names (link/fetch_target.h).
#pragma once

#include <cstdio>

namespace files {

// From now on a fetch into a name ending in .92g, or in the extension of a
// single variable's type, writes that file.
void accept_maker_files_for_fetching();

// The writer itself: the group file `group` as the maker's file `target`
// names, into `out`. A name of no maker's format is written as the group
// file it is. False with a line in `report` when the file cannot hold what
// was fetched (a single file for several variables, or of another type).
bool write_fetched_as_maker_file(const char* target, std::FILE* group, std::FILE* out,
                                 void (*report)(const char* line));

}  // namespace files
