// calcwire-vcalc started as a process of its own, for tests at the PC's end
// of a cable file or of the virtual link. The including binary defines
// CALCWIRE_VCALC_PATH.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lpt_test {

class VcalcTool {
 public:
  // `errors`: a file for its standard error, else the tests' own.
  explicit VcalcTool(std::vector<std::string> args, const std::string& errors = "") {
    args.insert(args.begin(), CALCWIRE_VCALC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // No terminal on its standard input, whoever runs the tests.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!errors.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  void signal(int signal_number) { ::kill(pid_, signal_number); }
  // SIGUSR1 (its SEND key) kills a process that does not catch it yet: waits
  // until it does (its SigCgt mask in /proc), a generous minute at most.
  bool await_send_key() const {
    const std::string status = "/proc/" + std::to_string(pid_) + "/status";
    for (int look = 0; look < 60000 && pid_ > 0; ++look) {
      std::ifstream in(status);
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (SIGUSR1 - 1)) & 1) {
          return true;
        }
      }
      ::usleep(1000);
    }
    return false;
  }
  // Ends it by `signal_number` and waits for it, however long it takes.
  void end_by(int signal_number) {
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, signal_number);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  ~VcalcTool() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0; }

  // Sends SIGTERM and waits (at most 20 s) for the exit status.
  int terminate() {
    ::kill(pid_, SIGTERM);
    return exit_status();
  }

  // Waits (at most 20 s) for it to end by itself.
  int exit_status() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::yield();
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

}  // namespace lpt_test
