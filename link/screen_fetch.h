// The calculator's display copied over the link: one request packet, and the
// packet of display bytes that answers it (files/display.h says how they
// stand). The full-screen job draws them as they come; the command line
// saves them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"
#include "files/display.h"
#include "link/report.h"

// The bytes of a TI-92's display: 128 rows of 30 bytes.
inline constexpr int kDisplayBytes = int(files::kTi92Display.bytes());

struct ScreenFetch {
  // Done: the display came whole, in the packet the calculator sends it in.
  // Or kAborted: ESC (Ctrl-C on the command line) before the end, the link
  // let go; kLink: the cable broke (the message is the port's word for it),
  // or the calculator answered with something else (what came in its place
  // was read all the same).
  base::Result<void> end;
  // Why a display that came whole is damaged (its packet's checksum is
  // wrong), in plain words; empty when it came sound.
  std::string damage;
  int received = 0;  // display bytes that came, from the first
};

// Asks for the display and reads it into `display` byte after byte: byte k is
// in place when the listener hears progress(k + 1, 3840), so that a face may
// show the picture as it comes; a copy that ends early leaves the bytes after
// `received` as they were. Events: bad_packet (the answer is not the
// display's packet), damaged_data, aborted, link_lost. Prints nothing and
// looks at nothing of the answer to decide what to read: whatever 3,840 bytes
// follow the first eight are taken, so that the wire moves the same bytes
// whatever the calculator says. A left abortcode is cleared first (it would
// cut the closing acknowledgement short); an ESC leaves it set.
ScreenFetch fetch_screen(std::span<uint8_t, kDisplayBytes> display, report::Listener& listener);
