#include "link/sendvar.h"

#include <cstdlib>
#include <cstring>

#include "files/groupfile.h"
#include "files/send_conversion.h"
#include "link/shown_name.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "userint/userint.h"

void make_varheader(tPacket* p, const char* name, unsigned int varlen, unsigned char datatype) {
  std::size_t n = std::strlen(name);
  p->calc_type = PC_ID;
  p->command = CMD_VAR;
  p->data_length = uint16_t(n + 6);
  p->data = static_cast<unsigned char*>(GetMem(p->data_length + 15u));
  const unsigned char head[6] = {uint8_t(varlen & 0xFF), uint8_t((varlen >> 8) & 0xFF), 0, 0, datatype, uint8_t(n)};
  uint16_t sum = 0;
  for (int i = 0; i < 6; ++i) sum = uint16_t(sum + (p->data[i] = head[i]));
  for (std::size_t i = 0; i < n; ++i) sum = uint16_t(sum + (p->data[6 + i] = uint8_t(name[i])));
  p->checksum = sum;
}

bool make_data(tPacket* packet, unsigned int varlen, FILE* infile) {
  packet->calc_type = PC_ID;
  packet->command = CMD_DATA;
  packet->data_length = uint16_t(varlen + 4);
  packet->data = static_cast<unsigned char*>(GetMem(varlen + 20));
  std::memset(packet->data, 0, 5);
  // The variable begins with its own size word, which counts the bytes after
  // it: its high byte is not stored in the file.
  packet->data[4] = size_word_high(uint16_t(varlen));
  bool whole = read_variable_bytes(infile, uint16_t(varlen), packet->data + 5);
  uint16_t sum = 0;
  for (unsigned int i = 4; i < varlen + 4; ++i) sum = uint16_t(sum + packet->data[i]);
  packet->checksum = sum;
  return whole;
}

namespace {

// What the reading of a maker's file left out or found doubtful.
void to_status_window(const char* line) { cprintf("    %s\n\r", line); }

void release(tPacket& packet) {
  FreeMem(packet.data);
  packet.data = nullptr;
}

// Sends one entry whose header has been read. False when the transfer stops.
bool send_variable(FILE* infile, const tEntry& entry, uint16_t& bytessent) {
  tPacket packet{};
  make_varheader(&packet, entry.name, entry.varlen, entry.datatype);
  send_packet(&packet);
  release(packet);
  if (abortcode) return false;
  waitforack();
  if (abortcode) return false;
  bool whole = make_data(&packet, entry.varlen, infile);
  int asked = waitforaskfordata();
  if (!whole) {
    // The file could not give the variable: it is not sent, and nothing after it.
    release(packet);
    cprintf("    %s\n\r", group_result_text(GROUP_TRUNCATED));
    return false;
  }
  if (asked) {
    if (!abortcode) sendack();
    if (!abortcode) {
      bytessent = uint16_t(bytessent + entry.varlen);
      send_packet(&packet);
    }
    if (!abortcode) waitforack();
  } else {
    cprintf("    \xAD Variable rejected !\n\r");
  }
  release(packet);
  return abortcode == 0;
}

}  // namespace

int sendvar(char* filename) {
  uint16_t bytesleftinfile = 0;
  uint16_t bytessent = 0;
  abortcode = 0;
  TWin statuswin(5, 2, 65, 23, 1, 1, 1, STATUS);
  statuswin.NoShadow();
  statuswin.SetTitle("Sending variables", 1);
  statuswin.Draw();
  outportb(lpt_out, 3);

  FILE* infile = open_group_file(filename);  // not a regular file: as one that cannot be opened
  if (!infile) return 1;
  infile = files::maker_file_as_group_file(infile, to_status_window);
  if (!infile) return 1;
  if (!read_signature(infile)) {
    std::fclose(infile);
    return 2;
  }
  char comment[GROUP_DESCRIPTION_LENGTH + 1];
  read_description(infile, comment);
  cprintf("Press a key when calculator is ready to begin receiving.");
  getch();
  cprintf("\r\nSending file \"%s\"\n\r", filename);
  read_bytecount(infile, &bytesleftinfile);

  while (bytesleftinfile > 0) {
    tEntry entry{};
    GroupResult result = read_entry_header(infile, bytesleftinfile, &entry);
    if (result == GROUP_BEYOND_COUNT || result == GROUP_TRUNCATED) {
      // Nothing read past here may go out: end as after the last entry.
      cprintf("    %s\n\r", group_result_text(result));
      break;
    }
    uint32_t entry_bytes = uint32_t(entry.name_length) + 8 + entry.varlen;
    if (entry_bytes > bytesleftinfile) {
      cprintf("    %s\n\r", group_result_text(GROUP_BEYOND_COUNT));
      break;
    }
    bytesleftinfile = uint16_t(bytesleftinfile - entry_bytes);
    if (result != GROUP_OK) {
      cprintf("  skipping \"");
      cprint_name(entry.name, std::strlen(entry.name));
      cprintf("\": %s\n\r", group_result_text(result));
      continue;
    }
    cprintf("  sending \"");
    cprint_name(entry.name, std::strlen(entry.name));
    cprintf("\"\n\r");
    if (!send_variable(infile, entry, bytessent)) break;
  }

  if (abortcode == 0) {
    sendeot(bytessent);
    if (abortcode == 0) waitforack();
  }
  cprintf("\n\rDone. Press a key to continue...\n\r");
  getch();
  std::fclose(infile);
  return 0;
}
