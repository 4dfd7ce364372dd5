// The file-system operations of CDW_FilePath: existence, listing, creating, deleting, renaming,
// moving, copying, whole files and the temporary working folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include <utf8.h>

#include "base/CDW_FilePath.h"
#include "base/CopyEngine.h"
#include "platform/SpecialFolders.h"

namespace {

constexpr std::size_t kListBatch = 113;

// Compares volume and node id, since a node id counts only within its volume and two different
// paths may lead to one item. An item that cannot be queried matches nothing, not even itself.
bool SameItem(const FSRef& a, const FSRef& b) {
  FSCatalogInfo x, y;
  return FSGetCatalogInfo(a, &x, nullptr, nullptr) == noErr && FSGetCatalogInfo(b, &y, nullptr, nullptr) == noErr &&
         x.volume == y.volume && x.nodeID == y.nodeID;
}

// False has two meanings that err keeps apart: noErr there means the item was read and is no
// folder, another code that it could not be read.
bool IsFolderRef(const FSRef& ref, OSErr* err) {
  FSCatalogInfo info;
  const OSErr e = FSGetCatalogInfo(ref, &info, nullptr, nullptr);
  if (err) *err = e;
  return e == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask);
}

}  // namespace

bool CDW_FilePath::GetFSRef(FSRef& ref) const {
  ref = FSRef();
  if (path_.empty()) return false;
  // The folder marking of a trailing "/" does not change what a POSIX lookup finds, so one
  // attempt stands for both markings.
  CFURLRef url = CreateCFURL();
  const bool found = url && CFURLGetFSRef(url, &ref);
  if (url) CFRelease(url);
  if (!found) ref = FSRef();
  return found;
}

FSSpec CDW_FilePath::GetFSSpec() const {
  FSRef ref;
  if (!GetFSRef(ref)) return FSSpec();
  FSSpec fileSpec = GetFSSpecFromFSRef(ref);
  FSCatalogInfo info;
  if (FSGetCatalogInfo(ref, &info, nullptr, nullptr) == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask))
    fileSpec.parID = static_cast<std::int32_t>(info.nodeID);  // a folder is named by its own id
  return fileSpec;
}

bool CDW_FilePath::Exists() const {
  FSRef ref;
  return GetFSRef(ref);
}

bool CDW_FilePath::IsFolder() const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  OSErr err = noErr;
  const bool folder = IsFolderRef(ref, &err);
  LastFileError = err;
  return folder;
}

bool CDW_FilePath::IsAlias() const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  FSCatalogInfo info;
  const OSErr err = FSGetCatalogInfo(ref, &info, nullptr, nullptr);
  LastFileError = err;
  return err == noErr && info.isSymbolicLink;
}

// Follows a chain of symbolic links by hand until lstat finds something that is no link. An item
// that is no alias to begin with gives false, and target is written only when the whole chain
// resolves.
bool CDW_FilePath::ResolveAlias(CDW_FilePath& target) const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  std::string current = ref.path;
  bool wasAlias = false;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) {
      if (!wasAlias) return false;
      FSRef resolved;
      if (FSPathMakeRef(current, &resolved, nullptr) != noErr) return false;
      target.SetFromFSRef(resolved);
      return true;
    }
    wasAlias = true;
    char buffer[4096];
    const ssize_t n = readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    const std::string link(buffer, static_cast<std::size_t>(n));
    // A relative link counts from the folder that holds it: /a/b/link pointing to ../c becomes
    // /a/b/../c, which the next lstat resolves. An absolute link replaces the whole path.
    current = link[0] == '/' ? link : current.substr(0, current.rfind('/') + 1) + link;
  }
  return false;  // a loop of aliases
}

bool SetProgramFolderName(const char* name) {
  // The name is set before the folder is made, so it stays in use for SetToTemporaryItem even when
  // this function returns false.
  ProgramFolderName.SetText(name);
  FSRef temp;
  if (FSFindFolder(kUserDomain, kTemporaryFolderType, true, &temp) != noErr) return false;
  if (ProgramFolderName.IsEmpty()) return true;
  const OSErr err = FSCreateDirectoryUnicode(temp, ProgramFolderName.GetText(), 0, nullptr, nullptr);
  // A folder that already has this name is taken over; a file of that name is a failure.
  if (err == dupFNErr) return IsFolderRef(FSRef{temp.path + "/" + ProgramFolderName.GetText()}, nullptr);
  return err == noErr;
}

