// A listener that keeps what a transfer reports, in order, for tests to read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/report.h"

namespace test {

class RecordingListener : public report::Listener {
 public:
  struct Progress {
    uint64_t done;
    uint64_t total;
    bool operator==(const Progress&) const = default;
  };

  void progress(uint64_t done, uint64_t total) override { progress_.push_back({done, total}); }
  void event(const report::Event& event) override { events_.push_back(event); }

  const std::vector<Progress>& progress_calls() const { return progress_; }
  const std::vector<report::Event>& events() const { return events_; }
  std::vector<report::EventKind> kinds() const {
    std::vector<report::EventKind> kinds;
    for (const report::Event& e : events_) kinds.push_back(e.kind);
    return kinds;
  }
  // The figures the last progress call gave; {0, 0} before any.
  Progress last_progress() const { return progress_.empty() ? Progress{0, 0} : progress_.back(); }

 private:
  std::vector<Progress> progress_;
  std::vector<report::Event> events_;
};

}  // namespace test
