/*
 * Passes URLs to the desktop opener and reports the parent process.
 */
#include "base/OSServices.h"

#include <unistd.h>

#include <string>

#include "base/CDW_String.h"
#include "platform/DesktopServices.h"

bool OpenURL(const CDW_String& url) {
  char* repaired = MakeValidUtf8(url);
  // Copied so the array can be freed; null becomes an empty target.
  const std::string target = repaired ? repaired : "";
  delete[] repaired;
  return kolt::platform::OpenUrlWithDesktop(target);
}

pid_t GetParentProcessId() { return getppid(); }
