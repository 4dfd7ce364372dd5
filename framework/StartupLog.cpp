#include "framework/StartupLog.h"

#include <cstdarg>
#include <memory>

#include "base/CDW_FilePath.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/SpecialFolders.h"

namespace {
std::unique_ptr<TDW_LogFile> gLog;

// An item of the user's Desktop; false when there is no Desktop. The Desktop is the user's: it is
// looked at, never made.
bool DesktopItem(const char* name, CDW_FilePath& out) {
  FSRef desktop;
  return FSFindFolder(kUserDomain, kDesktopFolderType, false, &desktop) == noErr &&
         out.SetToFolderTextItem(name, desktop.path.c_str());
}
}  // namespace

bool OpenStartupLog() {
  CloseStartupLog();
  CDW_FilePath marker, path;
  if (!DesktopItem("DoKoltLog.txt", marker) || !marker.Exists()) return false;
  if (!DesktopItem("KOLTLog.txt", path)) return false;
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
