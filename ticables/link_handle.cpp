#include "ticables/link_handle.h"

#include <ticables.h>

#include <utility>

#include "ticables/library.h"

namespace ticables_support {

LinkHandle::LinkHandle(int model, int port, std::string device, unsigned timeout_tenths,
                       std::function<void()> on_open)
    : model_(model),
      port_(port),
      device_(std::move(device)),
      open_timeout_tenths_(timeout_tenths),
      on_open_(std::move(on_open)) {}

LinkHandle::~LinkHandle() { close(); }

base::Result<void> LinkHandle::open() {
  if (handle_) return {};
  CableHandle* handle = ticables_handle_new(CableModel(model_), CablePort(port_));
  if (!handle) return base::Error{base::ErrorKind::kUnsupported, "the installed libticables2 lacks this cable"};
  int code = 0;
  if (!device_.empty()) code = ticables_cable_set_device(handle, device_.c_str());
  ticables_options_set_timeout(handle, open_timeout_tenths_);
  const std::vector<Segment> before = mapped_segments();
  if (code == 0) code = ticables_cable_open(handle);
  if (code != 0) {
    ticables_handle_del(handle);
    return base::Error{base::ErrorKind::kSystem, message_for(code)};
  }
  handle_ = handle;
  segments_ = attached_since(before);
  timeout_tenths_ = open_timeout_tenths_;
  if (on_open_) on_open_();
  return {};
}

void LinkHandle::close() {
  if (!handle_) return;
  ticables_cable_close(handle_);
  ticables_handle_del(handle_);
  handle_ = nullptr;
  detach_left(segments_);
  segments_.clear();
}

base::Result<void> LinkHandle::follow_far_end() {
  if (handle_ && any_going(segments_)) close();
  if (base::Result<void> opened = open(); !opened) return opened;
  if (!all_shared(segments_)) {
    far_end_came_.reset();
  } else if (!far_end_came_) {
    far_end_came_ = Clock::now();
  }
  return {};
}

void LinkHandle::use_timeout(unsigned tenths) {
  if (!handle_ || tenths == timeout_tenths_) return;
  ticables_options_set_timeout(handle_, tenths);
  timeout_tenths_ = tenths;
}

}  // namespace ticables_support