bool CDW_FilePath::SetToTemporaryItem(const char* name, bool inProgramFolder) {
  FSRef temp;
  const OSErr err = FSFindFolder(kUserDomain, kTemporaryFolderType, true, &temp);
  LastFileError = err;
  if (err != noErr) return false;
  std::string folder = temp.path;
  if (inProgramFolder && !ProgramFolderName.IsEmpty()) folder += std::string("/") + ProgramFolderName.GetText();
  return SetToFolderTextItem(name, folder.c_str());
}

bool CDW_FilePath::ListFolder(FilePathList& list) const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  // A link to a folder is listed through its target, any other link is refused. The resolved
  // target is no link itself, so this recurses only once.
  if (IsAlias()) {
    CDW_FilePath target;
    if (!ResolveAlias(target) || !target.IsFolder()) return false;
    return target.ListFolder(list);
  }
  FSIterator iterator;
  if (iterator.Open(ref) != noErr) return false;
  std::vector<FSRef> batch;
  for (;;) {
    batch.clear();
    const OSErr err = iterator.GetItems(kListBatch, batch);
    // Items can arrive together with the code that ends the listing, so the batch is added before
    // err is looked at.
    for (const FSRef& item : batch) AddToFilePathList(list, CDW_FilePath(item));
    if (err != noErr) break;
  }
  return true;
}

// A folder is never replaced, and an existing file only with replace; that file is deleted first
// because the new one needs its name. The parent folder must exist already.
bool CDW_FilePath::CreateFile(const TDW_FileCreateInfo* info, bool replace) {
  FSRef existing;
  if (GetFSRef(existing)) {
    OSErr err = noErr;
    const bool folder = IsFolderRef(existing, &err);
    LastFileError = err;
    if (folder || !replace) return false;
    err = FSDeleteObject(existing);
    if (err != noErr) {
      LastFileError = err;
      return false;
    }
  }
  CFURLRef url = CreateCFURL();
  FSRef created;
  const bool made = url && CreateFileInFolder(created, url);
  if (url) CFRelease(url);
  if (!made) return false;
  if (info && info->invisible) SetFileInvisible(created, true);
  if (info && info->locked) SetFileLocked(created, true);
  return true;
}

bool CDW_FilePath::CreateFolder() {
  if (Exists()) return true;
  FSRef parent;
  std::string name = GetFileNameText(false);
  if (!GetParentFSRef(parent)) {
    LastFileError = dirNFErr;
    return false;
  }
  FSRef created;
  const OSErr err = FSCreateDirectoryUnicode(parent, name, 0, nullptr, &created);
  LastFileError = err;
  if (err != noErr) return false;
  // The trailing slash marks the path as a folder; the root is already just a slash and gets no
  // second one.
  path_ = created.path == "/" ? created.path : created.path + "/";
  return true;
}

// A missing item counts as deleted. unlinkWhenBusy removes the name of a file that is in use; on
// POSIX, programs that hold it open can go on using it.
bool CDW_FilePath::DeleteFile(bool unlinkWhenBusy) {
  FSRef ref;
  if (!GetFSRef(ref)) return true;
  OSErr err = FSDeleteObject(ref);
  if (err == fBsyErr && unlinkWhenBusy && unlink(ref.path.c_str()) == 0) return true;
  if (err != noErr) LastFileError = err;
  return err == noErr;
}

// Unlike in DeleteFile, a missing item is a failure here. The plain delete comes first, and only
// its busy code leads on to the deletion of the whole tree.
bool CDW_FilePath::DeleteFolder(bool withContents) {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  OSErr err = FSDeleteObject(ref);
  if (err == fBsyErr && withContents) err = DeleteFolderTree(ref);
  return err == noErr;
}

// Empties the folder but keeps it, and goes on after a failed entry. Without recursive, subfolders
// are skipped and do not count as failures, so true does not mean that the folder is empty.
bool CDW_FilePath::DeleteContents(bool recursive) {
  if (path_.empty() || !IsFolder()) return false;
  FilePathList entries;
  // The listing is complete before the first deletion, so removing entries cannot disturb the
  // iterator.
  if (!ListFolder(entries)) return false;
  bool complete = true;
  for (CDW_FilePath* entry : entries.items) {
    if (entry->IsFolder()) {
      if (!recursive) continue;
      if (!entry->DeleteContents(true)) complete = false;
    }
    FSRef ref;
    if (!entry->GetFSRef(ref)) continue;
    const OSErr err = FSDeleteObject(ref);
    if (err != noErr) {
      LastFileError = err;
      complete = false;
    }
  }
  return complete;
}

