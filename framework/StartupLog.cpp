#include "framework/StartupLog.h"

#include <cstdarg>
#include <memory>

#include "base/CDW_FilePath.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/KeyMap.h"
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

TDW_StartupMarkers FindStartupMarkers() {
  TDW_StartupMarkers markers;
  CDW_FilePath marker;
  markers.logMarker = DesktopItem(kStartupLogMarker, marker) && marker.Exists();
  markers.resetMarker = DesktopItem(kStartupResetMarker, marker) && marker.Exists();
  // The key map holds the modifiers read at launch until the first key event.
  KeyMap keys;
  GetKeys(keys);
  markers.logAsked = markers.logMarker || IsKeyInMap(keys, kKeyCodeOption);
  markers.resetAsked = markers.resetMarker || IsKeyInMap(keys, kKeyCodeControl);
  return markers;
}

bool DeleteStartupMarker(const char* name) {
  CDW_FilePath marker;
  if (!DesktopItem(name, marker)) return false;
  return !marker.Exists() || marker.DeleteFile(false);
}

bool OpenStartupLog() {
  CloseStartupLog();
  CDW_FilePath path;
  if (!FindStartupMarkers().logAsked) return false;
  if (!DesktopItem("KOLTLog.txt", path)) return false;
  auto log = std::make_unique<TDW_LogFile>();
  if (!log->Open(path, true)) return false;  // each start begins a new file
  gLog = std::move(log);
  return true;
}

bool ActivateStartupLog() {
  if (gLog) return true;
  CDW_FilePath path;
  if (!DesktopItem("KOLTLog.txt", path)) return false;
  auto log = std::make_unique<TDW_LogFile>();
  // Lines only append to a file that is there.
  if (!log->Open(path, !path.Exists())) return false;
  gLog = std::move(log);
  return true;
}

TDW_LogFile* GetStartupLog() { return gLog.get(); }

bool IsStartupLogOn() { return gLog != nullptr; }

void StartupLogLine(const char* format, ...) {
  if (!gLog || !format) return;
  va_list args;
  va_start(args, format);
  gLog->WriteArgs(format, args);
  va_end(args);
}

void CloseStartupLog() { gLog.reset(); }
