/*
 * Lists disk folders, classifies their items and builds folder entries from them for the library
 * managers. ListKoltLibraryFolder reads the directory once and falls back to
 * GetKoltLibraryItemKind only where the directory record doesn't settle the kind;
 * AddKoltLibraryFolderTree then recurses over such listings. Links keep their own kind all the way
 * through, which is what keeps the recursion finite. The extension is read from the path text
 * alone, while the inside test asks the disk for real paths.
 */
#include "library/managers/CDW_KoltLibraryFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/TDW_AppData.h"
#include "library/catalogues/TDW_KoltCatalogue.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"

namespace {

// The real path of an existing item; empty when it cannot be resolved.
std::string LibraryFoldersRealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::string();
  return resolved;
}

}  // namespace

TDW_KoltLibraryItemKind GetKoltLibraryItemKind(const CDW_FilePath& item) {
  // Trailing slashes must go before lstat: with "link/" the system would follow the link and
  // report the folder behind it. A lone "/" is kept.
  std::string text = item.GetPosixText();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  struct stat info;
  if (text.empty() || lstat(text.c_str(), &info) != 0) return kKoltItemMissing;
  if (S_ISLNK(info.st_mode)) return kKoltItemLink;
  return S_ISDIR(info.st_mode) ? kKoltItemFolder : kKoltItemFile;
}

bool ListKoltLibraryFolder(const CDW_FilePath& folder, std::vector<TDW_KoltLibraryItem>& items) {
  std::string text = folder.GetPosixText();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  DIR* dir = text.empty() ? nullptr : opendir(text.c_str());
  if (!dir) return false;
  std::vector<std::pair<std::string, TDW_KoltLibraryItemKind>> found;
  while (const dirent* item = readdir(dir)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    TDW_KoltLibraryItemKind kind = kKoltItemFile;
    switch (item->d_type) {
      case DT_DIR: kind = kKoltItemFolder; break;
      case DT_LNK: kind = kKoltItemLink; break;
      case DT_REG: kind = kKoltItemFile; break;
      // Some file systems don't fill in d_type, so the kind comes from an lstat here. Sockets and
      // other special items also land here and count as files; an item deleted since the read
      // comes out as missing.
      default: kind = GetKoltLibraryItemKind(CDW_FilePath((text + "/" + item->d_name).c_str())); break;
    }
    found.emplace_back(item->d_name, kind);
  }
  closedir(dir);
  // readdir gives no fixed order. Names compare byte by byte, so "Zoo" comes before "ant". Only
  // the new items are sorted; those already in the caller's vector stay in front.
  std::sort(found.begin(), found.end());
  const std::string prefix = text == "/" ? text : text + "/";
  items.reserve(items.size() + found.size());
  for (const auto& [name, kind] : found) items.push_back({CDW_FilePath((prefix + name).c_str()), kind});
  return true;
}

std::string GetKoltLibraryExtension(const CDW_FilePath& item) {
  std::string text = item.GetPosixText();
  while (!text.empty() && text.back() == '/') text.pop_back();
  const std::size_t slash = text.rfind('/');
  const std::size_t dot = text.rfind('.');
  // A dot before the last slash belongs to a folder name: "/a.b/file" has no extension. Otherwise
  // the last dot counts, so "x.tar.GZ" gives "gz" and "name." gives an empty text.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string extension = text.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool GetSharedLibraryFolder(const char* name, CDW_FilePath& folder) {
  CDW_FilePath shared;
  if (!name || !TDW_KoltCatalogue::AppDataFolder(kAppFolderShared, shared)) return false;
  std::string text = shared.GetPosixText();
  if (text.empty()) return false;
  if (text.back() != '/') text += '/';
  folder.SetPath((text + name).c_str());
  return true;
}

bool AddKoltLibraryFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder, bool recursive) {
  if (!folder || !path.IsFolder()) return false;
  std::vector<TDW_KoltLibraryItem> items;
  ListKoltLibraryFolder(path, items);
  for (TDW_KoltLibraryItem& listed : items) {
    CDW_FilePath* item = &listed.path;
    CDW_KoltFileEntry* child = nullptr;
    const TDW_KoltLibraryItemKind kind = listed.kind;
    if (kind == kKoltItemLink) {
      CDW_FilePath target;
      // Only a link that resolves to a folder gets an entry; broken links and links to files are
      // passed over.
      if (!item->ResolveAlias(target) || !target.IsFolder()) continue;
      child = new CDW_KoltFileEntryFolderShortcut();
    } else if (kind == kKoltItemFolder) {
      child = new CDW_KoltFileEntryFolder();
    } else {
      continue;
    }
    child->SetFromPath(*item, 255);
    // The tree owns the child only once AddChild accepts it; a refused child is still owned here
    // and must be deleted.
    if (!folder->AddChild(child, 0)) {
      delete child;
      continue;
    }
    // Links are not descended: a link to a folder above would never end.
    if (recursive && child->GetFolderType() != kKoltFolderShortcut) AddKoltLibraryFolderTree(*item, child, true);
  }
  return true;
}

// Both sides must exist on disk, since realpath fails otherwise: a missing item is inside nothing,
// and a missing folder is skipped.
bool IsInsideKoltLibraryFolders(const CDW_FilePath& item, const std::vector<CDW_FilePath>& folders) {
  const std::string real = LibraryFoldersRealPath(item.GetPosixText());
  if (real.empty()) return false;
  for (const CDW_FilePath& folder : folders) {
    std::string base = LibraryFoldersRealPath(folder.GetPosixText());
    if (base.empty()) continue;
    // The closing slash makes the prefix end at a whole name: "/a/Lib/" doesn't match
    // "/a/Library/x". The folder itself doesn't count as inside, because the item's path must be
    // longer than the base.
    if (base.back() != '/') base += '/';
    if (real.size() > base.size() && real.compare(0, base.size(), base) == 0) return true;
  }
  return false;
}