bool CDW_FilePath::Rename(const char* newName) {
  FSRef ref;
  if (!newName || !GetFSRef(ref)) return false;
  FSRef renamed;
  const OSErr err = FSRenameUnicode(ref, newName, &renamed);
  if (err != noErr) {
    LastFileError = err;  // dupFNErr: another item holds the name and is left alone
    return false;
  }
  SetFromFSRef(renamed);
  return true;
}

namespace {

// Deletes the item that stands in the way of a replacing move; a busy item is unlinked.
bool DeleteReplacedItem(const FSRef& ref) {
  const OSErr err = FSDeleteObject(ref);
  if (err == noErr) return true;
  if (err == fBsyErr && unlink(ref.path.c_str()) == 0) return true;
  if (err != fBsyErr) LastFileError = err;
  return false;
}

}  // namespace

// A destination that is an existing folder receives the item under the item's own name; otherwise
// the destination names the new place itself. /a/x.txt moved to the folder /b becomes /b/x.txt,
// moved to a free /b/y.txt it becomes /b/y.txt. On success this path follows the item.
bool CDW_FilePath::MoveTo(const CDW_FilePath& destination, bool replace) {
  FSRef source;
  if (!GetFSRef(source)) return false;
  FSRef dest;
  const bool destExists = destination.GetFSRef(dest);
  OSErr err = noErr;
  FSRef moved;
  if (destExists && IsFolderRef(dest, &err)) {
    LastFileError = err;
    err = FSMoveObject(source, dest, &moved);
    if (err == dupFNErr && replace) {
      FSRef occupant;
      const std::string name = source.path.substr(source.path.rfind('/') + 1);
      if (FSMakeFSRefUnicode(dest, name, &occupant) != noErr || !DeleteReplacedItem(occupant)) return false;
      err = FSMoveObject(source, dest, &moved);
    }
    if (err != noErr) return false;
  } else {
    if (destExists) LastFileError = err;
    // Checked before the replacing delete, which would otherwise remove the very item to be moved
    // when both paths lead to it.
    if (destExists && SameItem(source, dest)) {
      SetFromFSRef(source);  // already there
      return true;
    }
    if (destExists && (!replace || !DeleteReplacedItem(dest))) return false;
    // The item goes to the place the destination names, under the destination's name.
    FSRef parent;
    const std::string name = destination.GetFileNameText(false);
    if (name.empty() || !destination.GetParentFSRef(parent)) return false;
    if (FSMoveObjectTo(source, parent, name, &moved) != noErr) return false;
  }
  SetFromFSRef(moved);
  return true;
}

bool CDW_FilePath::CopyTo(const CDW_FilePath& destinationFolder, const char* newName, bool replace,
                          CDW_FilePath* copy) const {
  FSRef source, folder;
  if (!GetFSRef(source) || !destinationFolder.GetFSRef(folder)) return false;
  std::u16string name;
  if (newName) {
    const char* end = newName + std::strlen(newName);
    // Checked first because utf8to16 throws on invalid input. The limit below counts UTF-16 units,
    // so a character beyond U+FFFF takes two of the 255.
    if (!utf8::is_valid(newName, end)) return false;
    utf8::utf8to16(newName, end, std::back_inserter(name));
    if (name.empty() || name.size() > 255) return false;
  }
  FSRef made;
  if (CopyFileSystemObject(&source, &folder, replace, newName ? &name : nullptr, &made) != noErr) return false;
  if (copy) copy->SetFromFSRef(made);
  return true;
}

bool CDW_FilePath::OpenStream(std::fstream& stream, std::ios_base::openmode mode) const {
  stream.open(path_, mode);
  if (!stream.is_open()) stream.setstate(std::ios_base::failbit);
  return stream.is_open();
}

FILE* OpenFile(const CDW_FilePath& path, const char* mode) {
  if (path.GetPosixText().empty() || !mode) return nullptr;
  return std::fopen(path.GetPosixText().c_str(), mode);
}

