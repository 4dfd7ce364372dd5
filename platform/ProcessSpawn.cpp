/*
 * Starts a child with its standard output on a pipe, drains that pipe to its end and only then
 * reaps the child. Waiting first could leave a child that fills the pipe blocked forever, and the
 * parent's own write end has to be closed before the read, or the end of the pipe would never
 * come.
 */
#include "platform/ProcessSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace kolt::platform {

namespace {

void ReadAll(int fd, std::string& output, std::size_t maxOutput) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    // At the limit room becomes 0 but reading goes on: with maxOutput 5000, two full reads append
    // 4096 and then 904 bytes.
    const std::size_t room = maxOutput > output.size() ? maxOutput - output.size() : 0;
    output.append(buffer, std::min(room, static_cast<std::size_t>(count)));
  }
}

}  // namespace

bool RunProcess(const std::vector<std::string>& arguments, ProcessResult& result, std::size_t maxOutput) {
  result = ProcessResult{};
  if (arguments.empty() || arguments[0].empty()) return false;
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the dup2 copy on standard output does not
  // inherit that flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = -1;
  const int spawnError = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawnError != 0) {
    ::close(pipeFds[0]);
    return false;
  }
  ReadAll(pipeFds[0], result.output, maxOutput);
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

}  // namespace kolt::platform
