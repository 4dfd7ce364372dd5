// A small File Manager layer on POSIX: item references, catalog information, forks and error codes,
// with the calls the program makes on them.
//
// Mapping onto a Linux file system:
// - An FSRef names one existing item by its absolute path (no trailing "/" except for "/"). It names
//   the item itself: a symbolic link (the alias file of this system) is not followed.
// - The data fork is the file's contents. Every other fork (the resource fork and named forks) is a
//   user.* extended attribute; the resource fork is "user.koltbeam.ResourceFork".
// - Finder information, the locked flag and the creation and backup dates are kept in the
//   extended attributes "user.koltbeam.FinderInfo" (32 bytes), "user.koltbeam.Locked",
//   "user.koltbeam.CreateDate" and "user.koltbeam.BackupDate". Where the file system has no
//   extended attributes (or on symbolic links) they read as zero and writes are ignored.
// - The locked flag is recorded only: it does not stop changes to the item.
// All calls run on the caller's thread and hold no state beyond an open fork.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using OSErr = std::int16_t;
using OSStatus = std::int32_t;
using OSType = std::uint32_t;

inline constexpr OSErr noErr = 0;
inline constexpr OSErr dskFulErr = -34;
inline constexpr OSErr ioErr = -36;
inline constexpr OSErr bdNamErr = -37;
inline constexpr OSErr fnOpnErr = -38;
inline constexpr OSErr eofErr = -39;
inline constexpr OSErr fnfErr = -43;
inline constexpr OSErr wPrErr = -44;
inline constexpr OSErr fLckdErr = -45;
inline constexpr OSErr vLckdErr = -46;
inline constexpr OSErr fBsyErr = -47;
inline constexpr OSErr dupFNErr = -48;
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr permErr = -54;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr dirNFErr = -120;
inline constexpr OSErr diffVolErr = -1303;
inline constexpr OSErr errFSNotAFolder = -1407;
inline constexpr OSErr errFSForkExists = -1421;
inline constexpr OSErr errFSNoSuchFork = -1422;
inline constexpr OSErr afpAccessDenied = -5000;
// The copy engine's own code: the destination folder lies inside the copied folder.
inline constexpr OSErr kErrCopyIntoItself = -1234;

// The File Manager code for an errno value.
OSErr OSErrFromErrno(int error);

struct FSRef {
  std::string path;
};

// The legacy file record: volume, parent folder id and a length-prefixed name.
struct FSSpec {
  std::int16_t vRefNum = 0;
  std::int32_t parID = 0;
  unsigned char name[64] = {};
};

// Seconds since 1904-01-01 UTC (48 bits) with a 16-bit fraction.
struct UTCDateTime {
  std::uint16_t highSeconds = 0;
  std::uint32_t lowSeconds = 0;
  std::uint16_t fraction = 0;
};

struct FSPermissionInfo {
  std::uint32_t userID = 0;
  std::uint32_t groupID = 0;
  std::uint16_t mode = 0;  // POSIX mode bits, file type included on reading
};

enum : std::uint16_t {
  kFSNodeLockedMask = 0x0001,
  kFSNodeIsDirectoryMask = 0x0010,
};
// Finder flags (the big-endian word at offset 8 of the Finder information).
enum : std::uint16_t {
  kHasBeenInited = 0x0100,
  kIsInvisible = 0x4000,
};

using FSCatalogInfoBitmap = std::uint32_t;
enum : FSCatalogInfoBitmap {
  kFSCatInfoTextEncoding = 0x0001,
  kFSCatInfoNodeFlags = 0x0002,
  kFSCatInfoCreateDate = 0x0020,
  kFSCatInfoContentMod = 0x0040,
  kFSCatInfoAttrMod = 0x0080,
  kFSCatInfoAccessDate = 0x0100,
  kFSCatInfoBackupDate = 0x0200,
  kFSCatInfoPermissions = 0x0400,
  kFSCatInfoFinderInfo = 0x0800,
  kFSCatInfoFinderXInfo = 0x1000,
  kFSCatInfoSettableInfo = 0x1FE3,
  kFSCatInfoAll = 0xFFFFFFFF,
};

struct FSCatalogInfo {
  std::uint16_t nodeFlags = 0;
  std::uint64_t volume = 0;  // device number
  std::uint64_t nodeID = 0;  // inode number
  std::uint64_t parentDirID = 0;
  std::uint32_t textEncodingHint = 0;
  UTCDateTime createDate, contentModDate, attributeModDate, accessDate, backupDate;
  FSPermissionInfo permissions;
  std::uint8_t finderInfo[16] = {};
  std::uint8_t extFinderInfo[16] = {};
  std::uint64_t dataLogicalSize = 0;
  std::uint64_t rsrcLogicalSize = 0;
  bool isSymbolicLink = false;  // the alias file of this system
};

