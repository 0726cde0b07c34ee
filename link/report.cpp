#include "link/report.h"

namespace report {
namespace {

Listener quiet_listener;

Listener* in_place = &quiet_listener;
uint64_t done_before = 0;  // bytes of the packets already moved in this transfer
uint64_t transfer_total = 0;

}  // namespace

Listener& nobody() { return quiet_listener; }

Listening::Listening(Listener& listener, uint64_t total)
    : previous_(in_place), previous_done_(done_before), previous_total_(transfer_total) {
  in_place = &listener;
  done_before = 0;
  transfer_total = total;
}

Listening::~Listening() {
  in_place = previous_;
  done_before = previous_done_;
  transfer_total = previous_total_;
}

void Listening::set_total(uint64_t total) { transfer_total = total; }

Listener& current() { return *in_place; }

void packet_bytes(uint32_t counter, uint32_t length) {
  in_place->progress(done_before + counter, transfer_total);
  if (counter >= length) done_before += length;
}

void tell(EventKind kind, const Variable& variable, const std::string& detail) {
  in_place->event(Event{kind, variable, detail});
}

}  // namespace report
