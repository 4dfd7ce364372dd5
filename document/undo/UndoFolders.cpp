/*
 * Creates the private folders shared by undo and autosave, and turns process identity into folder
 * names and back. A name carries the process id and start time, so another instance can parse it
 * and ask whether its owner still runs. The instance name and the document counter are cached in
 * unguarded statics, which ties these functions to one thread.
 */
#include "document/undo/UndoFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/CDW_FilePath.h"
#include "platform/ProcessList.h"

namespace kolt_undo_folders {

bool MakePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  // Trailing slashes must go, because lstat on a name ending in a slash would follow a link.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  // Only group and other bits count: 0755 leaves 055 and is tightened, 0700 leaves nothing to do.
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool MakeRootFolder(CDW_FilePath& root) {
  CDW_FilePath path;
  if (!path.SetToTemporaryItem("ru", true)) return false;
  // The program's working folder may not have been made yet (its name is set at start-up).
  if (!ProgramFolderName.IsEmpty() && !MakePrivateFolder(path.GetParentPathText(false))) return false;
  if (!MakePrivateFolder(path.GetPosixText())) return false;
  path.EnsureTrailingSeparator();
  root = path;
  return true;
}

std::string InstanceFolderName() {
  static std::int32_t cachedPid = 0;
  static std::string cachedName;
  const std::int32_t pid = GetOwnProcessId();
  // A forked child has a new id, so the parent's cached name is not reused.
  if (pid != cachedPid) {
    const std::uint64_t start = GetOwnProcessStartTime();
    cachedName = std::to_string(pid);
    if (start != 0) {
      cachedName += '_';
      cachedName += std::to_string(start);
    }
    cachedPid = pid;
  }
  return cachedName;
}

bool ParseInstanceFolderName(const std::string& name, std::int32_t& pid, std::uint64_t& startTime) {
  pid = 0;
  startTime = 0;
  std::size_t i = 0;
  std::int64_t value = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    value = value * 10 + (name[i] - '0');
    if (value > 0x7FFFFFFF) return false;
  }
  if (i == 0) return false;
  pid = static_cast<std::int32_t>(value);
  if (i == name.size()) return true;
  if (name[i] != '_' || i + 1 == name.size()) return false;
  std::uint64_t start = 0;
  for (++i; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    // Leaves room for one more digit: up to 1844674407370955160 is accepted, and ten times that
    // plus 9 still fits in 64 bits.
    if (start > (UINT64_MAX - 9) / 10) return false;
    start = start * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  startTime = start;
  return true;
}

bool IsLiveInstanceFolder(const std::string& name) {
  if (name == InstanceFolderName()) return true;
  std::int32_t pid = 0;
  std::uint64_t startTime = 0;
  // False also covers names of the wrong form, so code that deletes must check the form itself
  // first.
  if (!ParseInstanceFolderName(name, pid, startTime) || pid == 0) return false;
  return IsRunningInstanceOfThisProgram(pid, startTime);
}

std::int32_t NextDocumentFolderNumber() {
  static std::int32_t next = 1;
  return next++;
}

}  // namespace kolt_undo_folders