// Finder flag word of a catalog record, read and written big-endian as the Finder keeps it.
std::uint16_t GetFinderFlags(const FSCatalogInfo& info);
void SetFinderFlags(FSCatalogInfo& info, std::uint16_t flags);

UTCDateTime UTCDateTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
std::int64_t UnixSecondsFromUTCDateTime(const UTCDateTime& date);

// A reference to the item at an absolute or relative path; fnfErr when nothing is there.
OSErr FSPathMakeRef(const std::string& path, FSRef* ref, bool* isDirectory);
// Catalog information (every field is filled), the item's name and its parent's reference; each
// output may be null.
OSErr FSGetCatalogInfo(const FSRef& ref, FSCatalogInfo* info, std::string* name, FSRef* parent);
// Writes the fields named by whichInfo; the file type part of the mode is ignored.
OSErr FSSetCatalogInfo(const FSRef& ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo& info);
// Creation inside a folder; dupFNErr when the name is taken. info (optional) is applied as by
// FSSetCatalogInfo after creating.
OSErr FSCreateFileUnicode(const FSRef& folder, const std::string& name, FSCatalogInfoBitmap whichInfo,
                          const FSCatalogInfo* info, FSRef* newRef);
OSErr FSCreateDirectoryUnicode(const FSRef& folder, const std::string& name, FSCatalogInfoBitmap whichInfo,
                               const FSCatalogInfo* info, FSRef* newRef);
// A symbolic link named name inside the folder, pointing at target.
OSErr FSCreateSymbolicLink(const FSRef& folder, const std::string& name, const std::string& target,
                           FSRef* newRef);
// Deletes a file, link or empty folder; fBsyErr for a folder that is not empty.
OSErr FSDeleteObject(const FSRef& ref);
// Renames inside the same folder; dupFNErr when the name is taken (never replaces).
OSErr FSRenameUnicode(const FSRef& ref, const std::string& newName, FSRef* newRef);
// Moves into another folder under the same name; dupFNErr when taken, diffVolErr across volumes.
OSErr FSMoveObject(const FSRef& ref, const FSRef& folder, FSRef* newRef);
// The same under a new name; dupFNErr when that name is taken there.
OSErr FSMoveObjectTo(const FSRef& ref, const FSRef& folder, const std::string& newName, FSRef* newRef);
// Looks a name up in a folder.
OSErr FSMakeFSRefUnicode(const FSRef& folder, const std::string& name, FSRef* ref);

// Iterating a folder's items in the file system's order, a batch at a time.
class FSIterator {
 public:
  FSIterator() = default;
  ~FSIterator();
  FSIterator(const FSIterator&) = delete;
  FSIterator& operator=(const FSIterator&) = delete;
  OSErr Open(const FSRef& folder);
  // Appends up to maxCount references ("." and ".." left out); errFSNoMoreItems once the end is
  // reached and nothing was appended.
  OSErr GetItems(std::size_t maxCount, std::vector<FSRef>& refs);
  void Close();

 private:
  void* dir_ = nullptr;
  std::string folder_;
};
inline constexpr OSErr errFSNoMoreItems = -1417;

// Forks. The data fork has the empty name; others are named by their extended attribute.
inline const std::string kDataForkName;
inline const std::string kResourceForkName = "user.koltbeam.ResourceFork";
// The forks of an item: the data fork first for files, then every named fork.
OSErr FSListForks(const FSRef& ref, std::vector<std::string>& forkNames);
OSErr FSGetForkSize(const FSRef& ref, const std::string& forkName, std::uint64_t* size);
// Creates an empty named fork; errFSForkExists when it is there. The data fork always exists.
OSErr FSCreateFork(const FSRef& ref, const std::string& forkName);

// One open fork. Named forks are buffered and stored when the fork is closed.
class FSFork {
 public:
  FSFork() = default;
  ~FSFork();
  FSFork(const FSFork&) = delete;
  FSFork& operator=(const FSFork&) = delete;
  OSErr Open(const FSRef& ref, const std::string& forkName, bool forWriting);
  // Reads count bytes from the current position; eofErr (with the bytes read) at the end.
  OSErr Read(void* buffer, std::size_t count, std::size_t* actual);
  OSErr Write(const void* buffer, std::size_t count);
  // Reserves space for size bytes from the start without changing the fork's length.
  OSErr Allocate(std::uint64_t size);
  OSErr SetSize(std::uint64_t size);
  OSErr Close();

 private:
  int fd_ = -1;
  std::string path_;
  std::string name_;
  std::vector<char> data_;
  std::size_t position_ = 0;
  bool named_ = false;
  bool writing_ = false;
  bool dirty_ = false;
};

// Extended-attribute helpers used by the layers above; false when the attribute is missing or the
// file system has none.
bool GetItemAttribute(const std::string& path, const char* name, std::string& value);
bool SetItemAttribute(const std::string& path, const char* name, const std::string& value);
bool RemoveItemAttribute(const std::string& path, const char* name);
