// Folder entries of the library trees: the plain folder made from a disk folder, the root and the
// fixed special folders the managers put at the top of their trees. All are entry kind 2 except
// the root (kind 1); they differ in folder type, fixed name and whether they own their files.
// Favorites, Recent Downloads and search results list borrowed entries: emptying or destroying
// them never deletes an entry (the tree's own folders do). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltFileEntryDigital;

class CDW_KoltFileEntryFolder : public CDW_KoltFileEntry {
 public:
  // Kind 2, type 0; name and title := name when one is given.
  explicit CDW_KoltFileEntryFolder(const char* name = nullptr);

  // The base behaviour; the flags are ignored.
  bool SetFromPath(const CDW_FilePath& path, std::int32_t flags) override;
  // Unloads every file child (not the folder children); true.
  bool Unload() override;
  // True for folder types 4, 5, 8, 12 and 19.
  bool IsSpecialFolder() override;

 protected:
  // The special folders' construction: empty name, kind 2, the type, then name and title := text.
  CDW_KoltFileEntryFolder(std::int32_t folderType, const char* fixedName);
  // Fills the folder from a digital bundle file of that kind: one part per item that reads (the
  // folder owns them), made by makePart for the item's offset and length, with the bundle's name
  // and date; damaged items are left out. False, with nothing added, when the file is no such
  // bundle or no item reads.
  using TDW_BundlePartMaker = std::function<CDW_KoltFileEntryDigital*(std::uint32_t offset, std::uint32_t length)>;
  bool ReadBundleParts(const CDW_FilePath& path, std::int32_t bundleKind, std::int32_t readFlags,
                       const TDW_DigiKeyStore* context, const TDW_BundlePartMaker& makePart);
};

// The root of a library tree (kind 1), constructed with a name.
class CDW_KoltFileEntryRoot : public CDW_KoltFileEntry {
 public:
  explicit CDW_KoltFileEntryRoot(const char* name);
};

// A folder whose files are borrowed: ClearChildren(kKoltClearFiles) only unlists the files; folder
// children are owned as usual. Destroying it deletes only what it owns.
class CDW_KoltFileEntryFolderBorrowing : public CDW_KoltFileEntryFolder {
 public:
  ~CDW_KoltFileEntryFolderBorrowing() override;
  bool ClearChildren(std::int32_t flags) override;

 protected:
  using CDW_KoltFileEntryFolder::CDW_KoltFileEntryFolder;
};

// "Favorites", type 4, borrowed files.
class CDW_KoltFileEntryFolderFavorites : public CDW_KoltFileEntryFolderBorrowing {
 public:
  CDW_KoltFileEntryFolderFavorites();
};

// "Recent Downloads", type 8, borrowed files.
class CDW_KoltFileEntryFolderRecentDownloads : public CDW_KoltFileEntryFolderBorrowing {
 public:
  CDW_KoltFileEntryFolderRecentDownloads();
};

// The results of a catalogue search, type 5 ("Search Results" unless named), borrowed files. Its
// maker owns it and deletes it when the next search replaces it; the entries stay in the tree.
class CDW_KoltFileEntryFolderSearchResults : public CDW_KoltFileEntryFolderBorrowing {
 public:
  explicit CDW_KoltFileEntryFolderSearchResults(const char* name = nullptr);
};

// "My Library", type 2.
class CDW_KoltFileEntryFolderMyLibrary : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderMyLibrary();
};

// The product library "KOLT Library", type 1.
class CDW_KoltFileEntryFolderKoltLibrary : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderKoltLibrary();
};

// "** Testing **", type 10.
class CDW_KoltFileEntryFolderTest : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderTest();
};

// "My Patterns", type 15.
class CDW_KoltFileEntryFolderMyPatterns : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderMyPatterns();
};

// The downloads folder, type 6, constructed with its name. Folders added below it become type 7.
class CDW_KoltFileEntryFolderDownloads : public CDW_KoltFileEntryFolder {
 public:
  explicit CDW_KoltFileEntryFolderDownloads(const char* name);
};

// A folder of an outside design site, type 9: "SVGCuts" until SetFromPath names it after its disk
// folder.
class CDW_KoltFileEntryFolderSvgCuts : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderSvgCuts();
};

// A linked folder, type 11, made for an alias (a symbolic link on this system). SetFromPath
// follows the alias: the entry takes the name of the alias and the path of the folder it names.
// A dangling alias keeps the alias's own path and answers false.
class CDW_KoltFileEntryFolderShortcut : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderShortcut();
  bool SetFromPath(const CDW_FilePath& path, std::int32_t flags) override;
};
