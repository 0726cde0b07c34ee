// The packet readers on arbitrary bytes from the calculator.
#include <cstdlib>

#include "link/packet.h"
#include "link/wire.h"
#include "tests/fuzz/fuzz_cases.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/playback_calculator.h"

namespace fuzz {

std::string packet_reader_case(const uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  auto device = std::make_unique<PlaybackCalculator>(data + 1, size - 1);
  PlaybackCalculator& calculator = *device;
  Session session(std::move(device));
  // Bounded by the input: every packet read takes at least one byte.
  for (std::size_t turn = data[0] % 3; abortcode == 0; ++turn) {
    const std::size_t before = calculator.bytes_sent();
    switch (turn % 3) {
      case 0: {
        tPacket packet{};
        packet.data = nullptr;
        get_packet(&packet);
        const bool sized = packet.data != nullptr;
        std::free(packet.data);
        if (abortcode == 0 && !sized) return "get_packet came back without its buffer";
        break;
      }
      case 1:
        waitforack();
        break;
      case 2:
        waitforaskfordata();
        break;
    }
    if (abortcode == 0 && calculator.bytes_sent() == before) return "a reader finished without reading a byte";
  }
  if (calculator.bytes_sent() > size - 1) return "more bytes read than the calculator sent";
  return "";
}

}  // namespace fuzz
