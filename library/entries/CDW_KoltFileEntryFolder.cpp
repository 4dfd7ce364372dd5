/*
 * Builds the folder entries of the library trees: each special folder is a base constructor call
 * with its own type and fixed text, so the classes share one set of behaviour. Borrowing folders
 * differ in how they let go of files, shortcut folders in how they take a path. ReadBundleParts is
 * the shared way to turn a bundle file into children: it checks the bundle, fills the folder from
 * the path, then makes the parts, which take over the folder's name and date.
 */
#include "library/entries/CDW_KoltFileEntryFolder.h"

#include <memory>
#include <vector>

#include "library/entries/CDW_KoltFileEntryDigital.h"
#include "online/CDW_KoltDigiFile.h"

CDW_KoltFileEntryFolder::CDW_KoltFileEntryFolder(const char* name) {
  kind_ = kKoltEntryFolder;
  if (name != nullptr) {
    name_.SetText(name);
    title_.SetText(name);
  }
}

// Delegates with null so that the first constructor sets only the kind, then stores the type and
// texts. Constructors with an optional name replace null by a text before they come here.
CDW_KoltFileEntryFolder::CDW_KoltFileEntryFolder(std::int32_t folderType, const char* fixedName)
    : CDW_KoltFileEntryFolder(nullptr) {
  folderType_ = folderType;
  name_.SetText(fixedName);
  title_.SetText(fixedName);
}

bool CDW_KoltFileEntryFolder::SetFromPath(const CDW_FilePath& path, std::int32_t /*flags*/) {
  return CDW_KoltFileEntry::SetFromPath(path, 0);
}

bool CDW_KoltFileEntryFolder::Unload() {
  // The children's answers are ignored. Borrowing folders inherit this, so unloading one also
  // unloads entries that the tree's own folders list.
  for (CDW_KoltFileEntry* file : files_) file->Unload();
  return true;
}

bool CDW_KoltFileEntryFolder::IsSpecialFolder() {
  switch (folderType_) {
    case kKoltFolderFavorites:
    case kKoltFolderSearchResults:
    case kKoltFolderRecentDownloads:
    case kKoltFolderKoltBundle:
    case kKoltFolderKoltBundleCanvas:
      return true;
    default:
      return false;
  }
}

CDW_KoltFileEntryRoot::CDW_KoltFileEntryRoot(const char* name) {
  kind_ = kKoltEntryRoot;
  name_.SetText(name);
  title_.SetText(name);
}

// The base destructor deletes only the children this folder owns; borrowed ones are unlisted.
CDW_KoltFileEntryFolderBorrowing::~CDW_KoltFileEntryFolderBorrowing() = default;

// Files are unlisted first, and only the folder flag goes on to the base. Passing the flags
// through unchanged would let the base treat borrowed files as its own.
bool CDW_KoltFileEntryFolderBorrowing::ClearChildren(std::int32_t flags) {
  if ((flags & kKoltClearFiles) != 0) UnlistFiles();
  if ((flags & kKoltClearFolders) != 0) CDW_KoltFileEntryFolder::ClearChildren(kKoltClearFolders);
  return true;
}

CDW_KoltFileEntryFolderFavorites::CDW_KoltFileEntryFolderFavorites()
    : CDW_KoltFileEntryFolderBorrowing(kKoltFolderFavorites, "Favorites") {}

CDW_KoltFileEntryFolderRecentDownloads::CDW_KoltFileEntryFolderRecentDownloads()
    : CDW_KoltFileEntryFolderBorrowing(kKoltFolderRecentDownloads, "Recent Downloads") {}

CDW_KoltFileEntryFolderSearchResults::CDW_KoltFileEntryFolderSearchResults(const char* name)
    : CDW_KoltFileEntryFolderBorrowing(kKoltFolderSearchResults, name != nullptr ? name : "Search Results") {}

CDW_KoltFileEntryFolderMyLibrary::CDW_KoltFileEntryFolderMyLibrary()
    : CDW_KoltFileEntryFolder(kKoltFolderMyLibrary, "My Library") {}

CDW_KoltFileEntryFolderKoltLibrary::CDW_KoltFileEntryFolderKoltLibrary()
    : CDW_KoltFileEntryFolder(kKoltFolderKoltLibrary, "KOLT Library") {}

CDW_KoltFileEntryFolderTest::CDW_KoltFileEntryFolderTest()
    : CDW_KoltFileEntryFolder(kKoltFolderTest, "** Testing **") {}

CDW_KoltFileEntryFolderMyPatterns::CDW_KoltFileEntryFolderMyPatterns()
    : CDW_KoltFileEntryFolder(kKoltFolderMyPatterns, "My Patterns") {}

CDW_KoltFileEntryFolderDownloads::CDW_KoltFileEntryFolderDownloads(const char* name)
    : CDW_KoltFileEntryFolder(kKoltFolderDownloads, name != nullptr ? name : "") {}

CDW_KoltFileEntryFolderSvgCuts::CDW_KoltFileEntryFolderSvgCuts()
    : CDW_KoltFileEntryFolder(kKoltFolderSvgCuts, "SVGCuts") {}

CDW_KoltFileEntryFolderShortcut::CDW_KoltFileEntryFolderShortcut()
    : CDW_KoltFileEntryFolder(kKoltFolderShortcut, "") {}

bool CDW_KoltFileEntryFolderShortcut::SetFromPath(const CDW_FilePath& path, std::int32_t flags) {
  CDW_FilePath target;
  if (!path.IsAlias()) return CDW_KoltFileEntryFolder::SetFromPath(path, flags);
  // An alias that leads to a file counts as unresolved, just like a dangling one.
  const bool resolved = path.ResolveAlias(target) && target.IsFolder();
  CDW_KoltFileEntryFolder::SetFromPath(resolved ? target : path, flags);
  // The tree shows the link under its own name; its files are those of the folder it names.
  std::string name = path.GetFileNameText(false);
  // Has to follow the base fill, which has just named the entry after the target folder.
  name_.SetText(name.c_str());
  title_.SetText(name.c_str());
  return resolved;
}

bool CDW_KoltFileEntryFolder::ReadBundleParts(const CDW_FilePath& path, std::int32_t bundleKind, std::int32_t readFlags,
                                              const TDW_DigiKeyStore* context, const TDW_BundlePartMaker& makePart) {
  CDW_KoltDigiBundle bundle;
  // Checked before the folder is touched, so a file of the wrong kind leaves the entry as it was.
  if (!bundle.ReadFile(path) || bundle.GetKind() != bundleKind) return false;
  // Sets the name and date that the loop below copies into each part.
  CDW_KoltFileEntryFolder::SetFromPath(path, 0);
  std::vector<std::unique_ptr<CDW_KoltFileEntryDigital>> parts;
  for (const TDW_DigiBundlePart& slot : bundle.GetParts()) {
    auto file = std::make_unique<CDW_KoltDigiFile>();
    // A damaged item is left out; the bundle's others still show.
    if (!file->ReadPart(path, slot.offset, slot.length, readFlags, context)) continue;
    // makePart has to return a new entry, never null: it is owned here and used at once.
    std::unique_ptr<CDW_KoltFileEntryDigital> part(makePart(slot.offset, slot.length));
    part->SetName(name_.GetText());
    part->SetDate(date_.GetText());
    // The release hands the file to the part; a refused part is destroyed at the end of this pass.
    if (!part->SetFromDigiFile(file.release(), path)) continue;
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return false;
  // Children are added only after the whole table is read, in table order. With three slots and
  // the second damaged, the folder gets parts one and three.
  for (auto& part : parts) AddChild(part.release(), 0);
  return true;
}
