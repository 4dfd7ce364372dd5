/*
 * Gives the tracers file paths in a folder private to the process, deletes old output files and
 * makes uniquely named scratch files. Create passes its name pattern through
 * SetToTraceWorkingFile, which makes and checks the folder, and a non-empty path_ is the record
 * that a file exists.
 */
#include "raster/trace/TraceWorkFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"

bool SetToTraceWorkingFile(const char* name, CDW_FilePath& out) {
  if (name == nullptr || *name == '\0') return false;
  CDW_FilePath folder;
  const std::string leaf = "trace-" + std::to_string(static_cast<long>(getpid()));
  if (!folder.SetToTemporaryItem(leaf.c_str(), true)) return false;
  const std::string text = folder.GetPathText();
  if (text.empty()) return false;
  // EEXIST is accepted because later calls in the same process find the folder already made; the
  // checks below still apply to it.
  if (mkdir(text.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // An existing item must be our own closed folder, never a link or someone else's.
  struct stat st;
  if (lstat(text.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return false;
  CDW_FilePath file;
  if (!file.SetToFolderItem(name, folder)) return false;
  out.Assign(file);
  return true;
}

void ClearTraceOutputFile(const CDW_FilePath& path) {
  struct stat info {};
  const std::string& text = path.GetPosixText();
  // lstat looks at a link itself, and unlink then removes the link, not its target.
  if (text.empty() || ::lstat(text.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) ::unlink(text.c_str());
}

bool TDW_TraceScratchFile::Create(const char* stem, const char* extension) {
  Remove();
  const std::string suffix = extension != nullptr ? extension : "";
  const std::string base = stem != nullptr && *stem != '\0' ? stem : "scratch";
  const std::string leaf = base + "-XXXXXX" + suffix;
  CDW_FilePath place;
  if (!SetToTraceWorkingFile(leaf.c_str(), place)) return false;
  const std::string& text = place.GetPosixText();
  std::vector<char> name(text.begin(), text.end());
  name.push_back('\0');
  // mkstemps replaces the six X in place, so it needs a writable buffer and the suffix length.
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return false;
  ::close(fd);
  path_.SetPath(name.data());
  return true;
}

void TDW_TraceScratchFile::Remove() {
  if (!IsCreated()) return;
  ::unlink(path_.GetPosixText().c_str());
  path_.SetPath(nullptr);
}
