#include "app/status_lines.h"

#include "platform/console.h"

void StatusLines::event(const report::Event& event) {
  switch (event.kind) {
    case report::EventKind::checksum_error:
      cprintf("    CHECKSUM ERROR (press a key)\n\r");
      getch();
      break;
    case report::EventKind::link_lost:
      cprintf("    LINK ERROR: %s\n\r", event.detail.c_str());
      break;
    default:
      break;
  }
}
