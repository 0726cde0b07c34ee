#include "link/send_source.h"

#include "platform/console.h"

namespace {

GroupFileConverter installed = nullptr;

void to_status_window(const char* line) { cprintf("    %s\n\r", line); }

}  // namespace

void set_group_file_converter(GroupFileConverter converter) { installed = converter; }

std::FILE* group_file_for_sending(std::FILE* opened, void (*report)(const char* line)) {
  if (!opened || !installed) return opened;
  return installed(opened, report);
}

std::FILE* group_file_for_sending(std::FILE* opened) { return group_file_for_sending(opened, to_status_window); }
