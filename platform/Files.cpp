/*
 * Implements Mac-style file calls on Linux system calls: paths from an FSRef go to lstat, rename
 * and the extended-attribute functions, and errno comes back as an OSErr. FSPathMakeRef produces
 * the clean absolute path that the other calls cut and join as plain text, so a reference goes
 * stale once its item is renamed or moved. Catalog data is split between the inode and attributes,
 * written by FSSetCatalogInfo and read back by FSGetCatalogInfo. FSIterator and FSFork keep
 * handles open between calls; a named fork that was written reaches the disk only in
 * FSFork::Close, so that result matters.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFinderInfoAttr = "user.koltbeam.FinderInfo";
constexpr const char* kLockedAttr = "user.koltbeam.Locked";
constexpr const char* kCreateDateAttr = "user.koltbeam.CreateDate";
constexpr const char* kBackupDateAttr = "user.koltbeam.BackupDate";
// 66 years with 17 leap days: (66 * 365 + 17) * 86400 = 2082844800.
constexpr std::int64_t kSecondsFrom1904To1970 = 2082844800;

// FSListForks uses this to hide the attributes that callers already get as catalog fields. A new
// catalog attribute has to join this list, or it shows up as a fork.
bool IsCatalogAttribute(const char* name) {
  for (const char* own : {kFinderInfoAttr, kLockedAttr, kCreateDateAttr, kBackupDateAttr})
    if (std::strcmp(name, own) == 0) return true;
  return false;
}

// Attributes the file system cannot hold are treated as absent.
bool AttributesUnsupported(int error) { return error == ENOTSUP || error == EPERM || error == ENODATA; }

// The root already ends in a slash, so "/" and "a" give "/a", while "/tmp" and "a" give "/tmp/a".
std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Works on text only: "/a/b" gives "/a", and both "/a" and "/" give "/".
std::string ParentPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Refusing slashes, "." and ".." keeps a joined path directly inside its folder. A NUL is refused
// because c_str() would end the name there and address another item. The limit of 255 counts
// bytes, not characters.
bool ValidName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name.find('/') == std::string::npos && name != "." &&
         name != ".." && name.find('\0') == std::string::npos;
}

// Packs the date big-endian as 2 + 4 + 2 bytes, so the stored form does not depend on the machine.
// The Unix epoch, lowSeconds 2082844800, becomes 00 00 7C 25 B0 80 00 00.
std::string EncodeDate(const UTCDateTime& d) {
  unsigned char b[8] = {static_cast<unsigned char>(d.highSeconds >> 8), static_cast<unsigned char>(d.highSeconds),
                        static_cast<unsigned char>(d.lowSeconds >> 24), static_cast<unsigned char>(d.lowSeconds >> 16),
                        static_cast<unsigned char>(d.lowSeconds >> 8),  static_cast<unsigned char>(d.lowSeconds),
                        static_cast<unsigned char>(d.fraction >> 8),    static_cast<unsigned char>(d.fraction)};
  return std::string(reinterpret_cast<char*>(b), 8);
}

// Leaves d untouched when the size is not 8; FSGetCatalogInfo relies on that to keep the value it
// had before.
bool DecodeDate(const std::string& s, UTCDateTime& d) {
  if (s.size() != 8) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  d.highSeconds = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
  // The casts come before the shifts because a byte promotes to signed int, where a top byte of
  // 0x80 or more would not fit after shifting by 24.
  d.lowSeconds = static_cast<std::uint32_t>(b[2]) << 24 | static_cast<std::uint32_t>(b[3]) << 16 |
                 static_cast<std::uint32_t>(b[4]) << 8 | b[5];
  d.fraction = static_cast<std::uint16_t>(b[6] << 8 | b[7]);
  return true;
}

UTCDateTime FromTimespec(const struct timespec& t) { return UTCDateTimeFromUnix(t.tv_sec, t.tv_nsec); }

struct timespec ToTimespec(const UTCDateTime& d) {
  struct timespec t{};
  t.tv_sec = static_cast<time_t>(UnixSecondsFromUTCDateTime(d));
  // The product needs 64 bits. Rounding down keeps the result a valid tv_nsec: the largest
  // fraction, 65535, gives 999984741.
  t.tv_nsec = static_cast<long>(static_cast<std::int64_t>(d.fraction) * 1000000000 / 65536);
  return t;
}

// Shared writer for catalog attributes. Removing one that is missing fails with ENODATA, which
// counts as success, so clearing a field twice is harmless. The l-prefixed calls act on a link
// itself, not on its target.
OSErr StoreAttribute(const std::string& path, const char* name, const std::string& value, bool remove) {
  const int rc = remove ? lremovexattr(path.c_str(), name)
                        : lsetxattr(path.c_str(), name, value.data(), value.size(), 0);
  if (rc == 0 || AttributesUnsupported(errno)) return noErr;
  return OSErrFromErrno(errno);
}

}  // namespace

// Several errno values share one code, so the original cause cannot be recovered from the result;
// values without a case become ioErr.
OSErr OSErrFromErrno(int error) {
  switch (error) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return fBsyErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case ENAMETOOLONG: return bdNamErr;
    case EINVAL:
    case EISDIR: return paramErr;
    case ENOMEM: return memFullErr;
    case EXDEV: return diffVolErr;
    default: return ioErr;
  }
}

std::uint16_t GetFinderFlags(const FSCatalogInfo& info) {
  return static_cast<std::uint16_t>(info.finderInfo[8] << 8 | info.finderInfo[9]);
}

// Replaces the whole word, so changing one flag means reading the word with GetFinderFlags first.
// kIsInvisible, 0x4000, is stored as 0x40 in byte 8 and 0x00 in byte 9.
void SetFinderFlags(FSCatalogInfo& info, std::uint16_t flags) {
  info.finderInfo[8] = static_cast<std::uint8_t>(flags >> 8);
  info.finderInfo[9] = static_cast<std::uint8_t>(flags);
}

// Unix time 0 gives highSeconds 0 and lowSeconds 2082844800; Unix time 2212122496 reaches 2^32 and
// gives 1 and 0. Half a second, 500000000 ns, becomes fraction 32768.
UTCDateTime UTCDateTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  UTCDateTime d;
  const std::int64_t s = seconds + kSecondsFrom1904To1970;
  // Times before 1904 have no representation here and come back as the zero date.
  if (s < 0) return d;
  d.highSeconds = static_cast<std::uint16_t>(s >> 32);
  d.lowSeconds = static_cast<std::uint32_t>(s);
  d.fraction = static_cast<std::uint16_t>(nanoseconds * 65536 / 1000000000);
  return d;
}

std::int64_t UnixSecondsFromUTCDateTime(const UTCDateTime& d) {
  return (static_cast<std::int64_t>(d.highSeconds) << 32 | d.lowSeconds) - kSecondsFrom1904To1970;
}

// Turns "/a//b/" into "/a/b", but keeps "." and ".." components as they are. Existence is tested
// with lstat, so a link whose target is gone still gets a reference.
OSErr FSPathMakeRef(const std::string& path, FSRef* ref, bool* isDirectory) {
  if (path.empty() || !ref) return paramErr;
  std::string absolute = path;
  if (absolute.front() != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return OSErrFromErrno(errno);
    absolute = std::string(cwd) + "/" + absolute;
  }
  // Repeated and trailing slashes must go: the other calls take the name after the last slash, and
  // a trailing slash would make lstat follow a link.
  std::string clean;
  for (char c : absolute)
    if (!(c == '/' && !clean.empty() && clean.back() == '/')) clean += c;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  struct stat st;
  if (lstat(clean.c_str(), &st) != 0) return OSErrFromErrno(errno);
  // The output is assigned only after the item was found, so a failed call leaves the caller's
  // reference unchanged.
  ref->path = clean;
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return noErr;
}

// Only a failing lstat on the item itself is an error. Attributes, parent and fork size that
// cannot be read leave their defaults in the record, so noErr does not mean that they were all
// present.
OSErr FSGetCatalogInfo(const FSRef& ref, FSCatalogInfo* info, std::string* name, FSRef* parent) {
  if (ref.path.empty()) return paramErr;
  struct stat st;
  if (lstat(ref.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (name) *name = ref.path == "/" ? "/" : ref.path.substr(ref.path.rfind('/') + 1);
  // The root has no parent and yields an empty path, which FSGetCatalogInfo rejects with paramErr;
  // a walk upwards ends there.
  if (parent) parent->path = ref.path == "/" ? std::string() : ParentPath(ref.path);
  if (!info) return noErr;
  *info = FSCatalogInfo();
  std::string value;
  info->isSymbolicLink = S_ISLNK(st.st_mode);
  if (S_ISDIR(st.st_mode)) info->nodeFlags |= kFSNodeIsDirectoryMask;
  // The presence of the attribute is the flag; its content is not looked at.
  if (GetItemAttribute(ref.path, kLockedAttr, value)) info->nodeFlags |= kFSNodeLockedMask;
  info->volume = st.st_dev;
  info->nodeID = st.st_ino;
  struct stat parentStat;
  if (ref.path != "/" && lstat(ParentPath(ref.path).c_str(), &parentStat) == 0) info->parentDirID = parentStat.st_ino;
  info->contentModDate = FromTimespec(st.st_mtim);
  info->attributeModDate = FromTimespec(st.st_ctim);
  info->accessDate = FromTimespec(st.st_atim);
  // The creation date has three sources in falling priority: the stored attribute, the file
  // system's birth time, then this modification date. DecodeDate fills the field while the
  // condition is evaluated, hence the empty branch below.
  info->createDate = info->contentModDate;
  struct statx sx;
  if (GetItemAttribute(ref.path, kCreateDateAttr, value) && DecodeDate(value, info->createDate)) {
  } else if (statx(AT_FDCWD, ref.path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
             (sx.stx_mask & STATX_BTIME)) {
    info->createDate = UTCDateTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
  }
  if (GetItemAttribute(ref.path, kBackupDateAttr, value)) DecodeDate(value, info->backupDate);
  info->permissions.userID = st.st_uid;
  info->permissions.groupID = st.st_gid;
  info->permissions.mode = static_cast<std::uint16_t>(st.st_mode);
  // One attribute holds both halves: bytes 0 to 15 are finderInfo and 16 to 31 extFinderInfo. Any
  // other length is ignored and both stay zero.
  if (GetItemAttribute(ref.path, kFinderInfoAttr, value) && value.size() == 32) {
    std::memcpy(info->finderInfo, value.data(), 16);
    std::memcpy(info->extFinderInfo, value.data() + 16, 16);
  }
  if (S_ISREG(st.st_mode)) info->dataLogicalSize = static_cast<std::uint64_t>(st.st_size);
  // The result can be dropped because the size is set to 0 before the lookup, which is right for
  // an item without a resource fork.
  FSGetForkSize(ref, kResourceForkName, &info->rsrcLogicalSize);
  return noErr;
}

// Tries every requested group even after a failure and returns the first error, so an error can
// mean a partial update. Bits without a branch here, such as kFSCatInfoTextEncoding, are ignored.
// The mode comes last on purpose: writing user.* attributes needs write permission, which a
// read-only mode set earlier would take away from an ordinary user.
OSErr FSSetCatalogInfo(const FSRef& ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo& info) {
  struct stat st;
  if (ref.path.empty()) return paramErr;
  if (lstat(ref.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  const std::string& path = ref.path;
  OSErr err = noErr;
  auto keep = [&err](OSErr e) {
    if (err == noErr) err = e;
  };
  // Setting the flag stores a marker and clearing it removes the attribute, matching the presence
  // test in FSGetCatalogInfo.
  if (whichInfo & kFSCatInfoNodeFlags)
    keep(StoreAttribute(path, kLockedAttr, "1", !(info.nodeFlags & kFSNodeLockedMask)));
  if (whichInfo & kFSCatInfoCreateDate) keep(StoreAttribute(path, kCreateDateAttr, EncodeDate(info.createDate), false));
  // A date with zero seconds is stored as no attribute at all, which reads back as zero.
  if (whichInfo & kFSCatInfoBackupDate) {
    const bool none = info.backupDate.highSeconds == 0 && info.backupDate.lowSeconds == 0;
    keep(StoreAttribute(path, kBackupDateAttr, EncodeDate(info.backupDate), none));
  }
  // The two halves can be set separately, so the stored value is loaded first and only the
  // requested 16 bytes are replaced. Without that, setting one half would wipe the other. An
  // all-zero result removes the attribute.
  if (whichInfo & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
    std::string value(32, '\0');
    std::string old;
    if (GetItemAttribute(path, kFinderInfoAttr, old) && old.size() == 32) value = old;
    if (whichInfo & kFSCatInfoFinderInfo) std::memcpy(value.data(), info.finderInfo, 16);
    if (whichInfo & kFSCatInfoFinderXInfo) std::memcpy(value.data() + 16, info.extFinderInfo, 16);
    keep(StoreAttribute(path, kFinderInfoAttr, value, value == std::string(32, '\0')));
  }
  if (whichInfo & (kFSCatInfoContentMod | kFSCatInfoAccessDate)) {
    // utimensat takes access time first and modification time second. UTIME_OMIT in tv_nsec leaves
    // that time alone, and ToTimespec overwrites the whole entry when the time is wanted.
    struct timespec times[2];
    times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
    if (whichInfo & kFSCatInfoAccessDate) times[0] = ToTimespec(info.accessDate);
    if (whichInfo & kFSCatInfoContentMod) times[1] = ToTimespec(info.contentModDate);
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) keep(OSErrFromErrno(errno));
  }
  // Links carry no mode of their own; ownership stays with the user who made the item.
  if ((whichInfo & kFSCatInfoPermissions) && !S_ISLNK(st.st_mode) &&
      chmod(path.c_str(), info.permissions.mode & 07777) != 0)
    keep(OSErrFromErrno(errno));
  return err;
}

OSErr FSCreateFileUnicode(const FSRef& folder, const std::string& name, FSCatalogInfoBitmap whichInfo,
                          const FSCatalogInfo* info, FSRef* newRef) {
  if (folder.path.empty()) return paramErr;
  if (!ValidName(name)) return bdNamErr;
  const std::string path = JoinPath(folder.path, name);
  // O_EXCL makes the existence check and the creation one step: a taken name, even a dangling
  // link, fails with EEXIST and becomes dupFNErr.
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return OSErrFromErrno(errno);
  close(fd);
  FSRef ref{path};
  // When applying the information fails, the file stays and newRef is still filled in, so the
  // caller can decide whether to delete it.
  OSErr err = info ? FSSetCatalogInfo(ref, whichInfo, *info) : noErr;
  if (newRef) *newRef = ref;
  return err;
}

// Like FSCreateFileUnicode, this can return an error from FSSetCatalogInfo after the folder was
// made, with newRef already naming it.
OSErr FSCreateDirectoryUnicode(const FSRef& folder, const std::string& name, FSCatalogInfoBitmap whichInfo,
                               const FSCatalogInfo* info, FSRef* newRef) {
  if (folder.path.empty()) return paramErr;
  if (!ValidName(name)) return bdNamErr;
  const std::string path = JoinPath(folder.path, name);
  if (mkdir(path.c_str(), 0777) != 0) return OSErrFromErrno(errno);
  FSRef ref{path};
  OSErr err = info ? FSSetCatalogInfo(ref, whichInfo, *info) : noErr;
  if (newRef) *newRef = ref;
  return err;
}

// The target is stored as given and need not exist; a relative one is resolved from the folder
// that holds the link.
OSErr FSCreateSymbolicLink(const FSRef& folder, const std::string& name, const std::string& target,
                           FSRef* newRef) {
  if (folder.path.empty() || target.empty()) return paramErr;
  if (!ValidName(name)) return bdNamErr;
  const std::string path = JoinPath(folder.path, name);
  if (symlink(target.c_str(), path.c_str()) != 0) return OSErrFromErrno(errno);
  if (newRef) newRef->path = path;
  return noErr;
}

OSErr FSDeleteObject(const FSRef& ref) {
  struct stat st;
  if (ref.path.empty() || ref.path == "/") return paramErr;
  if (lstat(ref.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  // The type comes from lstat, so a link to a folder is unlinked and the folder behind it is left
  // alone.
  const int rc = S_ISDIR(st.st_mode) ? rmdir(ref.path.c_str()) : unlink(ref.path.c_str());
  // POSIX allows rmdir to report a non-empty folder as EEXIST, which would otherwise turn into
  // dupFNErr instead of fBsyErr.
  if (rc != 0) return OSErrFromErrno(errno == EEXIST ? ENOTEMPTY : errno);
  return noErr;
}

namespace {

// Plain rename silently replaces an existing file, so the no-replace mode is tried first; there
// the kernel checks and renames in one step.
OSErr RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return noErr;
  // EINVAL also results from moving a folder into itself. If the target name is free, the plain
  // rename below then fails the same way and the caller gets paramErr.
  if (errno != EINVAL && errno != ENOSYS) return OSErrFromErrno(errno);
  // File systems without the no-replace mode: check first (a small race remains there).
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return dupFNErr;
  if (rename(from.c_str(), to.c_str()) != 0) return OSErrFromErrno(errno);
  return noErr;
}

}  // namespace

OSErr FSRenameUnicode(const FSRef& ref, const std::string& newName, FSRef* newRef) {
  if (ref.path.empty() || ref.path == "/") return paramErr;
  if (!ValidName(newName)) return bdNamErr;
  const std::string target = JoinPath(ParentPath(ref.path), newName);
  // Renaming an item to its own name succeeds without a system call; the no-replace rename would
  // find the name taken by the item itself.
  if (target != ref.path) {
    OSErr err = RenameNoReplace(ref.path, target);
    if (err != noErr) return err;
  }
  if (newRef) newRef->path = target;
  return noErr;
}

// Keeps the last path component: "/a/b.txt" moves as "b.txt". There is no copying across volumes;
// the caller gets diffVolErr and has to copy.
OSErr FSMoveObject(const FSRef& ref, const FSRef& folder, FSRef* newRef) {
  if (ref.path.empty() || ref.path == "/") return paramErr;
  return FSMoveObjectTo(ref, folder, ref.path.substr(ref.path.rfind('/') + 1), newRef);
}

OSErr FSMoveObjectTo(const FSRef& ref, const FSRef& folder, const std::string& newName, FSRef* newRef) {
  if (ref.path.empty() || ref.path == "/" || folder.path.empty()) return paramErr;
  if (!ValidName(newName)) return bdNamErr;
  struct stat st;
  // stat follows links here, unlike the lstat used for items, so a link to a folder is accepted as
  // destination. The new reference then keeps the link in its path.
  if (stat(folder.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return dirNFErr;
  const std::string target = JoinPath(folder.path, newName);
  if (target != ref.path) {
    OSErr err = RenameNoReplace(ref.path, target);
    if (err != noErr) return err;
  }
  if (newRef) newRef->path = target;
  return noErr;
}

// The name check comes first, so a name such as ".." cannot lead out of the folder.
OSErr FSMakeFSRefUnicode(const FSRef& folder, const std::string& name, FSRef* ref) {
  if (folder.path.empty() || !ref) return paramErr;
  if (!ValidName(name)) return bdNamErr;
  return FSPathMakeRef(JoinPath(folder.path, name), ref, nullptr);
}

FSIterator::~FSIterator() { Close(); }

// Closes an earlier folder first, so one iterator can be reused. After a failed open, GetItems
// returns paramErr.
OSErr FSIterator::Open(const FSRef& folder) {
  Close();
  DIR* dir = opendir(folder.path.c_str());
  if (!dir) return OSErrFromErrno(errno);
  dir_ = dir;
  folder_ = folder.path;
  return noErr;
}

// With five items and maxCount 2, the calls append 2, 2 and 1 items with noErr, and the fourth
// returns errFSNoMoreItems. After a read error, references already appended stay in refs.
OSErr FSIterator::GetItems(std::size_t maxCount, std::vector<FSRef>& refs) {
  if (!dir_) return paramErr;
  std::size_t got = 0;
  while (got < maxCount) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(static_cast<DIR*>(dir_));
    if (!entry) {
      if (errno != 0) return OSErrFromErrno(errno);
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    refs.push_back(FSRef{JoinPath(folder_, entry->d_name)});
    ++got;
  }
  return got == 0 && maxCount > 0 ? errFSNoMoreItems : noErr;
}

void FSIterator::Close() {
  if (dir_) closedir(static_cast<DIR*>(dir_));
  dir_ = nullptr;
}

// Asks for the size, then reads, and tries up to three times if the attribute grew in between. The
// content of value counts only when the result is true.
bool GetItemAttribute(const std::string& path, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      // The attribute may also have shrunk since the size was asked, so the string is cut to what
      // was read.
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // grew in between: ask again
  }
  return false;
}

// Creates or replaces the attribute. Unlike StoreAttribute, it reports an unsupporting file system
// as failure.
bool SetItemAttribute(const std::string& path, const char* name, const std::string& value) {
  return lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

bool RemoveItemAttribute(const std::string& path, const char* name) { return lremovexattr(path.c_str(), name) == 0; }

// Appends to forkNames without clearing it. Names keep their "user." prefix and can be passed to
// FSFork::Open as they are.
OSErr FSListForks(const FSRef& ref, std::vector<std::string>& forkNames) {
  struct stat st;
  if (ref.path.empty()) return paramErr;
  if (lstat(ref.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (S_ISLNK(st.st_mode)) return noErr;
  if (S_ISREG(st.st_mode)) forkNames.push_back(kDataForkName);
  ssize_t size = llistxattr(ref.path.c_str(), nullptr, 0);
  if (size <= 0) return noErr;  // none, or no attributes on this file system
  std::vector<char> names(static_cast<std::size_t>(size));
  size = llistxattr(ref.path.c_str(), names.data(), names.size());
  if (size < 0) return OSErrFromErrno(errno);
  // The list is a run of NUL-terminated names. For "user.a" and "user.bc" the size is 15: i goes
  // from 0 to 7 to 15 and the loop ends. strnlen keeps the scan inside the buffer.
  for (ssize_t i = 0; i < size;) {
    const char* name = names.data() + i;
    const std::size_t length = strnlen(name, static_cast<std::size_t>(size - i));
    if (std::strncmp(name, "user.", 5) == 0 && !IsCatalogAttribute(name)) forkNames.emplace_back(name, length);
    i += static_cast<ssize_t>(length) + 1;
  }
  return noErr;
}

OSErr FSGetForkSize(const FSRef& ref, const std::string& forkName, std::uint64_t* size) {
  if (!size) return paramErr;
  *size = 0;
  if (forkName.empty()) {
    struct stat st;
    if (lstat(ref.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
    if (S_ISREG(st.st_mode)) *size = static_cast<std::uint64_t>(st.st_size);
    return noErr;
  }
  // A null buffer of size 0 asks for the length without reading the value.
  const ssize_t n = lgetxattr(ref.path.c_str(), forkName.c_str(), nullptr, 0);
  if (n < 0) return AttributesUnsupported(errno) ? errFSNoSuchFork : OSErrFromErrno(errno);
  *size = static_cast<std::uint64_t>(n);
  return noErr;
}

OSErr FSCreateFork(const FSRef& ref, const std::string& forkName) {
  if (ref.path.empty()) return paramErr;
  if (forkName.empty()) return noErr;
  // XATTR_CREATE refuses to overwrite, so an existing fork keeps its data and is reported.
  if (lsetxattr(ref.path.c_str(), forkName.c_str(), "", 0, XATTR_CREATE) == 0) return noErr;
  if (errno == EEXIST) return errFSForkExists;
  // A file system that cannot hold the fork also gives noErr, so success does not prove that the
  // fork exists.
  return AttributesUnsupported(errno) ? noErr : OSErrFromErrno(errno);
}

// An error while storing a named fork is lost here; a writer that needs it must call Close itself.
FSFork::~FSFork() { Close(); }

// The two kinds of fork start differently for writing. A named fork begins with an empty buffer,
// so its first write leads to replacing the whole attribute at Close. The data fork is not
// truncated, so old bytes past the new end stay until SetSize cuts them.
OSErr FSFork::Open(const FSRef& ref, const std::string& forkName, bool forWriting) {
  Close();
  path_ = ref.path;
  name_ = forkName;
  named_ = !forkName.empty();
  writing_ = forWriting;
  position_ = 0;
  data_.clear();
  if (named_) {
    if (forWriting) return noErr;
    std::string value;
    if (!GetItemAttribute(path_, forkName.c_str(), value)) return errFSNoSuchFork;
    data_.assign(value.begin(), value.end());
    return noErr;
  }
  // Non-blocking open so that a FIFO cannot hang the caller; only regular files have a data fork.
  fd_ = open(path_.c_str(), (forWriting ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd_ < 0) return OSErrFromErrno(errno);
  struct stat st;
  // Checking the open descriptor rather than the path ensures that the tested file is the one in
  // use.
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    return paramErr;
  }
  // Non-blocking mode was wanted only for the open, so it is switched off again for the reads and
  // writes that follow.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return noErr;
}

// For a 10-byte fork read 8 bytes at a time, the first call gives 8 with noErr and the second
// gives 2 with eofErr, so the bytes must be used before stopping. On other errors actual is not
// set.
OSErr FSFork::Read(void* buffer, std::size_t count, std::size_t* actual) {
  std::size_t done = 0;
  if (named_) {
    done = position_ < data_.size() ? std::min(count, data_.size() - position_) : 0;
    std::memcpy(buffer, data_.data() + position_, done);
    position_ += done;
  } else {
    if (fd_ < 0) return paramErr;
    // read may deliver less than asked or be interrupted by a signal, so it repeats until count is
    // met or it returns 0 at the end.
    while (done < count) {
      const ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return OSErrFromErrno(errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  if (actual) *actual = done;
  return done < count ? eofErr : noErr;
}

OSErr FSFork::Write(const void* buffer, std::size_t count) {
  if (!writing_) return paramErr;
  if (named_) {
    // The buffer grows only when the write passes its end; inside it, bytes are overwritten in
    // place. For named forks noErr means buffered, not stored.
    if (data_.size() < position_ + count) data_.resize(position_ + count);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
    dirty_ = true;
    return noErr;
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OSErrFromErrno(errno);
    done += static_cast<std::size_t>(n);
  }
  return noErr;
}

OSErr FSFork::Allocate(std::uint64_t size) {
  if (!writing_) return paramErr;
  if (named_) {
    // Caps the reservation at 64 * 2^20 = 67108864 bytes, since a named fork is held in memory as
    // a whole.
    if (size > (64u << 20)) return memFullErr;
    data_.reserve(static_cast<std::size_t>(size));
    return noErr;
  }
  // fallocate rejects a length of 0 with EINVAL, which would reach the caller as paramErr.
  if (size == 0) return noErr;
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return noErr;
  // Reservation is a hint; file systems without it still take the data.
  return errno == EOPNOTSUPP || errno == ENOSYS ? noErr : OSErrFromErrno(errno);
}

OSErr FSFork::SetSize(std::uint64_t size) {
  if (!writing_) return paramErr;
  if (named_) {
    // Growing fills with zeros, as ftruncate does for the data fork. Marking the fork dirty makes
    // even a size of 0 get stored at Close.
    data_.resize(static_cast<std::size_t>(size));
    dirty_ = true;
    return noErr;
  }
  return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? noErr : OSErrFromErrno(errno);
}

OSErr FSFork::Close() {
  OSErr err = noErr;
  // A named fork opened for writing but never written or resized keeps its stored value.
  if (named_ && writing_ && dirty_) {
    if (lsetxattr(path_.c_str(), name_.c_str(), data_.data(), data_.size(), 0) != 0 && errno != ENOTSUP)
      err = OSErrFromErrno(errno);
  }
  if (fd_ >= 0 && close(fd_) != 0 && err == noErr) err = OSErrFromErrno(errno);
  // The descriptor is dropped even when close fails, because Linux has released it by then and a
  // second close could hit an unrelated file.
  fd_ = -1;
  // With the flags reset, a second Close does nothing, so the destructor can follow an explicit
  // one.
  named_ = writing_ = dirty_ = false;
  data_.clear();
  return err;
}
