// What the silent tests read of a dialogue's report: the variables its
// events name, and a screen left as it was.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/report.h"
#include "link/silent.h"
#include "tests/link/recording_listener.h"
#include "tests/support/key_waits.h"

namespace test {

inline std::string path_of(const report::Variable& variable) { return variable.folder + "\\" + variable.name; }

// The paths of the variables named by the events of `kind`, in order.
inline std::vector<std::string> paths_told(const RecordingListener& heard, report::EventKind kind) {
  std::vector<std::string> paths;
  for (const report::Event& e : heard.events()) {
    if (e.kind == kind) paths.push_back(path_of(e.variable));
  }
  return paths;
}

inline int times_told(const RecordingListener& heard, report::EventKind kind) {
  int times = 0;
  for (const report::Event& e : heard.events()) times += e.kind == kind;
  return times;
}

// The first event of `kind`; a failed check when there is none.
inline report::Event first_told(const RecordingListener& heard, report::EventKind kind) {
  for (const report::Event& e : heard.events()) {
    if (e.kind == kind) return e;
  }
  ADD_FAILURE() << "no event of kind " << int(kind);
  return report::Event{kind, {}, {}};
}

// A dialogue prints nothing: every row but the bottom one (the progress
// bar's) is as the screen was cleared, one character throughout.
inline bool nothing_printed() {
  const std::string cleared(80, char(char_at(1, 1)));
  for (int y = 1; y < 25; ++y) {
    if (text_at(1, y, 80) != cleared) return false;
  }
  return true;
}

}  // namespace test
