#include "project/SafeProjectFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

constexpr char kSavingMark[] = ".saving-";
constexpr std::size_t kSavingMarkLength = sizeof kSavingMark - 1;
constexpr std::size_t kRandomLength = 6;  // mkstemp's XXXXXX

bool IsRandomLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Flushes the written temporary to disk (through the lock's descriptor when there is one), then
// renames it over the target. The step that failed, with errno left as it said.
TDW_SafeProjectFile::Failure SyncAndRename(const std::string& temporary, const std::string& target, int lockFd) {
  const int fd = lockFd >= 0 ? lockFd : ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  const int syncError = errno;
  if (fd != lockFd && fd >= 0) ::close(fd);
  if (!synced) {
    errno = syncError;
    return TDW_SafeProjectFile::kFailureWrite;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return TDW_SafeProjectFile::kFailureReplace;
  return TDW_SafeProjectFile::kFailureNone;
}

}  // namespace

TDW_SafeProjectFile::~TDW_SafeProjectFile() {
  if (!committed_ && !temporary_.empty()) {
    writer_.Close();
    ::unlink(temporary_.c_str());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

void TDW_SafeProjectFile::Fail(Failure failure, int error) {
  failure_ = failure;
  systemError_ = error;
}

bool TDW_SafeProjectFile::Begin(const CDW_FilePath& target) {
  target_ = target;
  const std::string& text = target.GetPosixText();
  if (text.empty() || text.back() == '/') {
    Fail(kFailureCreate, ENOENT);
    return false;
  }
  const std::string folder = target.GetParentPathText(true);
  std::string pattern = folder + "." + target.GetFileNameText(false) + kSavingMark + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(kFailureCreate, errno);
    return false;
  }
  ::close(fd);
  temporary_ = name.data();
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  errno = 0;
  // The writer makes the file afresh under the name mkostemp reserved.
  if (!writer_.Open(CDW_FilePath(temporary_.c_str()), options, true)) {
    Fail(kFailureCreate, errno);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  // Held until the rename: the mark of a save in progress for anyone cleaning up stale files.
  lockFd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX | LOCK_NB);
  // The new file gets the target's permissions, or those of a new file under the umask.
  struct stat info {};
  mode_t mode;
  if (::stat(text.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::chmod(temporary_.c_str(), mode);
  // What fails from here on is the writing of this file.
  errno = 0;
  return true;
}

bool TDW_SafeProjectFile::CloseWriter() {
  if (temporary_.empty()) return false;
  // A write that failed on the way left its error number; the stream keeps only its fail state.
  if (!writer_.Close()) {
    int error = errno;
    // A stream that failed long before may have lost the number: a disk without room says it.
    struct statvfs disk {};
    if (error == 0 && ::statvfs(target_.GetParentPathText(true).c_str(), &disk) == 0 && disk.f_bavail == 0)
      error = ENOSPC;
    Fail(kFailureWrite, error);
    return false;
  }
  return true;
}

bool TDW_SafeProjectFile::Commit() {
  if (!CloseWriter()) return false;
  const Failure failed = SyncAndRename(temporary_, target_.GetPosixText(), lockFd_);
  if (failed != kFailureNone) {
    Fail(failed, errno);
    return false;
  }
  committed_ = true;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  return true;
}

bool TDW_SafeProjectFile::CloseForReplace(TDW_PendingReplace& pending) {
  pending.Discard();
  if (!CloseWriter()) return false;
  // The temporary is the pending replace's now: this object neither removes nor unlocks it.
  pending.temporary_ = temporary_;
  pending.target_ = target_.GetPosixText();
  pending.lockFd_ = lockFd_;
  lockFd_ = -1;
  committed_ = true;
  return true;
}

TDW_PendingReplace::TDW_PendingReplace(TDW_PendingReplace&& other) noexcept
    : temporary_(std::move(other.temporary_)), target_(std::move(other.target_)), lockFd_(other.lockFd_) {
  other.temporary_.clear();
  other.lockFd_ = -1;
}

TDW_PendingReplace& TDW_PendingReplace::operator=(TDW_PendingReplace&& other) noexcept {
  if (this != &other) {
    Discard();
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    lockFd_ = other.lockFd_;
    other.temporary_.clear();
    other.lockFd_ = -1;
  }
  return *this;
}

TDW_PendingReplace::~TDW_PendingReplace() { Discard(); }

void TDW_PendingReplace::Discard() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

bool TDW_PendingReplace::Finish() {
  if (temporary_.empty()) return false;
  if (SyncAndRename(temporary_, target_, lockFd_) != TDW_SafeProjectFile::kFailureNone) {
    Discard();
    return false;
  }
  temporary_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  // The rename itself kept over a power cut; a folder that cannot be synced (some file systems
  // refuse it) still holds the new file.
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

bool TDW_SafeProjectFile::IsTemporaryName(const std::string& name) {
  // "." + at least one character + ".saving-" + six letters or digits.
  if (name.size() < 2 + kSavingMarkLength + kRandomLength || name[0] != '.') return false;
  const std::size_t mark = name.size() - kRandomLength - kSavingMarkLength;
  if (mark < 2 || name.compare(mark, kSavingMarkLength, kSavingMark) != 0) return false;
  for (std::size_t i = name.size() - kRandomLength; i < name.size(); ++i)
    if (!IsRandomLetter(name[i])) return false;
  return true;
}

int TDW_SafeProjectFile::RemoveStaleTemporaries(const std::string& folderIn) {
  std::string folder = folderIn;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return 0;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(listing))
    if (IsTemporaryName(entry->d_name)) candidates.emplace_back(entry->d_name);
  ::closedir(listing);

  int removed = 0;
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : candidates) {
    const std::string path = folder + "/" + name;
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_uid != ::geteuid()) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // Locked: a save is writing it. Recently written: a save may be about to lock it.
    const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                       opened.st_ino == before.st_ino && opened.st_dev == before.st_dev &&
                       opened.st_mtime + kStaleSeconds <= now;
    struct stat still {};
    // Removed while the lock is held, and only when the name still is that file.
    if (stale && ::lstat(path.c_str(), &still) == 0 && still.st_ino == opened.st_ino &&
        still.st_dev == opened.st_dev && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

TDW_SaveFailureReason ClassifySaveFailure(TDW_SafeProjectFile::Failure failure, int systemError) {
  using Reason = TDW_SaveFailureReason;
  if (failure == TDW_SafeProjectFile::kFailureNone) return Reason::kNone;
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
      return Reason::kDiskFull;
    case EFBIG:
      return Reason::kFileTooLarge;
    case EROFS:
      return Reason::kFolderNotWritable;
    case ENOENT:
    case ENOTDIR:
      return failure == TDW_SafeProjectFile::kFailureCreate ? Reason::kFolderMissing : Reason::kDiskError;
    case EACCES:
    case EPERM:
      // The temporary was made in the folder, so what refuses is the file there.
      return failure == TDW_SafeProjectFile::kFailureReplace ? Reason::kFileLocked : Reason::kFolderNotWritable;
    case EBUSY:
    case ETXTBSY:
      return Reason::kFileLocked;
    default:
      return Reason::kDiskError;
  }
}
