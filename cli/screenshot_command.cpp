// `calcwire screenshot OUT`: the calculator's display fetched over the link
// and saved as OUT, a BMP (the full-screen job's file) or a PNG by its extension.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "cli/command_line.h"
#include "cli/command_lines.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "files/bmp.h"
#include "files/display.h"
#include "files/png_image.h"
#include "link/screen_fetch.h"

namespace cli {
namespace {

std::string lower_extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string geometry_text(const files::DisplayGeometry& geometry) {
  return std::to_string(geometry.width) + " x " + std::to_string(geometry.height);
}

// The line for a copy that did not give a picture; 0 when there is one to save.
int after_fetch(const ScreenFetch& fetched, CommandLines& lines) {
  switch (fetched.kind) {
    case ScreenFetchKind::copied:
      return kDone;
    case ScreenFetchKind::damaged:
      lines.say(fetched.message + "; saved as it came");  // as a receive keeps a damaged packet
      return kDone;
    case ScreenFetchKind::bad_answer:
      lines.error(fetched.message + "; nothing written");
      return kFailed;
    case ScreenFetchKind::aborted:
    case ScreenFetchKind::link_lost:
      break;
  }
  let_calculator_give_up();
  if (interrupted()) return kInterrupted;
  if (fetched.kind == ScreenFetchKind::link_lost) {
    lines.error("the screen copy did not complete: " + fetched.message + "; nothing written");
  } else {
    lines.error("the screen copy did not complete; nothing written");
  }
  return kFailed;
}

}  // namespace

int screenshot_command(const Options& options) {
  if (options.operands.size() != 1) {
    say_error("screenshot takes one OUT (calcwire help screenshot)");
    return kUsage;
  }
  const std::string target = options.operands[0];
  const std::string extension = lower_extension(target);
  if (extension != ".bmp" && extension != ".png") {
    say_error(target + ": the extension does not say what to write (.bmp or .png)");
    return kUsage;
  }
  if (!may_write(target, options)) return kUsage;
  if (int opened = open_link(options)) return opened;

  CommandLines lines(options.quiet);
  std::vector<uint8_t> display(kDisplayBytes, 0);
  const ScreenFetch fetched = fetch_screen(std::span<uint8_t, kDisplayBytes>(display.data(), kDisplayBytes), lines);
  if (int failed = after_fetch(fetched, lines)) return failed;

  const files::DisplayGeometry& geometry = files::kTi92Display;
  const std::vector<uint8_t> picture =
      extension == ".bmp" ? files::bmp_of_display(display, geometry) : files::png_of_display(display, geometry);
  errno = 0;
  ReplacingFile out(target.c_str());
  bool written = !picture.empty() && out.stream() != nullptr;
  written = written && std::fwrite(picture.data(), 1, picture.size(), out.stream()) == picture.size();
  if (!written || !out.commit()) {
    lines.error(target + ": cannot be written: " + std::strerror(errno ? errno : EIO));
    return kUsage;
  }
  lines.close("saved the screen (" + geometry_text(geometry) + ") to " + target);
  return kDone;
}

}  // namespace cli
