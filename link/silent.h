// Silent transfers: the PC asks and the calculator answers, with nobody at
// its keys. Three dialogues over the packet layer: the directory (folders,
// variables and free memory), fetching named variables into a file, and
// sending the variables of a file.
//
// Each dialogue prints nothing: it reports to the listener it is given
// (link/report.h) what happens to each variable, the bytes its packets have
// moved and the total when it knows it, and returns how it ended. It opens
// no window and waits for no key; the progress bar on the bottom row moves
// while data moves and is gone after. ESC (`abortcode`) stops it at once, the
// link then let go. Nothing of a failed fetch is left on disk, and a file it
// would have replaced stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/constants.h"
#include "link/report.h"

// How a dialogue ended, and what moved.
struct SilentResult {
  // Done; or why it stopped, in plain words naming the variable ("main\x
  // refused by the calculator"; names are the calculator's bytes, as they
  // came): kAborted ESC, the link let go; kLink the cable broke (the link let
  // go), a packet arrived damaged on either side, or the calculator said
  // something the dialogue does not allow; kRefused the calculator has no
  // variable of a name asked for, refused a variable offered (its memory is
  // full), has one of that name and replacing was not asked for, or its
  // listed free memory cannot hold what is offered; kSystem a file that
  // cannot be opened, created or written; kFormat a file that is not one the
  // program reads, or cannot hold what came; kIncomplete a file to send that
  // ends within its header.
  base::Result<void> end;
  unsigned offered = 0;    // the variables asked for, or that the file holds
  unsigned left_out = 0;   // a send's entries of the file that cannot be sent (a damaged rest counts one)
  unsigned variables = 0;  // of them, fetched whole or sent and taken
  uint64_t bytes = 0;      // their stored bytes (L each)

  bool ok() const { return end.ok(); }
};

// One variable of the directory.
struct SilentVariable {
  std::string folder;
  std::string name;
  uint8_t type = 0;
  uint32_t size = 0;  // L: its bytes in a data packet, size word included
  // As the TI-89/92 Plus family lists them; a TI-92 has neither.
  bool locked = false;
  bool archived = false;

  // "folder\name", as the calculator names it from any folder.
  std::string path() const { return folder + "\\" + name; }
};

// A flash application, as the TI-89/92 Plus family lists it.
struct SilentApplication {
  std::string name;
  uint32_t size = 0;
};

struct SilentDirectory {
  uint32_t free_bytes = 0;
  bool free_told = true;  // the family's listing tells no free memory: free_bytes is then 0
  bool attributes_told = false;  // the family's listing tells locked and archived
  std::vector<std::string> folders;  // in the calculator's order, each once
  std::vector<SilentVariable> variables;  // behind their folders, in the calculator's order
  std::vector<SilentApplication> applications;  // where the calculator lists them, each once

  // The variable of a name given with or without its folder, compared as the
  // calculator compares names (X is x); nullptr when none.
  const SilentVariable* find(const std::string& name) const;
};

// The most folders and variables a TI-92's directory can list. No TI-92 has
// more than 256 KB of RAM (the TI-92 II; the first has 128 KB), and nothing
// listed takes less of it than its 8-byte name and the 2-byte handle of its
// contents: 262,144 / 10 entries at most.
inline constexpr std::size_t kSilentMostEntries = 256 * 1024 / (8 + 2);

// The folder the calculator takes a name without one to be in.
inline constexpr const char* kSilentCurrentFolder = files::kDefaultFolder;

// "folder\name" for a name given with or without its folder.
std::string silent_path(const std::string& name);

// Reads the calculator's directory into `directory` (emptied first), as the
// model spoken to lists it (link/listing_facts.h). Its packets' bytes are
// reported without a total. A listing that goes on past kSilentMostEntries
// entries is refused (kLink) at the first entry too many; so is an entry cut
// short or with an attribute no model sends.
SilentResult silent_list(SilentDirectory& directory, report::Listener& listener = report::nobody());

// Fetches the variables named, each "folder\name" or a name in the current
// folder, into the file `filename` with the first 42 bytes of `description`
// (a shorter one padded with blanks); the file takes the place of an old one
// only once all have arrived. The file's extension chooses its format: the
// group file (.92@) as it arrives, the maker's files converted from it.
// Each variable is announced when its header arrives and received once it
// is in the file. With `listed`, the directory read just before, the
// progress has its total from the start.
SilentResult silent_get(const std::vector<std::string>& names, const char* filename, const char* description,
                        report::Listener& listener = report::nobody(), const SilentDirectory* listed = nullptr);

// Sends every variable of `filename` (any file a send reads). A name or a
// folder longer than the calculator holds, or one variable offered twice
// ("x" and "main\x"), makes it refuse the whole send before the link is
// used. Then it lists the directory: unless `force`, a variable of the same
// name already on the calculator makes it refuse the whole send, and so does
// a send the listed free memory cannot hold (where the listing tells it) (each variable taking its bytes
// and a table entry, files/constants.h), both before any byte of a variable
// moves. What of the file cannot be sent is told as skipped and counted in
// `left_out`; the rest goes.
// Each variable is announced before its header goes and sent once the
// calculator has taken its data; the progress of the sending has its total
// from the file. A file made for another model than the one spoken to is
// refused in one line, unless `across_models` (the user named the model)
// and each of its variables' types means the same on the model spoken to.
SilentResult silent_put(const char* filename, bool force, report::Listener& listener = report::nobody(),
                        bool across_models = false);
