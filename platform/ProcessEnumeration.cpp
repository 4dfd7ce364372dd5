#include "platform/ProcessEnumeration.h"

#include <dirent.h>

#include <climits>
#include <memory>

namespace {

// The decimal id a /proc entry names, or 0 for entries that are not processes.
std::int32_t ProcessEnumerationEntryId(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  std::int64_t value = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + (*c - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(value);
}

// The smallest process id listed in /proc above after, or 0.
std::int32_t ProcessEnumerationNextId(std::int32_t after) {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir("/proc"), closedir);
  if (!folder) return 0;
  // /proc lists processes in no promised order.
  std::int32_t next = 0;
  while (const dirent* entry = readdir(folder.get())) {
    const std::int32_t id = ProcessEnumerationEntryId(entry->d_name);
    if (id > after && (next == 0 || id < next)) next = id;
  }
  return next;
}

}  // namespace

OSStatus GetNextProcess(ProcessSerialNumber* process) {
  if (process == nullptr) return paramErr;
  std::int32_t after = process->pid < 0 ? 0 : process->pid;
  for (;;) {
    const std::int32_t next = ProcessEnumerationNextId(after);
    if (next == 0) return procNotFound;
    ProcessSerialNumber found;
    if (GetProcessForPID(next, &found) == noErr) {
      *process = found;
      return noErr;
    }
    // Gone or a zombie since the listing: the walk goes on after it.
    after = next;
  }
}

OSStatus GetProcessPID(const ProcessSerialNumber* process, std::int32_t* pid) {
  if (process == nullptr || pid == nullptr) return paramErr;
  if (GetProcessForPID(process->pid, nullptr) != noErr) return procNotFound;
  *pid = process->pid;
  return noErr;
}
