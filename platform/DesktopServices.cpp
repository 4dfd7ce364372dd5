#include "platform/DesktopServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace kolt::platform {
namespace {

bool HasScheme(const std::string& text, const char* scheme) {
  const std::size_t n = std::char_traits<char>::length(scheme);
  return text.size() > n && strncasecmp(text.c_str(), scheme, n) == 0;
}

// Only web and file targets; control characters never belong in either.
bool IsAcceptableTarget(const std::string& target) {
  if (target.empty()) return false;
  for (unsigned char c : target)
    if (c < 0x20 || c == 0x7F) return false;
  return target[0] == '/' || HasScheme(target, "http://") || HasScheme(target, "https://") ||
         HasScheme(target, "file://");
}

// The opener's full path from PATH, resolved before forking so the children only call execv.
std::string FindInPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry means the current folder.
    const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
    const std::string candidate = dir + "/" + program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool OpenUrlWithDesktop(const std::string& urlOrAbsolutePath) {
  if (!IsAcceptableTarget(urlOrAbsolutePath)) return false;
  const std::string opener = FindInPath("xdg-open");
  if (opener.empty()) return false;

  // The exec status comes back through a close-on-exec pipe: end of file means the opener started.
  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) return false;
  // The opener gets no terminal streams of ours: it may outlive us and must not hold our pipes.
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    close(status[0]);
    close(status[1]);
    return false;
  }
  char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(urlOrAbsolutePath.c_str()), nullptr};

  // Two forks: the middle process exits at once and is reaped here, so the opener becomes a child
  // of init and is reaped there, however long it runs.
  const pid_t middle = fork();
  if (middle < 0) {
    close(status[0]);
    close(status[1]);
    close(null_fd);
    return false;
  }
  if (middle == 0) {
    close(status[0]);
    const pid_t opener_pid = fork();
    if (opener_pid == 0) {
      setsid();
      for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
      execv(opener.c_str(), argv);
      const int error = errno;
      (void)!write(status[1], &error, sizeof error);
      _exit(127);
    }
    if (opener_pid < 0) {
      const int error = errno;
      (void)!write(status[1], &error, sizeof error);
    }
    _exit(0);
  }
  close(status[1]);
  close(null_fd);
  int child_status = 0;
  while (waitpid(middle, &child_status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(status[0]);
  return got == 0;
}

}  // namespace kolt::platform
