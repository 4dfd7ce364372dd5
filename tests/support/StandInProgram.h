// A running process under a chosen program name, for the process list: a copy of cat under that
// name, reading its input until the stand-in ends. The process list matches the executable's
// file name, which a copy under another name changes (a link would not).
//
// Program names are looked for among every process of the user, so tests that start a stand-in or
// expect a name not to run take turns through a ProgramNameTurn (a lock file shared by every test
// program of the machine).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

extern char** environ;

namespace kolt::test {

class ProgramNameTurn {
 public:
  ProgramNameTurn() {
    // Not under TMPDIR: test runs and fixtures point that elsewhere, and the names are the machine's.
    fd_ = open("/tmp/kolt-test-program-names.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Blocks until the test program holding the turn ends it.
    if (fd_ >= 0) held_ = flock(fd_, LOCK_EX) == 0;
  }
  ~ProgramNameTurn() {
    if (fd_ >= 0) close(fd_);
  }
  ProgramNameTurn(const ProgramNameTurn&) = delete;
  ProgramNameTurn& operator=(const ProgramNameTurn&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

class StandInProgram {
 public:
  StandInProgram(const std::string& folder, const std::string& name) {
    const std::filesystem::path executable = std::filesystem::path(folder) / name;
    std::error_code error;
    for (const char* cat : {"/usr/bin/cat", "/bin/cat"}) {
      if (std::filesystem::copy_file(cat, executable, std::filesystem::copy_options::overwrite_existing, error))
        break;
    }
    if (error) return;
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all, error);
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string path = executable.string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    // posix_spawn returns once the program runs, so its executable link names the copy.
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    input_ = input[1];
  }
  ~StandInProgram() {
    // End of input ends cat.
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  StandInProgram(const StandInProgram&) = delete;
  StandInProgram& operator=(const StandInProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

}  // namespace kolt::test
