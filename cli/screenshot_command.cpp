// `calcwire screenshot OUT`: the screen-shot job, its keys typed by the
// command: copy, save under a name in a directory of its own, quit. The BMP
// it saves is OUT for a .bmp, the picture of a .png.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "cli/command_line.h"
#include "cli/jobs.h"
#include "cli/png_image.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "link/bmp.h"
#include "link/scrdump.h"
#include "link/wire.h"
#include "platform/line_console.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSavedName = "SHOT";
constexpr long kPixelOffset = 62;
constexpr int kRowBytes = 30;
constexpr int kStoredRowBytes = 32;
constexpr int kRows = 128;

std::string lower_extension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The keys of one copy and save; after a copy that did not complete, Q
// straight away, so nothing is saved.
class ScreenShotKeys {
 public:
  int next() {
    if (step_ == 0) {
      ++step_;
      return 'C';
    }
    if (step_ == 1) {
      ++step_;
      if (abortcode || interrupted()) return 'Q';
      copied_ = true;
      queued_ = std::string("S") + kSavedName + "\r";
    }
    if (!queued_.empty()) {
      int key = static_cast<unsigned char>(queued_.front());
      queued_.erase(0, 1);
      return key;
    }
    return 'Q';
  }
  bool copied() const { return copied_; }

 private:
  int step_ = 0;
  bool copied_ = false;
  std::string queued_;
};

// The display bytes back out of the BMP the job saved (bottom row first, rows of 32 bytes).
bool image_of_bmp(const std::vector<char>& bmp, std::vector<unsigned char>& image) {
  if (bmp.size() != std::size_t(kBmpFileSize)) return false;
  image.assign(kDisplayBytes, 0);
  for (int row = 0; row < kRows; ++row) {
    const char* stored = bmp.data() + kPixelOffset + (kRows - 1 - row) * kStoredRowBytes;
    std::memcpy(image.data() + row * kRowBytes, stored, kRowBytes);
  }
  return true;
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

  const char* base = std::getenv("TMPDIR");
  std::string scratch = std::string(base && *base ? base : "/tmp") + "/calcwire-screen-XXXXXX";
  int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || !::mkdtemp(scratch.data()) || ::chdir(scratch.c_str()) != 0) {
    say_error(std::string("no temporary directory: ") + std::strerror(errno));
    return kUsage;
  }
  // The job's own lines are its key menu and its name field: none of them news.
  report_link_messages(true);
  ScreenShotKeys keys;
  platform::line_console::set_key_source([&keys] { return keys.next(); });
  // The request, the acknowledgement and the packet's head, the display, its checksum, the PC's acknowledgement.
  constexpr uint64_t kWireBytes = 4 + 8 + kDisplayBytes + 2 + 4;
  progress_begin(kWireBytes);
  scrdump();
  progress_end();
  platform::line_console::set_key_source({});
  std::vector<char> bmp;
  {
    std::ifstream saved(std::string(kSavedName) + ".BMP", std::ios::binary);
    bmp.assign(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>());
  }
  int back = ::fchdir(here);
  ::close(here);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (back != 0) {
    say_error(std::string("cannot return to the working directory: ") + std::strerror(errno));
    return kUsage;
  }
  if (!keys.copied()) {
    let_calculator_give_up();
    if (interrupted()) return kInterrupted;
    say_error("the screen copy did not complete; nothing written");
    return kFailed;
  }
  std::vector<unsigned char> image;
  if (!image_of_bmp(bmp, image)) {
    say_error("the screen copy could not be saved; nothing written");
    return kFailed;
  }

  ReplacingFile out(target.c_str());
  bool written = out.stream() != nullptr;
  if (written && extension == ".bmp") {
    written = std::fwrite(bmp.data(), 1, bmp.size(), out.stream()) == bmp.size();
  } else if (written) {
    written = write_png(out.stream(), image.data());
  }
  if (!written || !out.commit()) {
    say_error(target + ": cannot be written: " + std::strerror(errno ? errno : EIO));
    return kUsage;
  }
  if (!options.quiet) std::fprintf(stderr, "Screen saved to \"%s\"\n", target.c_str());
  return kDone;
}

}  // namespace cli
