#include "ticables/library.h"

#include <glib.h>
#include <ticables.h>

#include <mutex>

namespace ticables_support {

namespace {

void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

void start_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler("ticables", GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      quiet_log, nullptr);
    ticables_library_init();
  });
}

std::string message_for(int code) {
  char* text = nullptr;
  ticables_error_get(code, &text);
  if (!text) return "error " + std::to_string(code);
  std::string message(text);
  ticables_error_free(text);
  auto part = [&](const std::string& label) -> std::string {
    const std::size_t at = message.find(label);
    if (at == std::string::npos) return "";
    const std::size_t from = at + label.size();
    std::string line = message.substr(from, message.find('\n', from) - from);
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    return line;
  };
  std::string reason = part("Msg:");
  if (reason.empty()) reason = message.substr(0, message.find('\n'));
  const std::string system = part("System:");
  if (!system.empty()) reason += " (" + system + ")";
  return reason;
}

}  // namespace ticables_support
