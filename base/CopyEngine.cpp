/*
 * Copies a file, link or folder tree with its forks and catalog information, and deletes folder
 * trees. CopyFileSystemObject checks its input, prepares one CopyBufferInfo that the whole copy
 * shares, moves an item to be replaced out of the way and then takes the file or the folder path.
 * Folders are walked with a CopyQueue instead of recursion, and each file in them goes through
 * CopyFileWithForks. New items start out writable and get their final permissions, lock and dates
 * last, except in a drop box, where that last step is left out. Deletion does recurse, between
 * DeleteItem and DeleteFolderContentsTree.
 */
#include "base/CopyEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include <utf8.h>

namespace {

constexpr std::size_t kDefaultBufferSize = 262144;
constexpr std::size_t kMinBufferSize = 1024;
constexpr std::size_t kMaxBufferSize = 2097152;
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kBatchSize = 80;
constexpr OSType kBusyFileType = 0x627A7920;  // 'bzy '
constexpr FSCatalogInfoBitmap kDateBits = kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAccessDate |
                                          kFSCatInfoBackupDate;

// The Finder's "copy in progress" creation date, 1946-02-14 00:34:56 local time.
const UTCDateTime& BusyDate() {
  // Computed once, with the time zone in force at the first call. tm_year counts from 1900 and
  // tm_mon from 0, and the -1 lets mktime find out about daylight saving time.
  static const UTCDateTime date = [] {
    struct tm t{};
    t.tm_year = 46;
    t.tm_mon = 1;
    t.tm_mday = 14;
    t.tm_min = 34;
    t.tm_sec = 56;
    t.tm_isdst = -1;
    return UTCDateTimeFromUnix(static_cast<std::int64_t>(mktime(&t)), 0);
  }();
  return date;
}

// The type is held in the first four Finder bytes, highest byte first, whatever the byte order of
// the machine.
OSType GetFileType(const FSCatalogInfo& info) {
  return static_cast<OSType>(info.finderInfo[0]) << 24 | static_cast<OSType>(info.finderInfo[1]) << 16 |
         static_cast<OSType>(info.finderInfo[2]) << 8 | info.finderInfo[3];
}

void SetFileType(FSCatalogInfo& info, OSType type) {
  // For 0x627A7920 the shifts 24, 16, 8 and 0 give the bytes 62, 7A, 79 and 20.
  for (int i = 0; i < 4; ++i) info.finderInfo[i] = static_cast<std::uint8_t>(type >> (24 - 8 * i));
}

bool IsFolder(const FSCatalogInfo& info) { return info.nodeFlags & kFSNodeIsDirectoryMask; }

std::string Utf8Name(const std::u16string& name) {
  std::string out;
  try {
    // An unpaired surrogate makes the conversion throw; the empty result then becomes bdNamErr in
    // CopyFileSystemObject.
    utf8::utf16to8(name.begin(), name.end(), std::back_inserter(out));
  } catch (const utf8::exception&) {
    return std::string();
  }
  return out;
}

// Unlocks (when locked) and deletes one item; a folder is emptied first.
OSErr DeleteItem(const FSRef& ref) {
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(ref, &info, nullptr, nullptr);
  if (err != noErr) return err;
  if (IsFolder(info)) {
    err = DeleteFolderContentsTree(ref);
    if (err != noErr) return err;
  }
  if (info.nodeFlags & kFSNodeLockedMask) {
    info.nodeFlags &= static_cast<std::uint16_t>(~kFSNodeLockedMask);
    FSSetCatalogInfo(ref, kFSCatInfoNodeFlags, info);
  }
  return FSDeleteObject(ref);
}

// Walks from the destination up to the root; meeting the source means copying into itself.
bool LiesInside(const FSRef& destination, const FSCatalogInfo& source) {
  // Resolving links first makes each cut at a slash lead to the real parent folder.
  char* real = realpath(destination.path.c_str(), nullptr);
  if (!real) return false;
  std::string path = real;
  std::free(real);
  for (;;) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    // Device and node number identify the source whatever path leads to it. The destination itself
    // is compared first, then each parent: /a/b, /a, /.
    if (st.st_dev == source.volume && st.st_ino == source.nodeID) return true;
    if (path == "/") return false;
    const std::size_t slash = path.rfind('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

bool IsDropBox(const FSRef& folder) {
  // A drop box can be written and searched but not listed.
  return access(folder.path.c_str(), R_OK) != 0 && access(folder.path.c_str(), W_OK | X_OK) == 0;
}

// The catalog information a new item is made with: owner access added, not yet seen by the Finder.
FSCatalogInfo CreationInfo(const FSCatalogInfo& source) {
  FSCatalogInfo info = source;
  // A folder with mode 0555 is made with 0755, so its contents can be added.
  info.permissions.mode |= 0700;
  SetFinderFlags(info, GetFinderFlags(info) & static_cast<std::uint16_t>(~kHasBeenInited));
  // A locked item would refuse its forks and contents, so the lock waits for the finishing step.
  info.nodeFlags &= static_cast<std::uint16_t>(~kFSNodeLockedMask);
  return info;
}

// Dates and permissions of a copied folder, set once its contents are in place: a folder that is
// read-only in the source must still take its contents, and adding them changes its dates.
struct PendingFolder {
  FSRef destination;
  FSCatalogInfo source;
};

OSErr FinishFolder(const PendingFolder& folder) {
  FSCatalogInfo info = folder.source;
  SetFinderFlags(info, GetFinderFlags(info) & static_cast<std::uint16_t>(~kHasBeenInited));
  // The node flags bring back a lock of the source, so this has to come after the last change to
  // the folder's contents.
  return FSSetCatalogInfo(folder.destination, kFSCatInfoPermissions | kFSCatInfoNodeFlags | kDateBits, info);
}

// Handles one queued folder per turn: its files are copied at once, its subfolders are created and
// queued. An error ends the walk and leaves what was copied so far to the caller.
OSErr CopyFolderContents(CopyQueue& queue, CopyBufferInfo& buffer, std::vector<PendingFolder>& pending) {
  for (CopyQueue::Node* node = queue.First(); node; node = CopyQueue::Next(node)) {
    const FolderWorkItem& work = *node->item;
    FSIterator iterator;
    OSErr err = iterator.Open(work.source);
    if (err != noErr) return err;
    CopyQueue subfolders;
    std::vector<FSRef> batch;
    for (;;) {
      batch.clear();
      err = iterator.GetItems(kBatchSize, batch);
      if (err == errFSNoMoreItems) break;
      if (err != noErr) return err;
      for (const FSRef& item : batch) {
        FSCatalogInfo info;
        std::string name;
        err = FSGetCatalogInfo(item, &info, &name, nullptr);
        if (err != noErr) return err;
        if (!IsFolder(info)) {
          FSRef made;
          err = CopyFileWithForks(info, item, work.destination, name, buffer, &made);
          if (err != noErr) return err;
          continue;
        }
        const FSCatalogInfo create = CreationInfo(info);
        // The new folder is made now, and its work item carries both ends of the copy, so the
        // destination already exists when the queue reaches it.
        auto sub = std::make_unique<FolderWorkItem>();
        sub->source = item;
        sub->depth = work.depth + 1;
        err = FSCreateDirectoryUnicode(work.destination, name, kFSCatInfoSettableInfo, &create, &sub->destination);
        if (err != noErr) return err;
        err = CopyForks(sub->destination, item, buffer);
        if (err != noErr) return err;
        // A parent enters the list before its children, as they are found only when its own turn
        // comes. CopyFolder relies on this order.
        if (!buffer.isDropBox) pending.push_back({sub->destination, info});
        CopyQueue::Append(&subfolders, std::move(sub));
      }
    }
    // Putting subfolders right behind their parent finishes one branch before the next. If A holds
    // B and C, and B holds D, the queue grows from A to A, B, C and then to A, B, D, C.
    queue.SpliceAfter(node, subfolders);
  }
  return noErr;
}

OSErr CopyFolder(const FSCatalogInfo& sourceInfo, const FSRef& source, const FSRef& destination,
                 const std::string& name, CopyBufferInfo& buffer, FSRef* newFolder) {
  // Without this check the walk would find its own output in the source and go on copying it.
  if (LiesInside(destination, sourceInfo)) return kErrCopyIntoItself;
  FSCatalogInfo create = CreationInfo(sourceInfo);
  // The date marks the folder as being copied until FinishFolder sets the real one. In a drop box
  // that step does not follow, so the source's date is used from the start.
  if (!buffer.isDropBox) create.createDate = BusyDate();
  auto top = std::make_unique<FolderWorkItem>();
  top->source = source;
  OSErr err = FSCreateDirectoryUnicode(destination, name, kFSCatInfoSettableInfo, &create, &top->destination);
  if (err != noErr) return err;
  *newFolder = top->destination;
  // newFolder is already set at this point, so that CopyFileSystemObject can delete a partial
  // folder before it puts a replaced item back.
  err = CopyForks(top->destination, source, buffer);
  if (err != noErr) return err;
  std::vector<PendingFolder> pending;
  CopyQueue queue;
  CopyQueue::Append(&queue, std::move(top));
  err = CopyFolderContents(queue, buffer, pending);
  if (err != noErr) return err;
  if (buffer.isDropBox) return noErr;
  // Deepest first, the copied folder itself last.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    // A parent finished first might lose its search permission and so block the path to its
    // children.
    err = FinishFolder(*it);
    if (err != noErr) return err;
  }
  return FinishFolder({*newFolder, sourceInfo});
}

// Tries ".DeleteMe", then ".DeleteMe.1" and so on up to ".DeleteMe.98", 99 names in all. Only a
// name already in use leads to another try; other errors are returned at once.
OSErr SetAsideOccupant(const FSRef& occupant, FSRef* setAside) {
  std::string temporary = ".DeleteMe";
  for (int attempt = 1; attempt < 100; ++attempt) {
    const OSErr err = FSRenameUnicode(occupant, temporary, setAside);
    if (err != dupFNErr) return err;
    temporary = ".DeleteMe." + std::to_string(attempt);
  }
  return dupFNErr;
}

}  // namespace

// Takes ownership of the item even when it fails: with no memory for the node, the item is
// destroyed on return.
OSErr CopyQueue::Append(CopyQueue* queue, std::unique_ptr<FolderWorkItem> item) {
  if (!queue || !item) return paramErr;
  Node* node = new (std::nothrow) Node;
  if (!node) return memFullErr;
  node->item = std::move(item);
  if (queue->tail_) queue->tail_->next = node;
  else queue->head_ = node;
  queue->tail_ = node;
  ++queue->count_;
  return noErr;
}

// Moves the nodes of other behind node, or to the front when node is null, and leaves other empty.
// No node is copied, so pointers to nodes and items stay valid during the walk in
// CopyFolderContents.
void CopyQueue::SpliceAfter(Node* node, CopyQueue& other) {
  if (!other.head_ || &other == this) return;
  Node* after = node ? node->next : head_;
  if (node) node->next = other.head_;
  else head_ = other.head_;
  other.tail_->next = after;
  // Without a follower the last moved node becomes the tail; otherwise the tail stays as it is.
  if (!after) tail_ = other.tail_;
  count_ += other.count_;
  other.head_ = other.tail_ = nullptr;
  other.count_ = 0;
}

void CopyQueue::Dispose() {
  while (head_) {
    // next is read before the node is deleted along with the item it owns.
    Node* next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = nullptr;
  count_ = 0;
}

// Copies size bytes in pieces of at most buffer.size. For block-aligned writes the buffer size
// must be a multiple of 512, because the padding of the last piece is written into the same
// buffer.
OSErr CopyForkData(FSFork& destination, FSFork& source, CopyBufferInfo& buffer, std::uint64_t size) {
  if (!buffer.buffer || buffer.size < kBlockSize) return paramErr;
  OSErr err = destination.Allocate(size);
  if (err != noErr) return err;
  std::uint64_t remaining = size;
  while (remaining > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size));
    std::size_t got = 0;
    err = source.Read(buffer.buffer.get(), chunk, &got);
    if (err != noErr) return err;  // eofErr too: the fork shrank while being copied
    std::size_t toWrite = chunk;
    // Only the last piece can need padding. A fork of 1000 bytes is written as (1000 + 511) / 512
    // * 512 = 1024 bytes, the last 24 of them zero, and SetSize below cuts it back to 1000.
    if (buffer.isBlockAligned && chunk == remaining && chunk % kBlockSize != 0) {
      toWrite = (chunk + kBlockSize - 1) / kBlockSize * kBlockSize;
      std::memset(buffer.buffer.get() + chunk, 0, toWrite - chunk);
    }
    err = destination.Write(buffer.buffer.get(), toWrite);
    if (err != noErr) return err;
    remaining -= chunk;
  }
  if (buffer.isBlockAligned && size % kBlockSize != 0) return destination.SetSize(size);
  return noErr;
}

