#include "link/fetch_target.h"

#include <cctype>
#include <cstring>

#include "platform/console.h"

namespace {

FetchedFileWriter installed = nullptr;

}  // namespace

void set_fetched_file_writer(FetchedFileWriter writer) { installed = writer; }

FetchedFileWriter fetched_file_writer() { return installed; }

bool is_group_file_name(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* end = name + n - 4;
  return end[0] == '.' && end[1] == '9' && end[2] == '2' && end[3] == '@';
}

void fetch_report_line(const char* line) { cprintf("    %s\r\n", line); }
