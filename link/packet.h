// Packets between the PC and the calculator: a four-byte head (machine id,
// command, length) and, for the commands that carry data, the data bytes and
// a 16-bit checksum. Built on the single-byte routines of wire.h; every
// routine reports an abort only through `abortcode`. The data bytes moved
// are counted to the listener in place (report::packet_bytes), beside the
// progress bar the routines draw.
#pragma once

#include <cstddef>
#include <cstdint>

// One packet. `data` is a heap buffer that the record does not own: whoever
// filled the record releases it with free().
struct tPacket {
  uint8_t calc_type;     // machine id: PC_ID or CALC_ID
  uint8_t command;       // one of the CMD_ values
  uint16_t data_length;  // the length field as it travels
  unsigned char* data;
  uint16_t checksum;     // as built for sending, or as received (never verified)
};

constexpr uint8_t PC_ID = 0x09;
constexpr uint8_t CALC_ID = 0x89;

constexpr uint8_t CMD_VAR = 0x06;             // variable header
constexpr uint8_t CMD_ASKFORDATA = 0x09;      // clear to send the data
constexpr uint8_t CMD_DATA = 0x15;            // variable data
constexpr uint8_t CMD_SKIP = 0x36;            // the calculator refuses a variable
constexpr uint8_t CMD_ACK = 0x56;
constexpr uint8_t CMD_CHECKSUM_ERROR = 0x5A;
constexpr uint8_t CMD_READY = 0x68;           // ready check
constexpr uint8_t CMD_SCREEN = 0x6D;          // request for a copy of the display
constexpr uint8_t CMD_CONT = 0x78;            // another directory entry follows
constexpr uint8_t CMD_EOT = 0x92;             // end of transmission
constexpr uint8_t CMD_REQ = 0xA2;             // silent request for a variable or the directory
constexpr uint8_t CMD_RTS = 0xC9;             // silent offer of a variable
// Header types of the silent directory: its request, and a folder's entry.
constexpr uint8_t TYPE_DIRECTORY = 0x19;
constexpr uint8_t TYPE_FOLDER = 0x1F;

// Spare bytes that get_packet allocates beyond the received length.
constexpr std::size_t PACKET_SLACK = 10;

// A cable that moves whole bytes is handed each packet the PC sends whole, in
// runs of at most this many bytes: between runs the progress bar moves and
// the keyboard is looked at, and a run goes well within a cable's call
// time-out even at a slow cable's speed.
constexpr std::size_t CABLE_RUN = 256;

// True for the commands whose length is followed by that many data bytes and
// a checksum (variable header, data, refusal, requests, and any command not
// known).
// The others are always four bytes: their length field holds a status or a
// count, never the size of anything that follows.
bool command_carries_data(uint8_t command);

// Reads one whole packet. The caller sets `data` to null beforehand and frees
// it afterwards, also after an abort. The buffer is zero-filled and holds
// data_length + PACKET_SLACK bytes; for a command without data only the four
// head bytes are read, and data_length keeps the status or count it carried.
// Running out of memory ends the program through NoMem.
void get_packet(tPacket* packet);
// Sends the packet as the record holds it; the builder computed the checksum.
void send_packet(tPacket* packet);

void sendack();                      // 09 56 00 00
void askfordata();                   // 09 09 00 00
void sendeot(uint16_t bytessent);    // 09 92 and the count in place of the length

// Reads the calculator's reply to a packet the PC sent. A reply with command
// CMD_CHECKSUM_ERROR sets abortcode to 2 and tells the listener in place
// (report::checksum_error); anything else is an acknowledgement.
void waitforack();
// Reads the calculator's reply to a variable header: 1 when it is exactly
// 89 09 00 00 or the user aborted (abortcode tells which), 0 otherwise (a
// refusal, or any other reply).
int waitforaskfordata();
