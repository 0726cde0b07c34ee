// A file that takes the place of another only once it is complete: written
// under a temporary name in the same directory, flushed to disk, then renamed
// over the target. Until then the old file stays as it was, and the temporary
// file goes away however the program ends (a signal, out of memory). Only a
// kill that nothing can catch leaves it: its name, the target's followed by
// kTemporaryMark and six random characters, says what it is.
//
// Before anything is written, the target is checked as a plain create would
// check it: a directory, or anything else that is not a regular file, is
// refused; an existing file must be writable, and its directory must be, for
// the temporary file. A symbolic link is followed, so the file it names is the
// one replaced (as a plain create writes through it). A file that is replaced
// keeps its permissions and, where the system allows, its owner.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  static constexpr const char* kTemporaryMark = ".calcwire-part-";

  // Checks `target` and creates the temporary file beside the file it names;
  // stream() is null (errno set) when a plain create could not write it.
  explicit ReplacingFile(const char* target);
  // Deletes the temporary file unless commit() succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Flushes, syncs, closes and renames over the target. On failure returns
  // false with errno set; the temporary file is then deleted.
  bool commit();
  // Closes and deletes the temporary file.
  void discard();

 private:
  std::string target_;  // the file replaced: links followed
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  int exit_cleanup_slot_ = -1;  // the temporary file, removed should the program be killed
};
