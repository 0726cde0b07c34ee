// The front ends' field texts end in blanks up to the field's width.
#pragma once

#include <cstring>

// Removes the blanks at the end of `s`.
inline void trim_trailing_blanks(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
}
