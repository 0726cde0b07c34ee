#include "link/getvar.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"
#include "link/groupfile_packets.h"
#include "link/packet.h"
#include "link/shown_name.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

// The name of the variable whose header came last, for messages.
struct CurrentVariable {
  char name[GROUP_NAME_MAX] = {};
  std::size_t name_length = 0;
  uint16_t bytes = 0;  // L: how many bytes the next data packet holds for the file
  bool refused = false;  // the header was refused: its data is left out quietly
};

// The name bytes a header packet really carries: at most n, never past its data.
int name_bytes_in(const tPacket& packet) {
  if (!packet.data || packet.data_length < 6) return 0;
  int n = packet.data[5];
  int room = packet.data_length - 6;
  return n < room ? n : room;
}

uint16_t sum_of_data(const tPacket& packet) {
  uint16_t sum = 0;
  for (int i = 0; i < packet.data_length; ++i) sum = uint16_t(sum + packet.data[i]);
  return sum;
}

void report(GroupResult result) {
  if (result != GROUP_OK) cprintf("    %s\n\r", group_result_text(result));
}

void report_write_failure(int error) {
  cprintf("    Cannot write the group file: %s\n\r", std::strerror(error ? error : EIO));
}

}  // namespace

int getvar(char* filename, char* description) {
  TWin statuswin(5, 2, 65, 23, 1, 1, 1, STATUS);
  statuswin.NoShadow();
  statuswin.SetTitle("Receiving variables", 1);
  statuswin.Draw();
  abortcode = 0;
  clearprogress();

  // The new file is written beside the old one and replaces it only once it
  // is complete, so an abort never costs the user an earlier file.
  ReplacingFile outfile(filename);
  if (!outfile.stream()) return 1;
  bool failed = false;
  auto fail = [&failed](int error) {
    report_write_failure(error);
    failed = true;
  };
  if (write_header(outfile.stream(), description) != GROUP_OK) fail(errno);
  outportb(lpt_out, 3);
  cprintf("Ready to receive. Begin transmission.\r\n");
  cprintf("Receiving to file \"%s\"\n\r", filename);
  cprintf("\n");

  tPacket packet{};
  CurrentVariable current;
  while (!failed) {
    packet.data = nullptr;
    if (abortcode) break;
    get_packet(&packet);
    if (abortcode) break;
    switch (packet.command) {
      case CMD_VAR: {
        sendack();
        if (abortcode) break;
        askfordata();
        if (abortcode) break;
        GroupResult result = write_entry_header(&packet, outfile.stream());
        int error = errno;
        int n = name_bytes_in(packet);
        cprintf("  receiving \"");
        if (n > 0) cprint_name(reinterpret_cast<const char*>(packet.data + 6), std::size_t(n));
        cprintf("\"\r\n");
        if (result == GROUP_WRITE_FAILED) {
          fail(error);
        } else {
          report(result);
        }
        current.name_length = std::size_t(n < GROUP_NAME_MAX ? n : GROUP_NAME_MAX);
        if (current.name_length > 0) std::memcpy(current.name, packet.data + 6, current.name_length);
        current.bytes = packet.data_length >= 2 ? uint16_t(packet.data[0] | packet.data[1] << 8) : 0;
        current.refused = result != GROUP_OK;
        break;
      }
      case CMD_DATA: {
        sendack();
        if (abortcode) break;
        if (current.refused) {
          // The refusal was reported with the header: no second message.
          current.refused = false;
          break;
        }
        // A damaged variable is stored as it came, but the user is told.
        if (sum_of_data(packet) != packet.checksum) {
          cprintf("    checksum wrong in \"");
          cprint_name(current.name, current.name_length);
          cprintf("\": stored as received\n\r");
        }
        GroupResult result = write_data(&packet, outfile.stream(), current.bytes);
        if (result == GROUP_WRITE_FAILED) {
          fail(errno);
        } else {
          report(result);
        }
        break;
      }
      case CMD_ACK:
        break;
      case CMD_EOT: {
        sendack();
        if (abortcode) break;
        free(packet.data);
        packet.data = nullptr;
        errno = 0;
        if (write_footer(outfile.stream()) != GROUP_OK || write_bytecount(outfile.stream()) != GROUP_OK ||
            !outfile.commit()) {
          fail(errno);
          break;
        }
        cprintf("\n\rDone. Press a key to continue...\r\n");
        getch();
        return 0;
      }
      default:
        cprintf("    \xAD La transmission error !\n\r");
        sendack();
        break;
    }
    free(packet.data);
    packet.data = nullptr;
  }

  // The abort path: ESC, or a file that could not be written. The calculator
  // may be in the middle of its sending: the PC lets go of it.
  abandon_exchange();
  free(packet.data);
  outfile.discard();
  cprintf("Transfer incomplete.\r\nPress a key to continue...\r\n");
  getch();
  abortcode = 0;
  return 2;
}
