// Scratch directories for tests: one made fresh for a test and removed with
// everything in it, a directory made the current one for a while, and the
// names a directory holds (for "nothing else was left behind").
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test {

class TempDir {
 public:
  // A new directory under the tests' temporary directory, calcwire-WHAT-XXXXXX.
  explicit TempDir(const std::string& what = "test") {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / ("calcwire-" + what + "-XXXXXX")).string();
    if (const char* made = ::mkdtemp(pattern.data())) path_ = made;
    EXPECT_FALSE(path_.empty()) << "no temporary directory under " << ::testing::TempDir();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Makes a directory the current one while it lives, so that a job can be
// given a short relative name that fits on one row of its window.
class InDirectory {
 public:
  explicit InDirectory(const std::string& directory) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// The names in a directory.
inline std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  return names;
}

}  // namespace test
