// Walking the running processes, in the order of their ids, as the process manager's enumeration
// does: start with a ProcessSerialNumber whose pid is kNoProcess and call GetNextProcess until it
// answers procNotFound. Each step reads /proc afresh, so the walk is a snapshot only per step: a
// process may end or start between two steps. Any thread; no state is kept between calls.
#pragma once

#include <cstdint>

#include "platform/ProcessList.h"

inline constexpr std::int32_t kNoProcess = 0;

// The running process with the smallest id above process->pid (zombies are passed over); noErr
// and the process filled in, or procNotFound at the end of the list (process left unchanged).
// paramErr for null.
OSStatus GetNextProcess(ProcessSerialNumber* process);
// The POSIX id of the process; procNotFound when it no longer runs, paramErr for null arguments.
OSStatus GetProcessPID(const ProcessSerialNumber* process, std::int32_t* pid);
