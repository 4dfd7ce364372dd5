// An owning list of paths in insertion order (folder listings, dropped files).
#pragma once

#include <vector>

class CDW_FilePath;

class FilePathList {
 public:
  FilePathList() = default;
  ~FilePathList();
  FilePathList(const FilePathList&) = delete;
  FilePathList& operator=(const FilePathList&) = delete;

  int GetCount() const { return static_cast<int>(items.size()); }

  std::vector<CDW_FilePath*> items;  // owned
};

// Appends a new path holding a copy of the path text only.
void AddToFilePathList(FilePathList& list, const CDW_FilePath& path);
// Appends a deep copy unless a path naming the same item (IsSame) is there; false when it was.
bool AddUniqueToFilePathList(FilePathList& list, const CDW_FilePath& path);
// The path at the index; null when the index is negative or past the end.
CDW_FilePath* GetFilePathListItem(const FilePathList& list, int index);
// By item name, ignoring ASCII case, ascending.
void SortFilePathList(FilePathList& list);
// Deletes every path; Clear keeps the storage, Free releases it.
void ClearFilePathList(FilePathList& list);
void FreeFilePathList(FilePathList& list);
