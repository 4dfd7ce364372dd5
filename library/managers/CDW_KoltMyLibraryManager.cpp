/*
 * Runs the entry tree of one library against its file catalogue, with an open that can be put off
 * until first use. Methods that need the contents call OpenIfAsked, which makes a pending Open;
 * that calls the virtual OpenLibrary, where a library can bind its catalogue and build its tree.
 * Disk scans go through the virtual CreateFileEntry, which decides the files a library takes.
 * Search results only borrow entries from the tree under root_, so they are emptied or deleted
 * before those entries go.
 */
#include "library/managers/CDW_KoltMyLibraryManager.h"

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltLibraryFolders.h"
#include "library/ui/CDW_KoltLibraryWindowOwner.h"

CDW_KoltMyLibraryManager::CDW_KoltMyLibraryManager(CDW_KoltLibraryWindowOwner* owner,
                                                   TDW_KoltCatalogueSet* catalogues)
    : owner_(owner), root_(std::make_unique<CDW_KoltFileEntryRoot>("")), catalogues_(catalogues) {
  shownRoot_ = root_.get();
}

CDW_KoltMyLibraryManager::~CDW_KoltMyLibraryManager() {
  // The results folder only borrows its entries: delete it (it unlists them) before the tree.
  delete searchResults_;
  searchResults_ = nullptr;
  root_.reset();
}

bool CDW_KoltMyLibraryManager::Open() {
  // The flag must drop before OpenLibrary runs: building the tree uses getters such as GetRoot,
  // which call OpenIfAsked and would otherwise enter Open again without end.
  openAsked_ = false;
  opened_ = true;
  return OpenLibrary();
}

bool CDW_KoltMyLibraryManager::OpenLibrary() { return true; }

bool CDW_KoltMyLibraryManager::OpenIfAsked() const {
  if (!openAsked_) return false;
  // The readers are const; the open they make is the one the owner asked for.
  const_cast<CDW_KoltMyLibraryManager*>(this)->Open();
  return true;
}

bool CDW_KoltMyLibraryManager::ScanUserFolders() {
  OpenIfAsked();
  return true;
}

bool CDW_KoltMyLibraryManager::ScanFolder(const CDW_FilePath&, bool) {
  OpenIfAsked();
  return true;
}

CDW_KoltFileEntry* CDW_KoltMyLibraryManager::CreateFileEntry(const CDW_FilePath&, std::int32_t, CDW_FilePath*) {
  return nullptr;
}

bool CDW_KoltMyLibraryManager::RemoveFile(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  return fileCatalogue_ && entry && fileCatalogue_->DeleteEntry(entry);
}

bool CDW_KoltMyLibraryManager::CollectStoreIds(std::vector<std::uint32_t>& ids) {
  OpenIfAsked();
  // Designs are the default, so the project library asks for design ids too.
  std::uint32_t mask = kKoltCatalogueTypeDesign;
  switch (GetLibraryKind()) {
    case kKoltLibraryFonts: mask = kKoltCatalogueTypeFont; break;
    case kKoltLibraryPatterns: mask = kKoltCatalogueTypePattern; break;
    case kKoltLibraryMats: mask = kKoltCatalogueTypeMat; break;
    default: break;
  }
  return fileCatalogue_ && fileCatalogue_->CollectStoreIds(ids, mask);
}

bool CDW_KoltMyLibraryManager::UpdateCatalogEntry(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  return fileCatalogue_ && entry && fileCatalogue_->UpdateEntry(entry);
}

// The old results go even when no new ones can be made, so a folder returned earlier is invalid
// after each call, including one that returns null.
CDW_KoltFileEntryFolder* CDW_KoltMyLibraryManager::Search(const char* text) {
  OpenIfAsked();
  // The previous results only borrowed their entries: freeing the folder unlists them.
  delete searchResults_;
  searchResults_ = nullptr;
  if (!fileCatalogue_) return nullptr;
  searchResults_ = fileCatalogue_->Search(text, root_.get(), this);
  return searchResults_;
}

const TDW_DigiKeyStore* CDW_KoltMyLibraryManager::GetReadingContext() const {
  return owner_ ? owner_->GetDigiKeyStore() : nullptr;
}

// Leaves fileCatalogue_ null when there is no set or the set has no such catalogue; the methods
// that use it test for that.
bool CDW_KoltMyLibraryManager::BindFileCatalogue(int libraryKind) {
  fileCatalogue_ = catalogues_ ? catalogues_->Get(libraryKind) : nullptr;
  if (!fileCatalogue_) return false;
  fileCatalogue_->OpenWhenUsed();
  return true;
}

