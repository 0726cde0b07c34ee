// "Screen shot": the screen copy, with the link's own lines in its window.
#include "app/jobs.h"
#include "app/status_lines.h"
#include "link/scrdump.h"

void ScreenShot() {
  StatusLines lines;
  report::Listening listening(lines);
  scrdump();
}
