/*
 * Keeps one help file path for the process; RegisterHelpBook must run before OpenHelp can succeed.
 */
#include "draw/HelpBook.h"

#include "base/CDW_FilePath.h"
#include "platform/DesktopServices.h"

namespace {

CDW_FilePath& HelpBookFile() {
  static auto* file = new CDW_FilePath();
  return *file;
}

}  // namespace

bool RegisterHelpBook(const CDW_FilePath& path) {
  HelpBookFile().Assign(path);
  // A missing file's path is still kept, since OpenHelp checks again when called.
  return HelpBookFile().Exists();
}

bool OpenHelp(const char* /*page*/, const char* /*anchor*/) {
  const CDW_FilePath& file = HelpBookFile();
  if (file.GetPathText().empty() || !file.Exists()) return false;
  return kolt::platform::OpenUrlWithDesktop(file.GetPathText());
}
