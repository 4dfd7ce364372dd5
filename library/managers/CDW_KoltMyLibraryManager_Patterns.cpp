/*
 * Builds the pattern tree and fills it with entries for .koltpat files. OpenLibrary binds the
 * catalogues and calls Reload, which clears the tree, creates each folder, scans the three disk
 * folders and finally fills the two borrowed lists. The folder pointers belong to the tree, except
 * test_, which this class deletes itself.
 */
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"

#include <strings.h>

#include <memory>

#include "framework/TDW_AppData.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/managers/CDW_KoltLibraryFolders.h"

CDW_KoltMyLibraryManager_Patterns::CDW_KoltMyLibraryManager_Patterns(CDW_KoltLibraryWindowOwner* owner,
                                                                     TDW_KoltCatalogueSet* catalogues)
    : CDW_KoltMyLibraryManager(owner, catalogues), favoritesCatalogue_("Patterns"), recentCatalogue_("Patterns") {}

CDW_KoltMyLibraryManager_Patterns::~CDW_KoltMyLibraryManager_Patterns() {
  delete test_;
  test_ = nullptr;
}

bool CDW_KoltMyLibraryManager_Patterns::OpenLibrary() {
  // Digital patterns are recorded in the design library's catalogue, which the pattern views share.
  OpenCatalogues(kKoltLibraryDesigns, favoritesCatalogue_, recentCatalogue_);
  return Reload();
}

// The pointers are only dropped, not deleted. test_ is missing here because clearing the tree does
// not touch it.
void CDW_KoltMyLibraryManager_Patterns::ForgetFolders() {
  favorites_ = productLibrary_ = myPatterns_ = downloads_ = recentDownloads_ = nullptr;
}

bool CDW_KoltMyLibraryManager_Patterns::Reload() {
  OpenIfAsked();
  // Must come before the assignments below, which overwrite the folder pointers without deleting
  // anything.
  ClearTree();
  CDW_KoltFileEntry* root = GetRoot();
  CDW_FilePath folder;
  favorites_ = new CDW_KoltFileEntryFolderFavorites();
  root->AddChild(favorites_, 0);
  productLibrary_ = new CDW_KoltFileEntryFolderKoltLibrary();
  // The variable is reused for all three lookups, but it is read only after a successful one, so a
  // failed lookup cannot pass on the previous folder's path.
  if (GetSharedLibraryFolder("Patterns", folder)) productLibrary_->SetFromPath(folder, 255);
  root->AddChild(productLibrary_, 0);
  ScanFolder(productLibrary_->GetPath(), productLibrary_);
  myPatterns_ = new CDW_KoltFileEntryFolderMyPatterns();
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderMyPatterns, folder)) myPatterns_->SetFromPath(folder, 255);
  root->AddChild(myPatterns_, 0);
  ScanFolder(myPatterns_->GetPath(), myPatterns_);
  downloads_ = new CDW_KoltFileEntryFolderDownloads("My Downloads");
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderPatternDownloads, folder)) downloads_->SetFromPath(folder, 255);
  root->AddChild(downloads_, 0);
  ScanFolder(downloads_->GetPath(), downloads_);
  recentDownloads_ = new CDW_KoltFileEntryFolderRecentDownloads();
  root->AddChild(recentDownloads_, 0);
  // Last, because Favorites and Recent Downloads borrow entries that the scans above have created.
  LoadFavorites();
  LoadRecentDownloads();
  return true;
}

// The second argument picks the overload: an entry pointer builds entries below that folder, while
// a bool selects the inherited ScanFolder.
bool CDW_KoltMyLibraryManager_Patterns::ScanFolder(const CDW_FilePath& path, CDW_KoltFileEntry* folder) {
  OpenIfAsked();
  return LoadFolderTree(path, folder);
}

bool CDW_KoltMyLibraryManager_Patterns::LoadTestFolder() {
  OpenIfAsked();
  // Frees the folder of an earlier call, so pointers taken from GetTestFolder before are no longer
  // valid.
  delete test_;
  test_ = new CDW_KoltFileEntryFolderTest();
  CDW_FilePath folder;
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderTest, folder)) test_->SetFromPath(folder, 255);
  return ScanFolder(test_->GetPath(), test_);
}

// The flags and the moved-to path are ignored: a pattern never replaces another entry here, so the
// caller's path stays untouched.
CDW_KoltFileEntry* CDW_KoltMyLibraryManager_Patterns::CreateFileEntry(const CDW_FilePath& path, std::int32_t,
                                                                      CDW_FilePath*) {
  OpenIfAsked();
  if (GetKoltLibraryExtension(path) != "koltpat") return nullptr;
  auto entry = std::make_unique<CDW_KoltFileEntryKoltPattern>();
  // A file that cannot be read is never recorded; the unique_ptr frees the entry on this way out.
  if (!entry->ReadDigital(path, 1, GetReadingContext())) return nullptr;
  if (GetFileCatalogue()) GetFileCatalogue()->AddEntry(entry.get(), 0);
  return entry.release();
}

bool CDW_KoltMyLibraryManager_Patterns::RemoveFile(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  return RemoveFileRows(entry, favoritesCatalogue_, recentCatalogue_);
}

bool CDW_KoltMyLibraryManager_Patterns::LoadFavorites() {
  OpenIfAsked();
  return RefillBorrowedFolder(favorites_, favoritesCatalogue_);
}

bool CDW_KoltMyLibraryManager_Patterns::LoadRecentDownloads() {
  OpenIfAsked();
  return RefillBorrowedFolder(recentDownloads_, recentCatalogue_);
}
