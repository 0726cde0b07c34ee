// calcwire-convert as a user runs it: files in, files out, lines on stderr.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "files/group_conversion.h"
#include "tests/files/ti_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using test::file_bytes;
using test::TempDir;
using test::write_file;
using ti_fixtures::read_fixture;

// Gives a path to pass to the tool, while read_fixture gives the bytes to compare its output with.
std::string fixture(const std::string& name) { return std::string(CALCWIRE_FILES_FIXTURES) + "/" + name; }

// A status of -1 means the command did not exit normally, which no test expects.
struct ToolRun {
  int status = -1;
  std::string errors;
};

// Arguments are quoted; none of the tests' paths holds a quote. `as` runs the
// tool under another user (a command prefix such as setpriv's).
ToolRun convert(const TempDir& dir, const std::vector<std::string>& args, const std::string& as = "") {
  // The prefix is joined on directly, so a caller's `as` has to end in a space.
  std::string command = as + CALCWIRE_CONVERT_PATH;
  for (const std::string& arg : args) command += " '" + arg + "'";
  const std::string errors = dir.file("stderr.txt");
  // The shell opens this file before it starts the command, so errors are captured even when `as`
  // switches to a user who may not write in the directory. Each run overwrites the file, and it
  // stays among the files a test finds there.
  command += " 2>'" + errors + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  // system returns a wait status, not an exit code. A shell that outlives a killed tool reports
  // 128 plus the signal number, such as 139 for a segmentation fault, so that cannot pass for 0, 1
  // or 2 either.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::vector<uint8_t> text = file_bytes(errors);
  run.errors.assign(text.begin(), text.end());
  return run;
}

// Reads a file that must hold no problems. The failure message is evaluated only when the check
// fails, so front() is not called on an empty list. A failed check does not stop the caller, which
// still gets whatever was read.
files::TiFile read_ti(const std::string& path) {
  files::TiFile file;
  std::vector<std::string> problems;
  EXPECT_TRUE(files::read_ti_file(file_bytes(path), file, problems)) << path;
  EXPECT_TRUE(problems.empty()) << problems.front();
  return file;
}

