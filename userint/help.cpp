// The help-line stack: whatever waits for keys pushes its text first
// and pops it afterwards; ReadKey shows the top.
#include "userint/userint.h"

void PushHelp(const char* message) {
  if (HelpStack.Full()) return;  // 100 texts deep: the push is dropped
  HelpStack.Push(string(message));
}

void PopHelp() {
  if (HelpStack.Empty()) return;
  HelpStack.Pop();
}
