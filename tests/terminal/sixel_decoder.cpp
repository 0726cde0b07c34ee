#include "sixel_decoder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace terminal_test {
namespace {

namespace fs = std::filesystem;

bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& command, std::string& error) {
  int status = std::system((command + " 2>&1").c_str());
  if (status != 0) error = "command failed (" + std::to_string(status) + "): " + command;
  return status == 0;
}

std::optional<RgbImage> read_ppm(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (!in || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) {
    error = "unreadable PPM " + path.string();
    return std::nullopt;
  }
  RgbImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
  in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
  if (!in) {
    error = "short PPM " + path.string();
    return std::nullopt;
  }
  return image;
}

}  // namespace

std::string sixel_decoder_missing() {
  if (!on_path("sixel2png")) return "sixel2png is not installed (Debian package libsixel-bin)";
  if (std::string(CALCWIRE_PYTHON3).empty() || !on_path(CALCWIRE_PYTHON3)) return "python3 is not installed";
  return {};
}

std::optional<RgbImage> decode_sixel(const std::string& sixel, std::string& error) {
  fs::path directory = fs::temp_directory_path() / ("calcwire-sixel-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path input = directory / "image.six", png = directory / "image.png", ppm = directory / "image.ppm";
  {
    std::ofstream out(input, std::ios::binary);
    out << sixel;
  }
  std::optional<RgbImage> image;
  if (run("sixel2png -i '" + input.string() + "' -o '" + png.string() + "'", error) &&
      run(std::string(CALCWIRE_PYTHON3) + " '" + CALCWIRE_PNG_TO_PPM + "' '" + png.string() + "' '" + ppm.string() +
              "'",
          error))
    image = read_ppm(ppm, error);
  fs::remove_all(directory);
  return image;
}

}  // namespace terminal_test
