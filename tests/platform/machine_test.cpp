// The memory, ports, video BIOS and clock of the virtual PC.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/clock.h"

#include "platform/console.h"
#include "platform/control.h"
#include "platform/hardware.h"

namespace {

TEST(BiosData, TheTickWordAdvancesAndWrapsAt16Bits) {
  platform::set_tick_count(0x0001FFFF);
  uint16_t first = peek(0x40, 0x6C);
  EXPECT_TRUE(first == 0xFFFF || first == 0x0000);
  EXPECT_EQ(peek(0x40, 0x6E), first == 0xFFFF ? 0x0001 : 0x0002);
  // Waiting in a tight loop for the next tick ends once it comes.
  while (peek(0x40, 0x6C) == 0xFFFF) {
  }
  EXPECT_LT(peek(0x40, 0x6C), 0x100);
  EXPECT_EQ(peek(0x40, 0x6E), 0x0002);
}

TEST(BiosData, TheTickWordCannotBeOverwritten) {
  platform::set_tick_count(1000);
  pokeb(0x40, 0x6C, 0xAA);
  EXPECT_LT(uint16_t(peek(0x40, 0x6C) - 1000), 100);
}

TEST(BiosData, LptWordsFollowTheAttachedDevices) {
  platform::attach_lpt(2, nullptr);
  EXPECT_EQ(peek(0x40, 0x0C), 0);
  struct Idle : platform::lpt::Device {
    void write_data(uint8_t) override {}
    uint8_t read_status() override { return 0x30; }
    std::string name() const override { return "idle"; }
  };
  platform::attach_lpt(2, std::make_unique<Idle>());
  EXPECT_EQ(peek(0x40, 0x0C), 0x3BC);
  EXPECT_EQ(inportb(0x3BD), 0x30);
  platform::attach_lpt(2, nullptr);
  EXPECT_EQ(peek(0x40, 0x0C), 0);
}

TEST(Ports, DataWritesReachTheDeviceAndStatusReadsComeBack) {
  struct Recorder : platform::lpt::Device {
    uint8_t last = 0;
    void write_data(uint8_t v) override { last = v; }
    uint8_t read_status() override { return uint8_t(last << 4); }  // lines follow the writes
    std::string name() const override { return "recorder"; }
  };
  auto device = std::make_unique<Recorder>();
  Recorder* r = device.get();
  platform::attach_lpt(1, std::move(device));
  outportb(0x278, 2);
  EXPECT_EQ(r->last, 2);
  EXPECT_EQ(inportb(0x279), 0x20);
  outportb(0x27A, 1);  // not a register of the port
  EXPECT_EQ(r->last, 2);
  platform::attach_lpt(1, nullptr);
}

TEST(Video, ModeSwitchesAndTheColourTable) {
  bios_setvideomode(0x13);
  EXPECT_EQ(bios_getvideomode(), 0x13);
  const uint8_t* dac = platform::palette();
  EXPECT_EQ(dac[10 * 3 + 1], 63);  // light green
  EXPECT_EQ(dac[10 * 3 + 0], 21);
  outportb(0x3C8, 20);
  outportb(0x3C9, 5);
  outportb(0x3C9, 0);
  outportb(0x3C9, 16);
  outportb(0x3C9, 35);  // entry 21 follows on its own
  outportb(0x3C9, 30);
  outportb(0x3C9, 0xFF);
  EXPECT_EQ(std::memcmp(dac + 20 * 3, "\x05\x00\x10\x23\x1e\x3f", 6), 0);
  pokeb(0xA000, 319 + 199 * 320, 9);
  EXPECT_EQ(platform::framebuffer()[63999], 9);
  EXPECT_EQ(peekb(0xA000, 64000), 0);  // past the frame buffer
  bios_setvideomode(0x55);            // no such mode here
  EXPECT_EQ(bios_getvideomode(), 0x13);
  bios_setvideomode(3);
  EXPECT_EQ(bios_getvideomode(), 3);
}

TEST(Video, CursorShapeDecidesVisibility) {
  struct Case {
    uint8_t start, end;
    bool visible;
  } cases[] = {{0x0B, 0x0D, true}, {0x0C, 0x0D, true}, {0x20, 0x00, false}, {0x0D, 0x00, false}, {0x06, 0x07, true}};
  for (const Case& c : cases) {
    bios_setcursorshape(c.start, c.end);
    EXPECT_EQ(platform::cursor_visible(), c.visible) << int(c.start) << "," << int(c.end);
  }
}

TEST(StandardOutput, InGraphicsModeTextGoesOnTheGraphicsScreen) {
  bios_setvideomode(0x13);
  pc_printf("\n\n C Copy\n");
  const uint8_t* g = platform::graphics_text();
  EXPECT_EQ(std::memcmp(g + 2 * 40, " C Copy", 7), 0);
  EXPECT_EQ(g[0], 0);
  bios_setvideomode(3);
}

TEST(StandardOutput, InTextModeItIsATeletypeAtTheCursor) {
  bios_setvideomode(3);
  window(1, 1, 80, 25);
  gotoxy(5, 3);
  pc_printf("hi\nyo");
  EXPECT_EQ(peekb(0xB800, 2 * 160 + 4 * 2), 'h');
  EXPECT_EQ(peekb(0xB800, 3 * 160 + 0), 'y');
}

// A port whose lines stay unchanged is napped on, and the read that decides
// the nap is not the last: after sleeping, the port is looked at again before
// the status goes back, so what a device shows only at the look after the
// one that made it (the in-process TI-92) comes without a second nap.
TEST(Ports, ASilentPortIsLookedAtAgainRightAfterEachNap) {
  struct Quiet : platform::lpt::Device {
    int call = 0;  // set by the test before each read of the status register
    std::vector<int> calls;
    std::vector<int64_t> times;
    void write_data(uint8_t) override {}
    uint8_t read_status() override {
      calls.push_back(call);
      times.push_back(platform::clock::now_ns());
      return 0x30;
    }
    std::string name() const override { return "quiet"; }
  };
  auto device = std::make_unique<Quiet>();
  Quiet* quiet = device.get();
  platform::attach_lpt(3, std::move(device));
  const uint16_t status = uint16_t(peek(0x40, 0x0E) + 1);
  int twice = 0;
  const int64_t limit = platform::clock::now_ns() + 10'000'000'000;
  for (int call = 1; twice < 5 && platform::clock::now_ns() < limit; ++call) {
    quiet->call = call;
    std::size_t before = quiet->calls.size();
    EXPECT_EQ(inportb(status), 0x30);
    std::size_t reads = quiet->calls.size() - before;
    ASSERT_LE(reads, 2u);
    if (reads == 2) {
      ++twice;
      // The first nap is 100 us: the second look came after it.
      EXPECT_GE(quiet->times[before + 1] - quiet->times[before], 100'000) << "call " << call;
    }
  }
  EXPECT_EQ(twice, 5) << "no call looked again after a nap";
  platform::attach_lpt(3, nullptr);
}

}  // namespace
