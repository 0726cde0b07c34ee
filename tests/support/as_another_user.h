// Root passes every permission check, and the tests run as root. A test of
// permissions therefore runs again, as the user nobody: this test program,
// copied where nobody may run it, with only the tests a filter names, its
// current and temporary directory one of nobody's own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace test {

struct OtherUserRun {
  int exit_code = -1;  // -1: it could not be started, or did not exit
  std::string output;  // its standard output and error
};

inline OtherUserRun run_as_nobody(const std::string& gtest_filter) {
  namespace fs = std::filesystem;
  OtherUserRun run;
  std::string place = "/tmp/calcwire-nobody-XXXXXX";
  if (!::mkdtemp(place.data())) {
    run.output = "mkdtemp failed";
    return run;
  }
  const fs::path root(place);
  const fs::path program = root / "tests";
  const fs::path work = root / "work";
  const fs::path output = root / "output";
  std::error_code error;
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, error);
  fs::copy_file("/proc/self/exe", program, error);
  fs::create_directory(work, error);
  if (error || ::chown(work.c_str(), 65534, 65534) != 0) {
    run.output = "cannot prepare " + place + ": " + error.message();
    fs::remove_all(root, error);
    return run;
  }

  std::vector<std::string> args = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                   program.string(), "--gtest_filter=" + gtest_filter};
  std::vector<std::string> env = {"TMPDIR=" + work.string()};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "setpriv", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  std::ifstream in(output);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (spawned != 0) run.output += "cannot start setpriv";
  fs::remove_all(root, error);
  return run;
}

}  // namespace test
