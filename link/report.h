// What a transfer tells the face that started it. A transfer prints nothing
// and matches no text: it reports progress and typed events to one listener,
// and returns a typed result. The full-screen program's listener turns them
// into its status window; the command line's into lines of its own.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// A variable as the link names it.
struct Variable {
  std::string folder;  // empty where the dialogue carries none
  std::string name;    // the name bytes as they came, unchanged
  uint8_t type = 0;
  uint32_t bytes = 0;  // L: its stored bytes (size word included)
};

enum class EventKind : uint8_t {
  waiting_for_calculator,  // the PC is ready and waits for the calculator's first packet
  waiting_for_user,        // a send waits until the user says the calculator is ready
  variable_announced,      // a header arrived, or is about to be sent
  variable_received,       // its data arrived and is kept
  variable_sent,           // its data went and was acknowledged
  variable_refused,        // the calculator refused it
  variable_skipped,        // an entry that is neither sent nor stored; `detail` says why
  variable_missing,        // the calculator has no variable of the name asked for
  variable_exists,         // a variable of that name is there and replacing was not asked for
  no_room,                 // the calculator's memory cannot hold what is offered
  damaged_data,            // a packet whose checksum is wrong, kept as it came
  checksum_error,          // the other side reported a damaged packet: the transfer ends
  bad_packet,              // a packet the dialogue does not allow
  file_failed,             // a file could not be read or written; `detail` says why
  file_problem,            // the file holds something left out or doubtful; `detail` says what
  aborted,                 // ESC or Ctrl-C
  link_lost,               // the cable broke; `detail` is the port's word for it
};

struct Event {
  EventKind kind;
  Variable variable;   // where the event is about one
  std::string detail;  // plain words, where the kind alone does not say it
};

// What a face hands a transfer. Both calls come in the transfer's own
// thread, in the order things happen on the wire; a listener that takes its
// time (waits for a key) holds the transfer there.
class Listener {
 public:
  virtual ~Listener() = default;
  // `done` bytes of the transfer's packets have moved; `total` is what the
  // whole transfer will move, 0 while it is not known.
  virtual void progress(uint64_t done, uint64_t total) {}
  virtual void event(const Event& event) {}
};

// A listener that hears nothing: what a transfer reports to when no face listens.
Listener& nobody();

// The listener of the transfer running now, for the packet layer's progress:
// a transfer puts its listener in place for as long as it runs. One transfer
// runs at a time in a process.
class Listening {
 public:
  Listening(Listener& listener, uint64_t total = 0);
  ~Listening();
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  // The total becomes known (or changes).
  void set_total(uint64_t total);

 private:
  Listener* previous_;
  uint64_t previous_done_;
  uint64_t previous_total_;
};

// The listener in place (nobody() when no transfer runs).
Listener& current();
// Called by the packet layer for every data byte of a packet it moves:
// `counter` bytes of a packet of `length` have gone or come. The packet's
// bytes are added to the transfer's count once its last byte has moved.
void packet_bytes(uint32_t counter, uint32_t length);
// Sends an event to the listener in place.
void tell(EventKind kind, const Variable& variable = {}, const std::string& detail = {});

}  // namespace report
