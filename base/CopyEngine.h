// Copies one file or folder tree into a folder with everything the file system keeps about each
// item (every fork, dates, permissions, Finder information), and deletes folder trees. Works on
// File Manager references and returns File Manager codes (0 for success); records nothing in
// LastFileError. Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Files.h"

// Built once per copy.
struct CopyBufferInfo {
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  bool isDropBox = false;       // the destination may be written but not read
  bool isBlockAligned = false;  // local destination: whole 512-byte blocks are written
  bool isServerCopy = false;    // both sides on one file server that copies by itself
};

struct FolderWorkItem {
  FSRef source;
  FSRef destination;
  int depth = 0;  // below the copied folder, which is depth 0
};

// First-in-first-out list of folder work items; the queue owns its nodes and their items.
class CopyQueue {
 public:
  struct Node {
    std::unique_ptr<FolderWorkItem> item;
    Node* next = nullptr;
  };

  CopyQueue() = default;
  ~CopyQueue() { Dispose(); }
  CopyQueue(const CopyQueue&) = delete;
  CopyQueue& operator=(const CopyQueue&) = delete;

  // Takes the item; paramErr for a null item or queue.
  static OSErr Append(CopyQueue* queue, std::unique_ptr<FolderWorkItem> item);
  Node* First() const { return head_; }
  static Node* Next(const Node* node) { return node ? node->next : nullptr; }
  // Moves every node of other in after the node (at the front when node is null); other is emptied.
  void SpliceAfter(Node* node, CopyQueue& other);
  void SpliceAtTail(CopyQueue& other) { SpliceAfter(tail_, other); }
  std::size_t GetCount() const { return count_; }
  void Dispose();

 private:
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::size_t count_ = 0;
};

// The copy is named newName (UTF-16, 1 to 255 units) or the source's own name. With replace an
// item of that name is replaced only once the copy succeeded; without it dupFNErr (-48).
// kErrCopyIntoItself (-1234) when the destination lies inside the copied folder, errFSNotAFolder
// (-1407) when the destination is no folder, paramErr (-50) for a missing reference.
OSErr CopyFileSystemObject(const FSRef* source, const FSRef* destinationFolder, bool replace,
                           const std::u16string* newName, FSRef* copy);
// Deletes the folder with everything inside (locked items included); dirNFErr (-120) for no folder.
OSErr DeleteFolderTree(const FSRef& folder);
OSErr DeleteFolderContentsTree(const FSRef& folder);

// The steps of a copy, for the engine and its tests.
OSErr CopyFileWithForks(const FSCatalogInfo& sourceInfo, const FSRef& source, const FSRef& destinationFolder,
                        const std::string& name, CopyBufferInfo& buffer, FSRef* newFile);
OSErr CopyForks(const FSRef& newFile, const FSRef& source, CopyBufferInfo& buffer);
OSErr CopyForkData(FSFork& destination, FSFork& source, CopyBufferInfo& buffer, std::uint64_t size);
