// Disk-folder operations the library managers share.
#pragma once

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"

class CDW_KoltFileEntry;

// What a listed item is, from one lstat: a file, a folder, a link (an alias), or missing.
enum TDW_KoltLibraryItemKind { kKoltItemMissing, kKoltItemFile, kKoltItemFolder, kKoltItemLink };
TDW_KoltLibraryItemKind GetKoltLibraryItemKind(const CDW_FilePath& item);
// The items of a disk folder by name, each with its kind ("." and ".." left out); false when the
// folder cannot be read. One directory read, no further look-up per item.
struct TDW_KoltLibraryItem {
  CDW_FilePath path;
  TDW_KoltLibraryItemKind kind;
};
bool ListKoltLibraryFolder(const CDW_FilePath& folder, std::vector<TDW_KoltLibraryItem>& items);
// The extension of the path's last component, lower-cased, without the dot; read from the text.
std::string GetKoltLibraryExtension(const CDW_FilePath& item);

// "Library", "Patterns" or "Mats" in the shared data folder.
bool GetSharedLibraryFolder(const char* name, CDW_FilePath& folder);
// Adds the sub-folders of a disk folder below `folder` as folder entries (links as linked-folder
// entries), in listing order; with `recursive` their own sub-folders too. Files are skipped; a
// link is never followed further. False for a missing folder.
bool AddKoltLibraryFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder, bool recursive);
// Whether the item lies inside one of the folders (links resolved on both sides).
bool IsInsideKoltLibraryFolders(const CDW_FilePath& item, const std::vector<CDW_FilePath>& folders);
