/*
 * Fills, searches, sorts and empties a list that owns heap copies of paths. Both add functions
 * allocate, and clearing, which the destructor also runs, deletes the paths. Pointers handed out
 * by GetFilePathListItem are borrowed and dangle after that.
 */
#include "base/FilePathList.h"

#include <algorithm>

#include "base/CDW_FilePath.h"

FilePathList::~FilePathList() { ClearFilePathList(*this); }

void AddToFilePathList(FilePathList& list, const CDW_FilePath& path) {
  list.items.push_back(new CDW_FilePath(path.GetPosixText().c_str()));
}

bool AddUniqueToFilePathList(FilePathList& list, const CDW_FilePath& path) {
  for (const CDW_FilePath* item : list.items)
    if (item->IsSame(path)) return false;
  list.items.push_back(new CDW_FilePath(path));
  return true;
}

CDW_FilePath* GetFilePathListItem(const FilePathList& list, int index) {
  if (index < 0 || index >= list.GetCount()) return nullptr;
  return list.items[static_cast<std::size_t>(index)];
}

void SortFilePathList(FilePathList& list) {
  auto lower = [](std::string s) {
    // Bytes outside A to Z stay untouched, so UTF-8 sequences survive.
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  // The names are looked up once: each may ask the file system.
  std::vector<std::pair<std::string, CDW_FilePath*>> keyed;
  keyed.reserve(list.items.size());
  for (CDW_FilePath* item : list.items) keyed.emplace_back(lower(item->GetFileNameText(false)), item);
  // Only the lowered names are compared, so names differing just in case end up in unspecified
  // order. The path objects stay put; only their pointers move.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) list.items[i] = keyed[i].second;
}

void ClearFilePathList(FilePathList& list) {
  for (CDW_FilePath* item : list.items) delete item;
  list.items.clear();
}

void FreeFilePathList(FilePathList& list) {
  ClearFilePathList(list);
  list.items.shrink_to_fit();
}
