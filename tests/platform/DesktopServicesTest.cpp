#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
  bool Ran() const { return access(dir_.File("xdg-open.args").c_str(), F_OK) == 0; }

 private:
  TempDir dir_;
  std::string oldPath_;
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
  for (const std::string& target : refused) EXPECT_FALSE(OpenUrlWithDesktop(target)) << target;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(opener.Ran());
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
  const std::string script = dir.File("xdg-open");
  kolt::test::WriteFileBytes(script, "#!/bin/sh\nsleep 5\n");
  chmod(script.c_str(), 0700);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(OpenUrlWithDesktop("https://example.invalid/"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  setenv("PATH", oldPath.c_str(), 1);
}
