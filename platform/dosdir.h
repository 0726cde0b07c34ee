// The DOS directory search: the normal files of the current directory whose
// names match a pattern such as "*.92@", one after another.
#pragma once

#include <dirent.h>

#include <cstdint>

struct FindRecord {
  char name[13];       // the found name, as it is on disk (at most 8.3)
  DIR* directory;      // the search in progress; closed when it ends
  char extension[4];   // the pattern's extension, compared without regard to case
};

// Starts a search of the current directory for normal files matching
// `pattern` ("*.EXT"); only names that fit DOS's 8.3 form are found.
// Returns 0 and fills `record` with the first match, or -1 when there is none.
int findfirst(const char* pattern, FindRecord* record, int attributes);
// The next match of the search, 0; or -1 when there is no more (the search ends).
int findnext(FindRecord* record);
