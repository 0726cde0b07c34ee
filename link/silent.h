// Silent transfers: the PC asks and the calculator answers, with nobody at
// its keys. Three dialogues over the packet layer: the directory (folders,
// variables and free memory), fetching named variables into a file, and
// sending the variables of a file.
//
// Each function prints its lines with cprintf where the console stands (it
// opens no window and waits for no key), shows the progress bar on the bottom
// row while data moves, and stops at once on ESC (`abortcode`), the link then
// let go. Every failure is one line indented by four blanks; nothing of a
// failed fetch is left on disk, and a file it would have replaced stays as
// it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SilentResult : int {
  SILENT_OK = 0,
  SILENT_ABORTED,         // ESC: the link was let go
  SILENT_MISSING,         // the calculator has no variable of a name asked for
  SILENT_REFUSED,         // the calculator refused a variable offered (its memory is full)
  SILENT_CHECKSUM_ERROR,  // a packet arrived damaged, on either side
  SILENT_EXISTS,          // a variable of that name is there and replacing was not asked for
  SILENT_NO_ROOM,         // the listed free memory cannot hold what is offered
  SILENT_FILE_FAILED,     // the file cannot be read, is not one the program reads, or cannot be written
  SILENT_BAD_ANSWER,      // the calculator said something the dialogue does not allow
};

// One variable of the directory.
struct SilentVariable {
  std::string folder;
  std::string name;
  uint8_t type = 0;
  uint32_t size = 0;  // L: its bytes in a data packet, size word included

  // "folder\name", as the calculator names it from any folder.
  std::string path() const { return folder + "\\" + name; }
};

struct SilentDirectory {
  uint32_t free_bytes = 0;
  std::vector<std::string> folders;  // in the calculator's order, each once
  std::vector<SilentVariable> variables;  // behind their folders, in the calculator's order
};

// The folder the calculator takes a name without one to be in.
inline constexpr const char* kSilentCurrentFolder = "main";

// Reads the calculator's directory into `directory` (emptied first). Prints
// only a failure.
SilentResult silent_list(SilentDirectory& directory);

// Fetches the variables named, each "folder\name" or a name in the current
// folder, into the file `filename` with the first 42 bytes of
// `description` (a shorter one padded with blanks); the file takes the place of an old one only once all have
// arrived. The file's extension chooses its format: the group file (.92@)
// as it arrives, the maker's files converted from it. Prints a line per
// variable as it arrives, then "Fetched N variables into "FILE"".
SilentResult silent_get(const std::vector<std::string>& names, const char* filename, const char* description);

// Sends every variable of `filename` (any file a send reads). Lists the
// directory first: unless `force`, a variable of the same name already on
// the calculator makes it refuse the whole send, and so does a total the
// listed free memory cannot hold, both before any byte of a variable moves.
// Prints a line per variable sent, then "Sent N variables from "FILE"".
SilentResult silent_put(const char* filename, bool force);
