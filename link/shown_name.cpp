#include "link/shown_name.h"

#include "platform/console.h"

void cprint_name(const char* name, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    cprintf("%c", byte < 0x20 ? '.' : byte);
  }
}