// Returns the whole file in a buffer that the caller frees with delete[]. An empty file gives a
// non-null buffer, a failure gives null; length is 0 in both cases, so only the pointer tells them
// apart.
unsigned char* ReadFile(const CDW_FilePath& path, std::size_t& length) {
  length = 0;
  if (path.GetPosixText().empty()) return nullptr;
  // Only regular files: opening a FIFO or device would block or never end.
  const int fd = open(path.GetPosixText().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  auto* data = new (std::nothrow) unsigned char[size];
  std::size_t done = 0;
  while (data && done < size) {
    // read may deliver less than asked, so the loop goes on from done. A file that shrank
    // meanwhile gives 0 bytes early and then fails the size check.
    const ssize_t n = read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  if (!data || done != size) {
    delete[] data;
    return nullptr;
  }
  length = size;
  return data;
}

bool WriteFile(const CDW_FilePath& path, const void* data, std::size_t length, bool replace) {
  CDW_FilePath target(path);
  if (!target.CreateFile(nullptr, replace)) return false;
  FILE* file = OpenFile(path, "wb");
  if (!file) return false;
  const bool written = length == 0 || std::fwrite(data, 1, length, file) == length;
  // fclose stands first so that it also runs after a failed write. It writes out what is still
  // buffered, so a full disk may show only here.
  return std::fclose(file) == 0 && written;
}

// Reads the flags, changes the one bit and writes only the flags back, so that the item's other
// flags survive.
bool SetFileLocked(const FSRef& ref, bool locked) {
  FSCatalogInfo info;
  if (FSGetCatalogInfo(ref, &info, nullptr, nullptr) != noErr) return false;
  info.nodeFlags = locked ? (info.nodeFlags | kFSNodeLockedMask) : (info.nodeFlags & ~kFSNodeLockedMask);
  return FSSetCatalogInfo(ref, kFSCatInfoNodeFlags, info) == noErr;
}

bool SetFileInvisible(const FSRef& ref, bool invisible) {
  FSCatalogInfo info;
  if (FSGetCatalogInfo(ref, &info, nullptr, nullptr) != noErr) return false;
  const std::uint16_t flags = GetFinderFlags(info);
  SetFinderFlags(info, invisible ? (flags | kIsInvisible) : (flags & ~kIsInvisible));
  return FSSetCatalogInfo(ref, kFSCatInfoFinderInfo, info) == noErr;
}

// The name becomes a Pascal string, a length byte and then the bytes: "notes" gives 5 in name[0]
// and the letters in name[1] to name[5]. Longer names are cut to the field, and a failed query
// gives a blank FSSpec.
FSSpec GetFSSpecFromFSRef(const FSRef& ref) {
  FSSpec fileSpec;
  FSCatalogInfo info;
  std::string name;
  if (FSGetCatalogInfo(ref, &info, &name, nullptr) != noErr) return fileSpec;
  fileSpec.vRefNum = static_cast<std::int16_t>(info.volume);
  fileSpec.parID = static_cast<std::int32_t>(info.parentDirID);
  const std::size_t n = std::min<std::size_t>(name.size(), sizeof fileSpec.name - 1);
  fileSpec.name[0] = static_cast<unsigned char>(n);
  std::memcpy(fileSpec.name + 1, name.data(), n);
  return fileSpec;
}

bool CreateFileInFolder(FSRef& ref, CFURLRef url) {
  if (!url) return false;
  CFURLRef parentUrl = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
  FSRef parent;
  const bool found = parentUrl && CFURLGetFSRef(parentUrl, &parent);
  if (parentUrl) CFRelease(parentUrl);
  if (!found) return false;
  const std::string& path = CFURLGetPathText(url);
  return FSCreateFileUnicode(parent, path.substr(path.rfind('/') + 1), 0, nullptr, &ref) == noErr;
}

// Works in place on a Pascal string, so name must have room for the longer result, at most 256
// bytes with the length byte.
void ReplaceNameExtension(unsigned char* name, const char* extension) {
  if (!name) return;
  std::string text(reinterpret_cast<char*>(name + 1), name[0]);
  const std::string ext = extension ? extension : "";
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos) {
    // Only the part after the last dot changes. With "html", "a.txt" is cut to "a." and becomes
    // "a.html", length 6; with an empty extension the dot goes too and "a" remains.
    text.erase(ext.empty() ? dot : dot + 1);
    text += ext;
  } else if (!ext.empty()) {
    text += "." + ext;
  }
  if (text.size() > 255) text.resize(255);
  name[0] = static_cast<unsigned char>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}