// Both directions are compared with a stored fixture, so two conversion errors that cancel out
// over the round trip would still show.
TEST(ConvertToolTest, GroupFilesOfBothKindsTurnIntoEachOtherByteForByte) {
  TempDir dir;
  ToolRun run = convert(dir, {fixture("twofold.92@"), "-o", dir.file("out.92g")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(file_bytes(dir.file("out.92g")), read_fixture("twofold.92g"));
  run = convert(dir, {dir.file("out.92g"), "-o", dir.file("back.92@")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(file_bytes(dir.file("back.92@")), read_fixture("twofold.92@"));
}

// The second output ends in a capital P, which also checks that the case of the extension does not
// matter.
TEST(ConvertToolTest, ASingleFileComesBackFromAGroupFileByteForByte) {
  TempDir dir;
  ASSERT_EQ(convert(dir, {fixture("prog1.92p"), "-o", dir.file("PROG.92@")}).status, 0);
  EXPECT_EQ(file_bytes(dir.file("PROG.92@")), read_fixture("prog1.92@"));
  const ToolRun run = convert(dir, {dir.file("PROG.92@"), "-o", dir.file("again.92P")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(file_bytes(dir.file("again.92P")), read_fixture("prog1.92p"));
}

TEST(ConvertToolTest, SeveralSingleFilesMakeOneGroupOfEitherKind) {
  TempDir dir;
  const std::vector<std::string> inputs = {fixture("prog1.92p"), fixture("abcdefgh.92s"), fixture("list1.92l")};
  for (const char* out : {"all.92g", "all.92@"}) {
    std::vector<std::string> args = inputs;
    args.insert(args.end(), {"--comment", "three of them", "-o", dir.file(out)});
    const ToolRun run = convert(dir, args);
    EXPECT_EQ(run.status, 0) << run.errors;
  }
  const files::TiFile group = read_ti(dir.file("all.92g"));
  EXPECT_EQ(group.comment, "three of them");
  // The expected list follows the order of the inputs on the command line, not the order of the
  // fixture table, because the vectors are compared element by element. A name absent from the
  // table would leave the list short and fail the comparison.
  std::vector<files::TiVariable> expected;
  for (const char* name : {"prog1.92p", "abcdefgh.92s", "list1.92l"}) {
    for (const auto& single : ti_fixtures::single_fixtures()) {
      if (std::string(single.file) == name) expected.push_back(single.variable);
    }
  }
  EXPECT_EQ(group.variables, expected);
  // The group file holds the same: converted on, it gives the same .92g.
  ASSERT_EQ(convert(dir, {dir.file("all.92@"), "-o", dir.file("again.92g")}).status, 0);
  EXPECT_EQ(file_bytes(dir.file("again.92g")), file_bytes(dir.file("all.92g")));
}

TEST(ConvertToolTest, AGroupSpreadsIntoOneFilePerVariableKeepingTheFolders) {
  TempDir dir;
  // The final slash asks for a directory of single files. The test does not create it, so the tool
  // has to.
  const std::string out = dir.file("vars") + "/";
  const ToolRun run = convert(dir, {fixture("twofold.92g"), "-o", out});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<files::TiVariable> got;
  for (const char* name : {"prog1.92p", "str1.92s", "work.lst1.92l"}) {
    const files::TiFile single = read_ti(out + name);
    // Stops the test before variables[0] is read from an empty list.
    ASSERT_EQ(single.variables.size(), 1u) << name;
    EXPECT_EQ(single.comment, "two folders");
    EXPECT_EQ(single.folder, single.variables[0].folder);
    got.push_back(single.variables[0]);
  }
  EXPECT_EQ(got, ti_fixtures::twofold_variables());
}

// The arguments come from a function because their paths need the temporary directory, which
// exists only once a test runs, while the table is built when the tests are registered. Status 1
// goes with an entry left out and the rest written, 2 with nothing written.
struct Refusal {
  const char* what;
  std::function<std::vector<std::string>(const TempDir&)> args;
  int status;
  std::vector<std::string> lines;  // stderr, line by line, each holding this text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Failures then show the description in place of raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

// The order is whatever the directory iterator gives, so sort the names before comparing more than
// one.
std::vector<std::string> test_names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.file("")))) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Only text ended by a newline counts as a line: "a\nb" gives just "a", and empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A group file whose first name is too long for the maker's files.
std::string long_name_group(const TempDir& dir) {
  // The first name has 9 characters, one over the limit of 8. The second fits, so a conversion has
  // something left to write, and the description comes back as the comment of the .92g file.
  files::GroupContents group;
  group.description = "long";
  group.variables = {ti_fixtures::variable("", "abcdefghi", 0x0C, {0x00, 0x2D}),
                     ti_fixtures::variable("", "short", 0x0C, {0x00, 0x2D})};
  std::vector<uint8_t> bytes;
  std::vector<std::string> problems;
  files::write_group_file(group, bytes, problems);
  write_file(dir.file("long.92@"), bytes);
  return dir.file("long.92@");
}

std::string damaged_group(const TempDir& dir) {
  std::vector<uint8_t> bytes = read_fixture("twofold.92g");
  // The offset is stored low byte first, so F0 7F reads as 0x7FF0, the 32752 in the message
  // refusals() expects.
  bytes[92] = 0xF0;  // str1's data offset, far past the end
  bytes[93] = 0x7F;
  write_file(dir.file("damaged.92g"), bytes);
  return dir.file("damaged.92g");
}

std::vector<Refusal> refusals() {
  return {
      {"a name too long for the maker's files",
       [](const TempDir& d) { return std::vector<std::string>{long_name_group(d), "-o", d.file("x.92g")}; }, 1,
       {"calcwire-convert: leaving out \"abcdefghi\": name \"abcdefghi\" is longer than the 8 characters"}},
      {"a damaged entry",
       [](const TempDir& d) { return std::vector<std::string>{damaged_group(d), "-o", d.file("x.92@")}; }, 1,
       {"damaged.92g: variable \"str1\": data offset 32752 lies outside the file's 191 bytes of data, skipped"}},
      {"a file of neither kind",
       [](const TempDir& d) { return std::vector<std::string>{fixture("make_fixtures.py"), "-o", d.file("x.92g")}; }, 2,
       {"make_fixtures.py: not a group file (.92@) nor a TI-92 variable file (.92g, .92p, ...)"}},
      {"a directory as input",
       [](const TempDir& d) { return std::vector<std::string>{CALCWIRE_FILES_FIXTURES, "-o", d.file("x.92g")}; }, 2,
       {"not a regular file"}},
      {"a single file of the wrong type",
       [](const TempDir& d) { return std::vector<std::string>{fixture("prog1.92p"), "-o", d.file("x.92s")}; }, 2,
       {"x.92s: \"prog1\" is not of the type .92s holds (it goes in a .92p)"}},
      {"two variables for a single file",
       [](const TempDir& d) { return std::vector<std::string>{fixture("twofold.92g"), "-o", d.file("x.92p")}; }, 2,
       {"x.92p holds one variable, the inputs have 3"}},
      {"an extension that names nothing",
       [](const TempDir& d) { return std::vector<std::string>{fixture("prog1.92p"), "-o", d.file("x.txt")}; }, 2,
       {"x.txt: the extension does not say what to write"}},
      {"a comment too long",
       [](const TempDir& d) {
         // 41 characters is the shortest comment over the limit of 40.
         return std::vector<std::string>{fixture("prog1.92p"), "--comment", std::string(41, 'c'), "-o", d.file("x.92g")};
       },
       2, {"longer than the 40 characters of a comment"}},
      {"no output", [](const TempDir&) { return std::vector<std::string>{fixture("prog1.92p")}; }, 2,
       {"give at least one input and -o OUT"}},
  };
}

class ConvertToolRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConvertToolRefusalTest, SaysWhatWasLeftOutInALineEach) {
  TempDir dir;
  const Refusal& refusal = GetParam();
  const ToolRun run = convert(dir, refusal.args(dir));
  EXPECT_EQ(run.status, refusal.status) << run.errors;
  const std::vector<std::string> lines = lines_of(run.errors);
  // The counts have to match exactly, so an extra message fails too. Stopping here also keeps the
  // loop below from indexing past the shorter list.
  ASSERT_EQ(lines.size(), refusal.lines.size()) << run.errors;
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(refusal.lines[i]), std::string::npos) << lines[i];
  // Nothing is written when the status says so, and no temporary file stays.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.file("")))) {
    const std::string name = entry.path().filename().string();
    // These are the captured errors and the inputs the test made itself. Any other file was
    // written by the tool, which is accepted only with status 1.
    if (name == "stderr.txt" || name == "long.92@" || name == "damaged.92g") continue;
    EXPECT_EQ(refusal.status, 1) << "written: " << name;
    EXPECT_EQ(name.find(".XXXXXX"), std::string::npos);
  }
}

// Test names may hold only letters, digits and underscores, so the descriptions cannot serve. The
// index follows the order in refusals(), and a case inserted in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Inputs, ConvertToolRefusalTest, ::testing::ValuesIn(refusals()),
                         [](const auto& test_case) { return "case" + std::to_string(test_case.index); });

