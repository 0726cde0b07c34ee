#include "platform/dosdir.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace {

bool same_letters(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// A DOS name: at most eight characters, a dot, the extension; nothing else.
// Longer names could not be shown or chosen whole, so they are not found.
bool matches(const char* name, const char* extension) {
  std::size_t length = std::strlen(name);
  if (length > 12) return false;
  const char* dot = std::strchr(name, '.');
  if (!dot || std::strchr(dot + 1, '.') || dot - name > 8) return false;
  return same_letters(dot + 1, extension);
}

// Regular files only: directories, devices and dangling links are not files
// one could open as a group file.
bool is_normal_file(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

int next_match(FindRecord* record) {
  while (record->directory) {
    const dirent* entry = readdir(record->directory);
    if (!entry) {
      closedir(record->directory);
      record->directory = nullptr;
      break;
    }
    if (matches(entry->d_name, record->extension) && is_normal_file(entry->d_name)) {
      std::strcpy(record->name, entry->d_name);  // fits: matches() bounds it to 12
      return 0;
    }
  }
  record->name[0] = '\0';
  return -1;
}

}  // namespace

int findfirst(const char* pattern, FindRecord* record, int attributes) {
  (void)attributes;  // normal files only, as the program asks for
  record->name[0] = '\0';
  record->directory = nullptr;
  const char* dot = std::strrchr(pattern, '.');
  if (std::strncmp(pattern, "*.", 2) != 0 || !dot || std::strlen(dot + 1) > 3) return -1;
  std::strcpy(record->extension, dot + 1);
  record->directory = opendir(".");
  return next_match(record);
}

int findnext(FindRecord* record) { return next_match(record); }
