// The out-of-memory stop. The message goes to standard output, which the
// platform shows again on the real terminal once it has given it back.
#include "platform/console.h"
#include "platform/control.h"
#include "userint/userint.h"

void NoMem() {
  textcolor(7);
  textbackground(0);
  window(1, 1, 80, 25);
  pc_printf("Out of heap error.  Program terminated abnormally.\n");
  platform::abnormal_stop();
}
