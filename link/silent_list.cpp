// The directory, as the model spoken to lists it (link/listing_facts.h). The
// PC asks with a request of the listing's type; the calculator acknowledges
// and sends a header, then, after the PC's clear to send, a data packet of
// entries behind four zeros: the name in eight bytes padded with zeros, the
// type, an attribute byte and the size in 32 bits (for a folder, how many
// variables it holds). CONT comes between the packets, EOT after the last;
// the PC acknowledges each.
//
// A TI-92 lists everything at once, an entry a packet, a folder's variables
// behind it, and its header's L is the free memory. The TI-89/92 Plus family
// is asked for its folders first (the filter 1F in the top byte of the
// request's L), then for each folder's entries (the filter 1B and the
// folder's name), which begin with the folder itself; a flash application may
// come in either pass.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "files/ti_types.h"
#include "link/listing_facts.h"
#include "link/model.h"
#include "link/silent.h"
#include "link/silent_exchange.h"
#include "link/wire.h"
#include "platform/hardware.h"
#include "userint/userint.h"

namespace {

using silent::Reply;

constexpr int kLeadingZeros = 4;
constexpr int kEntryBytes = kLeadingZeros + 8 + 1 + 1 + 4;  // a TI-92's data packet
constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kShortEntry = 14;  // name, type, attribute, size

// The attribute bits the family lists: locked (01), and archived (sent as 03).
constexpr uint8_t kLocked = 0x01;
constexpr uint8_t kArchived = 0x02;

std::string entry_name(const unsigned char* entry) {
  std::size_t n = 0;
  while (n < kNameBytes && entry[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(entry), n);
}

uint32_t entry_size(const unsigned char* entry) {
  return uint32_t(entry[10]) | uint32_t(entry[11]) << 8 | uint32_t(entry[12]) << 16 | uint32_t(entry[13]) << 24;
}

// Whether `bytes` are whole entries of `size`, each named, the bytes past the
// short entry zeros.
bool whole_entries(const unsigned char* bytes, std::size_t count, std::size_t size) {
  if (size < kShortEntry || count % size != 0) return false;
  for (std::size_t at = 0; at < count; at += size) {
    if (bytes[at] == 0) return false;
    for (std::size_t pad = kShortEntry; pad < size; ++pad) {
      if (bytes[at + pad] != 0) return false;
    }
  }
  return true;
}

class Listing {
 public:
  Listing(SilentDirectory& directory, report::Listener& listener)
      : directory_(directory), telling_(listener), facts_(listing_facts(spoken_to().model)) {}

  SilentResult run() {
    if (!facts_.by_folder) return ended(pass(0, "", nullptr));
    directory_.free_told = false;
    directory_.attributes_told = true;
    if (std::optional<SilentResult> failed = pass(kListFolders, "", nullptr)) return *failed;
    const std::vector<std::string> folders = directory_.folders;
    for (const std::string& folder : folders) {
      if (std::optional<SilentResult> failed = pass(kListFolderContents, folder, &folder)) return *failed;
    }
    return SilentResult{};
  }

 private:
  static SilentResult ended(std::optional<SilentResult> failed) { return failed ? *failed : SilentResult{}; }

  // One request and its listing; `folder` the one whose contents are asked
  // for (nullptr: the folders, or a TI-92's whole directory). Nothing when
  // it went through.
  std::optional<SilentResult> pass(uint32_t length, const std::string& name, const std::string* folder) {
    if (!silent::send_header(CMD_REQ, length, facts_.request_type, name, HeaderEnd::standard)) {
      return telling_.aborted();
    }
    Reply reply;
    if (!silent::read_past_acks(reply)) return telling_.aborted();
    if (reply.command() != CMD_VAR || reply.header_type() != facts_.request_type) return telling_.bad_answer(reply);
    if (!reply.checksum_good()) return telling_.damaged({}, "the directory", false);
    if (facts_.free_memory_told) directory_.free_bytes = reply.header_length();

    for (;;) {
      if (!silent::send_short(CMD_ACK) || !silent::send_short(CMD_ASKFORDATA)) return telling_.aborted();
      if (!silent::read_past_acks(reply)) return telling_.aborted();
      const int least = facts_.by_folder ? kLeadingZeros : kEntryBytes;
      if (reply.command() != CMD_DATA || reply.packet.data_length < least) return telling_.bad_answer(reply);
      if (!reply.checksum_good()) return telling_.damaged({}, "the directory", false);
      if (std::optional<SilentResult> failed = facts_.by_folder ? take_entries(reply, folder) : take_entry(reply)) {
        return failed;
      }
      if (!silent::send_short(CMD_ACK)) return telling_.aborted();
      if (!silent::read(reply)) return telling_.aborted();
      if (reply.command() == CMD_EOT) break;
      if (reply.command() != CMD_CONT) return telling_.bad_answer(reply);
      // Counted as they come, a folder listed again too: an endless listing ends here.
      if (++packets_ == kSilentMostEntries) return too_many();
    }
    if (!silent::send_short(CMD_ACK)) return telling_.aborted();
    return std::nullopt;
  }

  SilentResult too_many() {
    abandon_exchange();
    return telling_.failed(base::ErrorKind::kLink, report::EventKind::bad_packet, {},
                           "the calculator lists more than " + std::to_string(kSilentMostEntries) + " entries, " +
                               (facts_.by_folder ? "more than one listing takes" : "more than a TI-92's memory holds"));
  }

  SilentResult refused(const std::string& message) {
    abandon_exchange();
    return telling_.failed(base::ErrorKind::kLink, report::EventKind::bad_packet, {}, message);
  }

  void add_folder(const std::string& name) {
    if (std::find(directory_.folders.begin(), directory_.folders.end(), name) == directory_.folders.end()) {
      directory_.folders.push_back(name);
    }
  }

  // A TI-92's packet: one entry, a folder's variables behind it.
  std::optional<SilentResult> take_entry(const Reply& reply) {
    const unsigned char* entry = reply.packet.data + kLeadingZeros;
    const std::string name = entry_name(entry);
    if (entry[8] == TYPE_FOLDER) {
      current_folder_ = name;
      add_folder(name);
    } else {
      directory_.variables.push_back(SilentVariable{current_folder_, name, entry[8], entry_size(entry)});
    }
    return std::nullopt;
  }

  // The family's packet: whole entries, of one size or the other where two
  // models share the machine ID.
  std::optional<SilentResult> take_entries(const Reply& reply, const std::string* folder) {
    const unsigned char* entries = reply.packet.data + kLeadingZeros;
    const std::size_t bytes = std::size_t(reply.packet.data_length - kLeadingZeros);
    std::size_t size = 0;
    for (uint8_t candidate : facts_.entry_bytes) {
      if (size == 0 && candidate != 0 && whole_entries(entries, bytes, candidate)) size = candidate;
    }
    if (size == 0) {
      return refused("the calculator sent a directory packet of " + std::to_string(bytes + kLeadingZeros) +
                     " bytes, which is not whole named entries");
    }
    for (std::size_t at = 0; at < bytes; at += size) {
      const unsigned char* entry = entries + at;
      const std::string name = entry_name(entry);
      const uint8_t type = entry[8];
      const uint8_t attribute = entry[9];
      if ((attribute & ~(kLocked | kArchived)) != 0) {
        char message[96];
        std::snprintf(message, sizeof message, "the calculator lists %s with the attribute byte %02X, which no model sends",
                      name.c_str(), attribute);
        return refused(message);
      }
      if (++entries_ > kSilentMostEntries) return too_many();
      if (type == kApplicationType) {
        add_application(name, entry_size(entry));
      } else if (folder == nullptr) {
        if (type != TYPE_FOLDER) {
          return refused("the calculator lists " + name + ", of type " + files::type_name(type) + ", among its folders");
        }
        // A folder's size field (its count of variables, in an order the
        // family's own listings do not agree on) is not needed: its own listing follows.
        add_folder(name);
      } else if (type != TYPE_FOLDER) {
        // A folder's listing begins with the folder itself: not a variable.
        // Unlocked, locked or archived: the locked bit of an archived variable says nothing more.
        const bool archived = (attribute & kArchived) != 0;
        directory_.variables.push_back(
            SilentVariable{*folder, name, type, entry_size(entry), !archived && (attribute & kLocked) != 0, archived});
      }
    }
    return std::nullopt;
  }

  // Listed in each pass by some OS versions: kept once.
  void add_application(const std::string& name, uint32_t size) {
    for (const SilentApplication& known : directory_.applications) {
      if (known.name == name) return;
    }
    directory_.applications.push_back(SilentApplication{name, size});
  }

  SilentDirectory& directory_;
  silent::Telling telling_;
  const ListingFacts& facts_;
  std::string current_folder_ = kSilentCurrentFolder;
  std::size_t packets_ = 0;
  std::size_t entries_ = 0;
};

}  // namespace

SilentResult silent_list(SilentDirectory& directory, report::Listener& listener) {
  directory = SilentDirectory{};
  abortcode = 0;
  const silent::ProgressBarCleared bar;
  Listing listing(directory, listener);
  outportb(lpt_out, 3);
  return listing.run();
}