OSErr CopyForks(const FSRef& newFile, const FSRef& source, CopyBufferInfo& buffer) {
  std::vector<std::string> forks;
  OSErr err = FSListForks(source, forks);
  if (err != noErr) return err;
  for (const std::string& fork : forks) {
    err = FSCreateFork(newFile, fork);
    // A fork that exists already is accepted only if the server has made the copy; otherwise it is
    // an error.
    if (err == errFSForkExists && buffer.isServerCopy) err = noErr;
    if (err != noErr) return err;
    std::uint64_t size = 0;
    err = FSGetForkSize(source, fork, &size);
    if (err != noErr) return err;
    // An empty fork is complete once it has been created.
    if (size == 0) continue;
    FSFork in, out;
    err = out.Open(newFile, fork, true);
    if (err == noErr) err = in.Open(source, fork, false);
    if (err == noErr) err = CopyForkData(out, in, buffer, size);
    const OSErr closeErr = out.Close();
    in.Close();
    // The result of closing the written fork counts too, but an earlier error takes precedence.
    if (err == noErr) err = closeErr;
    if (err != noErr) return err;
  }
  return noErr;
}

OSErr CopyFileWithForks(const FSCatalogInfo& sourceInfo, const FSRef& source, const FSRef& destinationFolder,
                        const std::string& name, CopyBufferInfo& buffer, FSRef* newFile) {
  FSRef made;
  OSErr err;
  if (sourceInfo.isSymbolicLink) {
    // An alias file: a new link with the same target, and its dates.
    char target[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t n = readlink(source.path.c_str(), target, sizeof target - 1);
    if (n <= 0) return ioErr;
    err = FSCreateSymbolicLink(destinationFolder, name, std::string(target, static_cast<std::size_t>(n)), &made);
    // The dates of a link are set without checking the result; the link counts as copied either
    // way.
    if (err == noErr) FSSetCatalogInfo(made, kFSCatInfoContentMod | kFSCatInfoAccessDate, sourceInfo);
    if (err == noErr && newFile) *newFile = made;
    return err;
  }
  FSCatalogInfo create = CreationInfo(sourceInfo);
  // The busy type marks an unfinished file. A drop box gets no finishing step, so there the file
  // carries its real type from the start.
  if (!buffer.isDropBox) SetFileType(create, kBusyFileType);
  err = FSCreateFileUnicode(destinationFolder, name, kFSCatInfoSettableInfo, &create, &made);
  if (err != noErr) return err;
  err = CopyForks(made, source, buffer);
  if (err == noErr && !buffer.isDropBox) {
    FSCatalogInfo finished = sourceInfo;
    SetFinderFlags(finished, GetFinderFlags(finished) & static_cast<std::uint16_t>(~kHasBeenInited));
    SetFileType(finished, GetFileType(sourceInfo));
    // Type, permissions, dates and lock go on in one call after the last fork is written, since
    // writing changes the dates and a lock would forbid it.
    err = FSSetCatalogInfo(made, kFSCatInfoNodeFlags | kFSCatInfoPermissions | kFSCatInfoFinderInfo | kDateBits,
                           finished);
  }
  if (err != noErr) {
    DeleteItem(made);  // no partial file is left behind
    return err;
  }
  // Set only on success. A failed file copy has been deleted by now, and an untouched newFile
  // tells the caller that there is nothing to remove.
  if (newFile) *newFile = made;
  return noErr;
}

OSErr CopyFileSystemObject(const FSRef* source, const FSRef* destinationFolder, bool replace,
                           const std::u16string* newName, FSRef* copy) {
  if (!source || !destinationFolder || source->path.empty() || destinationFolder->path.empty()) return paramErr;
  FSCatalogInfo sourceInfo;
  std::string name;
  OSErr err = FSGetCatalogInfo(*source, &sourceInfo, &name, nullptr);
  if (err != noErr) return err;
  if (newName) {
    // The limit counts UTF-16 units, not bytes of the converted name.
    if (newName->empty() || newName->size() > 255) return paramErr;
    name = Utf8Name(*newName);
    if (name.empty()) return bdNamErr;
  }

  // Volumes here report no grade, so every copy takes the default size within the limits.
  CopyBufferInfo buffer;
  buffer.size = std::clamp(kDefaultBufferSize, kMinBufferSize, kMaxBufferSize);
  buffer.buffer.reset(new (std::nothrow) char[buffer.size]);
  if (!buffer.buffer) return memFullErr;

  FSCatalogInfo destInfo;
  err = FSGetCatalogInfo(*destinationFolder, &destInfo, nullptr, nullptr);
  if (err != noErr) return err;
  if (!IsFolder(destInfo)) return errFSNotAFolder;
  // Tested once on the target folder; the answer holds for the whole tree below it.
  buffer.isDropBox = IsDropBox(*destinationFolder);
  buffer.isBlockAligned = true;  // no file-server volumes here
  buffer.isServerCopy = false;

  FSRef sourceRef = *source;
  FSRef occupant, setAside;
  bool replacing = false;
  // The occupant is renamed and not deleted, so a failed copy can put it back. Without replace, a
  // name in use is left to the create calls to report.
  if (replace && FSMakeFSRefUnicode(*destinationFolder, name, &occupant) == noErr) {
    FSCatalogInfo occupantInfo;
    // Compared before the renaming, while occupant still names the item.
    const bool isSource = FSGetCatalogInfo(occupant, &occupantInfo, nullptr, nullptr) == noErr &&
                          occupantInfo.volume == sourceInfo.volume && occupantInfo.nodeID == sourceInfo.nodeID;
    err = SetAsideOccupant(occupant, &setAside);
    if (err != noErr) return err;
    if (isSource) sourceRef = setAside;  // copying an item onto itself copies it from its new name
    replacing = true;
  }

  FSRef made;
  if (IsFolder(sourceInfo)) err = CopyFolder(sourceInfo, sourceRef, *destinationFolder, name, buffer, &made);
  else err = CopyFileWithForks(sourceInfo, sourceRef, *destinationFolder, name, buffer, &made);

  if (replacing) {
    // The partial copy holds the wanted name, so it has to go before the old item can take that
    // name back. The error returned is the one from the copy.
    if (err != noErr) {
      if (!made.path.empty()) DeleteItem(made);
      FSRenameUnicode(setAside, name, nullptr);
    } else {
      // The old item goes only after a complete copy. If this deletion fails, its error is
      // returned and copy stays unset, although the new item is in place.
      err = DeleteItem(setAside);
    }
  }
  if (err == noErr && copy) *copy = made;
  return err;
}

// Empties the folder but keeps it. The first failure ends the work, and items deleted before it
// stay deleted.
OSErr DeleteFolderContentsTree(const FSRef& folder) {
  FSIterator iterator;
  OSErr err = iterator.Open(folder);
  if (err != noErr) return err;
  std::vector<FSRef> one;
  for (;;) {
    one.clear();
    // Fetching one item at a time means the iterator is asked again only after the previous item
    // is gone, so no reference outlives a deletion.
    err = iterator.GetItems(1, one);
    if (err == errFSNoMoreItems) return noErr;
    if (err != noErr) return err;
    err = DeleteItem(one.front());
    if (err != noErr) return err;
  }
}

OSErr DeleteFolderTree(const FSRef& folder) {
  FSCatalogInfo info;
  const OSErr err = FSGetCatalogInfo(folder, &info, nullptr, nullptr);
  // A missing item and one that is not a folder give the same code, dirNFErr, and a plain file is
  // not deleted here.
  if (err != noErr) return err == fnfErr ? dirNFErr : err;
  if (!IsFolder(info)) return dirNFErr;
  return DeleteItem(folder);
}
