#include "framework/StartupLog.h"

#include <cstdarg>
#include <memory>

#include "base/CDW_FilePath.h"
#include "devices/transports/TDW_LogFile.h"

namespace {
std::unique_ptr<TDW_LogFile> gLog;
}  // namespace

bool OpenStartupLog() {
  CloseStartupLog();
  CDW_FilePath marker, path;
  if (!marker.SetToDesktopItem("DoKoltLog.txt") || !marker.Exists()) return false;
  if (!path.SetToDesktopItem("KOLTLog.txt")) return false;
  auto log = std::make_unique<TDW_LogFile>();
  if (!log->Open(path, true)) return false;  // each start begins a new file
  gLog = std::move(log);
  return true;
}

bool IsStartupLogOn() { return gLog != nullptr; }

void StartupLogLine(const char* format, ...) {
  if (!gLog || !format) return;
  va_list args;
  va_start(args, format);
  gLog->WriteArgs(format, args);
  va_end(args);
}

void CloseStartupLog() { gLog.reset(); }
