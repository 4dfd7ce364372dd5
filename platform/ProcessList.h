// The process services the undo history and the start-up recovery ask for: the own process id
// (the parent's is GetParentProcessId in base/OSServices.h), the system tick count, and whether a
// process id names a running instance of this program. Answers come from getpid, the monotonic
// clock and /proc.
//
// All calls run on the caller's thread, keep no state and never throw.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"

inline constexpr OSStatus procNotFound = -600;

// One running process: its id and its start time (clock ticks after boot, as /proc reports it),
// which tells it apart from a later process that got the same id.
struct ProcessSerialNumber {
  std::int32_t pid = 0;
  std::uint64_t startTime = 0;
};

std::int32_t GetOwnProcessId();

// Sixtieths of a second since the system started (monotonic; wraps after about 2.2 years).
std::uint32_t TickCount();

// noErr and the process when pid names a running process; procNotFound otherwise (pid <= 0, no
// such process, or a zombie).
OSStatus GetProcessForPID(std::int32_t pid, ProcessSerialNumber* process);
// The program the process runs: the file name of its executable when that can be read, else the
// kernel's short command name. procNotFound when the process is gone.
OSStatus CopyProcessName(const ProcessSerialNumber& process, std::string& name);
// Only the file name of the executable: procNotFound when the process is gone or its executable
// link cannot be read (another user's process). Unlike the short command name, a process cannot
// rename this.
OSStatus CopyProcessExecutableName(const ProcessSerialNumber& process, std::string& name);
// The start time of this process (see ProcessSerialNumber); 0 when /proc cannot be read.
std::uint64_t GetOwnProcessStartTime();

// True when pid names a running process of this same program (same executable file, or the same
// short command name when the executable cannot be read). startTime 0 accepts any start time;
// otherwise the process must have started at that time.
bool IsRunningInstanceOfThisProgram(std::int32_t pid, std::uint64_t startTime);
