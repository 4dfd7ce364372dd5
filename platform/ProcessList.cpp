#include "platform/ProcessList.h"

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string ProcPath(std::int32_t pid, const char* entry) {
  return "/proc/" + std::to_string(pid) + "/" + entry;
}

// State letter and start time from /proc/<pid>/stat. The command name is in parentheses and may
// itself hold spaces and parentheses, so the fields are counted from the last ')'.
bool ReadStat(const std::string& path, char& state, std::uint64_t& startTime) {
  std::ifstream file(path);
  std::string text;
  if (!file || !std::getline(file, text)) return false;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // Field 3 is the state, field 22 the start time.
  for (int index = 3; index <= 22; ++index) {
    if (!(fields >> field)) return false;
    if (index == 3) state = field.empty() ? '?' : field[0];
  }
  std::uint64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  startTime = value;
  return true;
}

// The file name of the executable a /proc entry links to ("" when it cannot be read).
std::string ExecutableName(const std::string& exeLink) {
  char buffer[4096];
  const ssize_t length = readlink(exeLink.c_str(), buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();
  std::string path(buffer, static_cast<std::size_t>(length));
  // A program file replaced while it runs reads back with this mark.
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.erase(path.size() - deleted.size());
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ShortCommandName(const std::string& commFile) {
  std::ifstream file(commFile);
  std::string name;
  if (!file || !std::getline(file, name)) return std::string();
  return name;
}

}  // namespace

std::int32_t GetOwnProcessId() { return static_cast<std::int32_t>(getpid()); }

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(now.tv_sec) * 60u + static_cast<std::uint64_t>(now.tv_nsec) / 16666667u;
  return static_cast<std::uint32_t>(ticks);
}

OSStatus GetProcessForPID(std::int32_t pid, ProcessSerialNumber* process) {
  if (pid <= 0) return procNotFound;
  char state = '?';
  std::uint64_t startTime = 0;
  if (!ReadStat(ProcPath(pid, "stat"), state, startTime)) return procNotFound;
  if (state == 'Z' || state == 'X') return procNotFound;
  if (process != nullptr) {
    process->pid = pid;
    process->startTime = startTime;
  }
  return noErr;
}

OSStatus CopyProcessName(const ProcessSerialNumber& process, std::string& name) {
  if (GetProcessForPID(process.pid, nullptr) != noErr) return procNotFound;
  name = ExecutableName(ProcPath(process.pid, "exe"));
  if (name.empty()) name = ShortCommandName(ProcPath(process.pid, "comm"));
  return name.empty() ? procNotFound : noErr;
}

OSStatus CopyProcessExecutableName(const ProcessSerialNumber& process, std::string& name) {
  if (GetProcessForPID(process.pid, nullptr) != noErr) return procNotFound;
  name = ExecutableName(ProcPath(process.pid, "exe"));
  return name.empty() ? procNotFound : noErr;
}

std::uint64_t GetOwnProcessStartTime() {
  char state = '?';
  std::uint64_t startTime = 0;
  return ReadStat("/proc/self/stat", state, startTime) ? startTime : 0;
}

bool IsRunningInstanceOfThisProgram(std::int32_t pid, std::uint64_t startTime) {
  ProcessSerialNumber process;
  if (GetProcessForPID(pid, &process) != noErr) return false;
  if (startTime != 0 && process.startTime != startTime) return false;
  const std::string ownExe = ExecutableName("/proc/self/exe");
  const std::string otherExe = ExecutableName(ProcPath(pid, "exe"));
  if (!ownExe.empty() && !otherExe.empty()) return ownExe == otherExe;
  // Another user's process hides its executable; the short names are all that is left.
  const std::string ownComm = ShortCommandName("/proc/self/comm");
  const std::string otherComm = ShortCommandName(ProcPath(pid, "comm"));
  return !ownComm.empty() && ownComm == otherComm;
}
