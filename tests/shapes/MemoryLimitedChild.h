// Work run in a forked child whose memory is capped: an address-space limit (setrlimit) in a plain
// build; under AddressSanitizer, whose shadow alone passes any such limit, an allocation hook ends
// the child once its live heap passes the cap. The child sends bytes back through a pipe; the
// parent learns whether it finished, ran out of its cap or died otherwise.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace cliptest {

// Exit status of a child that passed its cap.
inline constexpr int kChildOverCap = 86;

struct ChildOutcome {
  bool finished = false;  // the work returned and its bytes arrived
  bool overCap = false;   // ended for passing its memory cap
  int status = 0;         // the raw wait status otherwise
  std::string bytes;      // what the work returned
};

namespace detail {
inline std::size_t gChildCap = 0;
#if defined(__SANITIZE_ADDRESS__)
inline void ChildMallocHook(const volatile void*, std::size_t) {
  if (__sanitizer_get_current_allocated_bytes() > gChildCap) _exit(kChildOverCap);
}
#endif
}  // namespace detail

inline ChildOutcome RunWithMemoryCap(std::size_t capBytes, const std::function<std::string()>& work) {
  ChildOutcome outcome;
  int fds[2];
  if (pipe(fds) != 0) return outcome;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return outcome;
  }
  if (pid == 0) {
    close(fds[0]);
#if defined(__SANITIZE_ADDRESS__)
    detail::gChildCap = __sanitizer_get_current_allocated_bytes() + capBytes;
    __sanitizer_install_malloc_and_free_hooks(&detail::ChildMallocHook, nullptr);
#else
    // The cap comes on top of what the test process maps already.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + capBytes;
    setrlimit(RLIMIT_AS, &limit);
#endif
    std::string bytes;
    try {
      bytes = work();
    } catch (const std::bad_alloc&) {
      _exit(kChildOverCap);
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = write(fds[1], bytes.data() + sent, bytes.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(2);
      sent += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.status = status;
  outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.overCap = WIFEXITED(status) && WEXITSTATUS(status) == kChildOverCap;
  return outcome;
}

}  // namespace cliptest
