#include "vcalc/vti_pipe.h"

#include <glib.h>
#include <ticables.h>

#include <mutex>

namespace vcalc {

namespace {

// Tenths of a second: a far end that takes nothing sends us back to our loop.
constexpr unsigned kCallTimeoutTenths = 1;

void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

std::string reason_for(int code) {
  char* text = nullptr;
  ticables_error_get(code, &text);
  if (!text) return "error " + std::to_string(code);
  std::string message(text);
  ticables_error_free(text);
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  return message;
}

}  // namespace

std::unique_ptr<VtiPipe> VtiPipe::open(int end, std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler("ticables", GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      quiet_log, nullptr);
    ticables_library_init();
  });
  if (end != 1 && end != 2) {
    error = "the virtual link's end is 1 or 2";
    return nullptr;
  }
  CableHandle* handle = ticables_handle_new(CABLE_VTI, end == 1 ? PORT_1 : PORT_2);
  if (!handle) {
    error = "the installed libticables2 has no virtual link";
    return nullptr;
  }
  ticables_options_set_timeout(handle, kCallTimeoutTenths);
  if (const int code = ticables_cable_open(handle); code != 0) {
    error = "cannot open the virtual link vti:" + std::to_string(end) + ": " + reason_for(code);
    ticables_handle_del(handle);
    return nullptr;
  }
  return std::unique_ptr<VtiPipe>(new VtiPipe(handle));
}

VtiPipe::~VtiPipe() {
  ticables_cable_close(handle_);
  ticables_handle_del(handle_);
}

bool VtiPipe::take(uint8_t& byte) {
  CableStatus status = STATUS_NONE;
  if (ticables_cable_check(handle_, &status) != 0 || !(status & STATUS_RX)) return false;
  return ticables_cable_recv(handle_, &byte, 1) == 0;
}

bool VtiPipe::give(uint8_t byte) { return ticables_cable_send(handle_, &byte, 1) == 0; }

void VtiPipe::drop_pending() {
  uint8_t byte = 0;
  while (take(byte)) {
  }
}

}  // namespace vcalc