// Checks the content behind status 1, where the table test looks only at messages and file names.
TEST(ConvertToolTest, WhatIsLeftOutOfAGroupStillLeavesTheRestWritten) {
  TempDir dir;
  const ToolRun run = convert(dir, {long_name_group(dir), "-o", dir.file("rest.92g")});
  EXPECT_EQ(run.status, 1);
  const files::TiFile file = read_ti(dir.file("rest.92g"));
  ASSERT_EQ(file.variables.size(), 1u);
  EXPECT_EQ(file.variables[0].name, "short");
  EXPECT_EQ(file.comment, "long");
}

// As a user who may not write where OUT is: one line, nothing written, no crash.
TEST(ConvertToolTest, AnOutputTheUserMayNotWriteIsOneLine) {
  // Only root can switch to another user with setpriv; elsewhere the test is skipped, not failed.
  if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "needs root and setpriv";
  TempDir dir;  // 0700, root's
  const std::string nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  struct Case {
    std::string out;
    const char* line;
  };
  // The outputs are a file in the closed directory, a file in a subdirectory that does not exist,
  // and a directory to be made. The second also reports a permission error, not a missing path,
  // because the user cannot search the parent directory at all.
  for (const Case& c : {Case{dir.file("out.92@"), "cannot be written: Permission denied"},
                        Case{dir.file("deeper/out.92g"), "cannot be written: Permission denied"},
                        Case{dir.file("vars") + "/", "cannot be made"}}) {
    const ToolRun run = convert(dir, {fixture("prog1.92p"), "-o", c.out}, nobody);
    EXPECT_EQ(run.status, 2) << c.out << ": " << run.errors;
    const std::vector<std::string> lines = lines_of(run.errors);
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
  }
  // The shell, still running as root, made stderr.txt; any other name would be something the tool
  // left behind.
  EXPECT_EQ(test_names(dir), std::vector<std::string>{"stderr.txt"});
}

}  // namespace
