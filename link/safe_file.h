// A file that takes the place of another only once it is complete: written
// under a temporary name in the same directory, flushed to disk, then renamed
// over the target. Until then the old file stays as it was, and the temporary
// file goes away however the program ends (a signal, out of memory).
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  // Creates the temporary file beside `target`; stream() is null on failure.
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
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  int exit_cleanup_slot_ = -1;  // the temporary file, removed should the program be killed
};
