// What the status window shows of the link's own events, as the DOS program
// always printed them where the cursor stands: a checksum error the calculator
// reports (and the key it waits for), a cable that broke. The full-screen
// jobs' listeners build on it.
#pragma once

#include "link/report.h"

class StatusLines : public report::Listener {
 public:
  void event(const report::Event& event) override;
};
