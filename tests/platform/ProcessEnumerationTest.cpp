// The walk over the running processes and the executable names the process list matches.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/ProcessEnumeration.h"
#include "platform/ProcessList.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::int32_t> WalkProcesses() {
  std::vector<std::int32_t> ids;
  ProcessSerialNumber process;
  process.pid = kNoProcess;
  while (GetNextProcess(&process) == noErr) ids.push_back(process.pid);
  return ids;
}

}  // namespace

TEST(ProcessEnumeration, WalkVisitsRunningProcessesInRisingOrderAndEnds) {
  kolt::test::TempDir folder;
  kolt::test::StandInProgram child(folder.path(), "walk-child");
  ASSERT_TRUE(child.running());

  const std::vector<std::int32_t> ids = WalkProcesses();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id was visited twice";
  EXPECT_NE(std::find(ids.begin(), ids.end(), GetOwnProcessId()), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), child.pid()), ids.end());

  // A walk that starts after the last id, or at an id above every process, is at its end at once.
  ProcessSerialNumber past;
  past.pid = INT32_MAX;
  EXPECT_EQ(GetNextProcess(&past), procNotFound);
  EXPECT_EQ(past.pid, INT32_MAX);
  EXPECT_EQ(GetNextProcess(nullptr), paramErr);
}

TEST(ProcessEnumeration, ProcessIdsOnlyForRunningProcesses) {
  ProcessSerialNumber own;
  ASSERT_EQ(GetProcessForPID(GetOwnProcessId(), &own), noErr);
  std::int32_t pid = 0;
  EXPECT_EQ(GetProcessPID(&own, &pid), noErr);
  EXPECT_EQ(pid, GetOwnProcessId());
  EXPECT_EQ(GetProcessPID(nullptr, &pid), paramErr);
  EXPECT_EQ(GetProcessPID(&own, nullptr), paramErr);

  // A child that has ended and been reaped no longer has an id.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  ProcessSerialNumber gone;
  gone.pid = ended;
  EXPECT_EQ(GetProcessPID(&gone, &pid), procNotFound);
}

TEST(ProcessEnumeration, ExecutableNameIsTheProgramFileNotTheCommandName) {
  kolt::test::TempDir folder;
  // Longer than the kernel's 15-byte short command name, which would cut it.
  const std::string name = "a-rather-long-program-name";
  kolt::test::StandInProgram child(folder.path(), name);
  ASSERT_TRUE(child.running());
  ProcessSerialNumber process;
  ASSERT_EQ(GetProcessForPID(child.pid(), &process), noErr);
  std::string executable;
  ASSERT_EQ(CopyProcessExecutableName(process, executable), noErr);
  EXPECT_EQ(executable, name);

  ProcessSerialNumber nobody;
  nobody.pid = -1;
  EXPECT_EQ(CopyProcessExecutableName(nobody, executable), procNotFound);
}
