#include "base/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace base {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A file in the test's temporary directory, removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(const std::vector<uint8_t>& bytes)
      : path_(::testing::TempDir() + "read_file_" + std::to_string(::getpid()) + "_" + std::to_string(++made_)) {
    File out(std::fopen(path_.c_str(), "wb"), std::fclose);
    EXPECT_TRUE(out);
    if (out && !bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out.get()), bytes.size());
    }
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  static inline int made_ = 0;
  std::string path_;
};

std::vector<uint8_t> counting_bytes(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + 3);
  return bytes;
}

// Sizes either side of the read's block, and none at all.
class ReadFileSize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadFileSize, GivesEveryByteInOrder) {
  const std::vector<uint8_t> bytes = counting_bytes(GetParam());
  ScratchFile file(bytes);
  const auto read = read_file(file.path());
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadFileSize, ::testing::Values(0u, 1u, 4095u, 4096u, 4097u, 100000u));

TEST(ReadFile, AFileOfExactlyTheLimitIsRead) {
  ScratchFile file(counting_bytes(5000));
  const auto read = read_file(file.path(), 5000);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->size(), 5000u);
}

TEST(ReadFile, OneByteOverTheLimitIsTooLarge) {
  ScratchFile file(counting_bytes(5001));
  const auto read = read_file(file.path(), 5000);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ErrorKind::kTooLarge);
}

TEST(ReadFile, AMissingFileSaysWhy) {
  const auto read = read_file(::testing::TempDir() + "no such file here");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ErrorKind::kSystem);
  EXPECT_EQ(read.error().message, "No such file or directory");
}

TEST(ReadFile, ADirectoryCannotBeRead) {
  const auto read = read_file(::testing::TempDir());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ErrorKind::kSystem);
  EXPECT_EQ(read.error().message, "Is a directory");
}

TEST(ReadRest, ReadsFromWhereTheStreamStandsToItsEnd) {
  File stream(std::tmpfile(), std::fclose);
  ASSERT_TRUE(stream);
  const std::vector<uint8_t> bytes = counting_bytes(9000);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream.get()), bytes.size());
  ASSERT_EQ(std::fseek(stream.get(), 10, SEEK_SET), 0);
  const auto rest = read_rest(stream.get(), 8990);
  ASSERT_TRUE(rest) << rest.error().message;
  EXPECT_EQ(*rest, std::vector<uint8_t>(bytes.begin() + 10, bytes.end()));
  ASSERT_EQ(std::fseek(stream.get(), 10, SEEK_SET), 0);
  const auto over = read_rest(stream.get(), 8989);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, ErrorKind::kTooLarge);
}

TEST(Result, CarriesAValueOrAnError) {
  Result<int> value(7);
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 7);
  Result<int> failed(Error{ErrorKind::kFormat, "not a group file"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::kFormat);
  EXPECT_EQ(failed.error().message, "not a group file");
  Result<void> done;
  EXPECT_TRUE(done);
  Result<void> refused(Error{ErrorKind::kRefused, "main\\x refused"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::kRefused);
}

}  // namespace
}  // namespace base
