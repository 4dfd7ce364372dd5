#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "platform/DesktopServices.h"
#include "tests/support/TempDir.h"

using kolt::platform::OpenUrlWithDesktop;
using kolt::test::TempDir;

namespace {

// Puts a stand-in opener first in PATH that records its arguments, one per line.
class FakeOpener {
 public:
  FakeOpener() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string script = dir_.File("xdg-open");
    kolt::test::WriteFileBytes(script,
                               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                               "mv \"$0.args.tmp\" \"$0.args\"\n");
    chmod(script.c_str(), 0700);
    setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }

  // Waits for the opener to record its arguments (it runs detached from the caller).
  std::string RecordedArguments() const {
    const std::string file = dir_.File("xdg-open.args");
    for (int i = 0; i < 3000; ++i) {  // a loaded machine may take seconds to start a shell
      if (access(file.c_str(), R_OK) == 0) return kolt::test::ReadFileBytes(file);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<nothing recorded>";
  }
  std::string Script() const { return dir_.File("xdg-open"); }

 private:
  TempDir dir_;
  std::string oldPath_;
};

// Tells whether a program file was started: the start opens the file, and the watch hears of that
// before the start returns to whoever made it.
class StartWatch {
 public:
  explicit StartWatch(const std::string& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ = fd_ >= 0 && inotify_add_watch(fd_, file.c_str(), IN_OPEN) >= 0;
  }
  ~StartWatch() {
    if (fd_ >= 0) close(fd_);
  }
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  bool Watching() const { return watching_; }
  // Whether the file was opened since the last call.
  bool Started() {
    bool any = false;
    char events[4096];
    while (read(fd_, events, sizeof events) > 0) any = true;
    return any;
  }

 private:
  int fd_;
  bool watching_ = false;
};

}  // namespace

TEST(DesktopServices, PassesTheTargetAsOneArgumentWithoutAShell) {
  const char* targets[] = {
      "https://example.invalid/a b;c&d=$(touch /tmp/kolt-pwned)`id`",
      "http://example.invalid/",
      "FILE:///home/user/My Designs/x.svg",
      "/home/user/it's here/$HOME.svg",
  };
  for (const char* target : targets) {
    FakeOpener opener;
    ASSERT_TRUE(OpenUrlWithDesktop(target)) << target;
    EXPECT_EQ(opener.RecordedArguments(), std::string(target) + "\n");
  }
  EXPECT_NE(access("/tmp/kolt-pwned", F_OK), 0);
}

TEST(DesktopServices, RefusesOtherSchemesAndRelativePaths) {
  const std::string refused[] = {
      "",  "mailto:someone@example.invalid", "javascript:alert(1)", "smb://server/share",
      "relative/file.svg", "-h", "--help", "ftp://example.invalid/", "https://x.invalid/\nline",
      std::string("/tmp/a\0b", 8), "http://",
  };
  FakeOpener opener;
  StartWatch watch(opener.Script());
  ASSERT_TRUE(watch.Watching());
  for (const std::string& target : refused) EXPECT_FALSE(OpenUrlWithDesktop(target)) << target;
  EXPECT_FALSE(watch.Started()) << "a refused target started the opener";
  // The watch does see a start.
  ASSERT_TRUE(OpenUrlWithDesktop("https://example.invalid/"));
  EXPECT_TRUE(watch.Started());
  EXPECT_EQ(opener.RecordedArguments(), "https://example.invalid/\n");
}

TEST(DesktopServices, FailsWhenNoOpenerIsInstalled) {
  TempDir empty;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", empty.path().c_str(), 1);
  EXPECT_FALSE(OpenUrlWithDesktop("https://example.invalid/"));
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(DesktopServices, DoesNotWaitForTheOpenedProgram) {
  TempDir dir;
  const std::string script = dir.File("xdg-open"), gate = script + ".gate", ended = script + ".ended";
  // The opener holds until the test lets it go, then says that it ends.
  kolt::test::WriteFileBytes(script, "#!/bin/sh\nread line < \"$0.gate\"\necho \"$line\" > \"$0.ended\"\n");
  chmod(script.c_str(), 0700);
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(ended.c_str(), 0600), 0);
  // Both ends of each are held here, so that no open of the opener's waits for the test.
  const int gateFd = open(gate.c_str(), O_RDWR | O_CLOEXEC);
  const int endedFd = open(ended.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(gateFd, 0);
  ASSERT_GE(endedFd, 0);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
  auto launch = std::async(std::launch::async, [] { return OpenUrlWithDesktop("https://example.invalid/"); });
  // The opener cannot end before it is let go, so a launch that waited for it would not return.
  const bool returned = launch.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  EXPECT_EQ(write(gateFd, "go\n", 3), 3);
  EXPECT_TRUE(returned) << "the launch waited for the opened program";
  EXPECT_TRUE(launch.get());
  pollfd end{endedFd, POLLIN, 0};
  EXPECT_EQ(poll(&end, 1, 60000), 1) << "the opener never ran";
  setenv("PATH", oldPath.c_str(), 1);
  close(gateFd);
  close(endedFd);
}
