#include "framework/StartupLog.h"

#include <cstdarg>
#include <cstdio>

#include "base/CDW_FilePath.h"

namespace {
FILE* gLog = nullptr;
}  // namespace

bool OpenStartupLog() {
  CloseStartupLog();
  CDW_FilePath marker, log;
  if (!marker.SetToDesktopItem("DoKoltLog.txt") || !marker.Exists()) return false;
  if (!log.SetToDesktopItem("KOLTLog.txt")) return false;
  gLog = OpenFile(log, "w");
  return gLog != nullptr;
}

bool IsStartupLogOn() { return gLog != nullptr; }

void StartupLogLine(const char* format, ...) {
  if (!gLog || !format) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(gLog, format, args);
  va_end(args);
  std::fputc('\n', gLog);
  std::fflush(gLog);
}

void CloseStartupLog() {
  if (gLog) std::fclose(gLog);
  gLog = nullptr;
}