void CDW_KoltMyLibraryManager::OpenCatalogues(int libraryKind, TDW_KoltCatalogue& favorites,
                                              TDW_KoltCatalogue& recent) {
  BindFileCatalogue(libraryKind);
  favorites.OpenWhenUsed();
  recent.OpenWhenUsed();
}

// Favourites and recent downloads lose their rows even when no file catalogue is bound; the result
// is then false although those rows were handled.
bool CDW_KoltMyLibraryManager::RemoveFileRows(CDW_KoltFileEntry* entry, TDW_KoltCatalogue& favorites,
                                              TDW_KoltCatalogue& recent) {
  OpenIfAsked();
  if (!entry) return false;
  favorites.DeleteEntry(entry);
  recent.DeleteEntry(entry);
  return fileCatalogue_ && fileCatalogue_->DeleteEntry(entry);
}

bool CDW_KoltMyLibraryManager::LoadFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder) {
  OpenIfAsked();
  if (!folder || !path.IsFolder()) return false;
  std::vector<TDW_KoltLibraryItem> items;
  ListKoltLibraryFolder(path, items);
  // The batch lasts until this call returns. Each sub-folder's call makes its own batch on the
  // same catalogue, nested inside this one.
  TDW_KoltCatalogueBatch batch(fileCatalogue_);
  for (TDW_KoltLibraryItem& listed : items) {
    if (listed.kind == kKoltItemLink || listed.kind == kKoltItemMissing) continue;
    if (listed.kind == kKoltItemFolder) {
      auto* child = new CDW_KoltFileEntryFolder();
      child->SetFromPath(listed.path, 255);
      folder->AddChild(child, 0);
      LoadFolderTree(listed.path, child);
      continue;
    }
    // CreateFileEntry also records catalogue rows in libraries that override it so; null means the
    // file isn't taken, and it is skipped. The base version takes none.
    if (CDW_KoltFileEntry* entry = CreateFileEntry(listed.path, 0)) folder->AddChild(entry, 0);
  }
  return true;
}

// Calls CreateFileEntry just for the rows it writes and deletes the entry at once, so the tree
// doesn't change. Without `recursive`, sub-folders are skipped.
bool CDW_KoltMyLibraryManager::ScanFolderRows(const CDW_FilePath& path, bool recursive) {
  OpenIfAsked();
  if (!path.IsFolder()) return false;
  std::vector<TDW_KoltLibraryItem> items;
  ListKoltLibraryFolder(path, items);
  TDW_KoltCatalogueBatch batch(fileCatalogue_);
  for (TDW_KoltLibraryItem& listed : items) {
    // Links are not followed: one pointing above would never end.
    if (listed.kind != kKoltItemFile) {
      if (recursive && listed.kind == kKoltItemFolder) ScanFolderRows(listed.path, true);
      continue;
    }
    // Only the catalogue rows are wanted.
    delete CreateFileEntry(listed.path, 0);
  }
  return true;
}

// The results are emptied first because they point at entries the root is about to delete. The
// results folder itself stays, so a view that shows it keeps a valid, empty folder.
void CDW_KoltMyLibraryManager::DeleteRootChildren() {
  if (searchResults_) searchResults_->ClearChildren(kKoltClearFiles);
  root_->ClearChildren(kKoltClearAll);
}

bool CDW_KoltMyLibraryManager::ClearTree() {
  // Returns before touching anything, and without triggering the pending open, which would build a
  // tree just to delete it.
  if (openAsked_) return true;
  DeleteRootChildren();
  // Runs after the deletion so that a subclass can reset folder pointers that now dangle.
  ForgetFolders();
  return true;
}

// The entries come from the library's own tree and are added as borrowed, so clearing this folder
// later leaves them to their owner. Whatever the catalogue delivered is added even when it reports
// false.
bool CDW_KoltMyLibraryManager::RefillBorrowedFolder(CDW_KoltFileEntry* folder, const TDW_KoltCatalogue& catalogue) {
  OpenIfAsked();
  if (!folder) return false;
  folder->ClearChildren(kKoltClearFiles);
  std::vector<CDW_KoltFileEntry*> entries;
  const bool listed = catalogue.ListRowEntries(root_.get(), this, entries);
  for (CDW_KoltFileEntry* entry : entries) folder->AddChild(entry, kKoltChildBorrowed);
  return listed;
}
