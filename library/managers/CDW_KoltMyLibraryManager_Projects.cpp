/*
 * Builds the project tree and fills it with entries for .vrun3 and .vrun4 files. OpenLibrary binds
 * the catalogues first and then calls Reload, which attaches the four folders, loads the two that
 * have disk folders and fills the borrowed lists at the end. CreateFileEntry records each accepted
 * project in the files catalogue.
 */
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"

#include <strings.h>

#include <memory>

#include "framework/TDW_AppData.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/managers/CDW_KoltLibraryFolders.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"

namespace {

// Upper and lower case are equal here: "Plan.VRUN4" passes, "plan.vrun" does not.
bool ProjectsIsProjectFile(const CDW_FilePath& path) {
  const std::string extension = GetKoltLibraryExtension(path);
  return strcasecmp(extension.c_str(), "vrun3") == 0 || strcasecmp(extension.c_str(), "vrun4") == 0;
}

}  // namespace

CDW_KoltMyLibraryManager_Projects::CDW_KoltMyLibraryManager_Projects(CDW_KoltLibraryWindowOwner* owner,
                                                                     TDW_KoltCatalogueSet* catalogues)
    : CDW_KoltMyLibraryManager(owner, catalogues), favoritesCatalogue_("Projects"), recentCatalogue_("Projects") {}

// Nothing to delete by hand: the folder pointers are borrowed from the tree, and there is no
// separate test folder.
CDW_KoltMyLibraryManager_Projects::~CDW_KoltMyLibraryManager_Projects() = default;

bool CDW_KoltMyLibraryManager_Projects::OpenLibrary() {
  OpenCatalogues(kKoltLibraryProjects, favoritesCatalogue_, recentCatalogue_);
  return Reload();
}

void CDW_KoltMyLibraryManager_Projects::ForgetFolders() {
  favorites_ = myProjects_ = downloads_ = recentDownloads_ = nullptr;
}

bool CDW_KoltMyLibraryManager_Projects::Reload() {
  OpenIfAsked();
  // Clears the old tree before its pointers are overwritten below.
  ClearTree();
  CDW_KoltFileEntry* root = GetRoot();
  favorites_ = new CDW_KoltFileEntryFolderFavorites();
  root->AddChild(favorites_, 0);
  myProjects_ = new CDW_KoltFileEntryFolderMyLibrary();
  CDW_FilePath folder;
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderMyProjects, folder)) myProjects_->SetFromPath(folder, 255);
  root->AddChild(myProjects_, 0);
  downloads_ = new CDW_KoltFileEntryFolderDownloads("My Downloads");
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderProjectDownloads, folder)) downloads_->SetFromPath(folder, 255);
  root->AddChild(downloads_, 0);
  recentDownloads_ = new CDW_KoltFileEntryFolderRecentDownloads();
  root->AddChild(recentDownloads_, 0);
  // The files are loaded once all four folders hang below the root, and the lists follow because
  // they borrow entries.
  LoadFolder(myProjects_->GetPath(), myProjects_);
  LoadFolder(downloads_->GetPath(), downloads_);
  LoadFavorites();
  LoadRecentDownloads();
  return true;
}

bool CDW_KoltMyLibraryManager_Projects::LoadFolder(const CDW_FilePath& path, CDW_KoltFileEntry* folder) {
  OpenIfAsked();
  return LoadFolderTree(path, folder);
}

bool CDW_KoltMyLibraryManager_Projects::ScanFolder(const CDW_FilePath& path, bool recursive) {
  OpenIfAsked();
  return ScanFolderRows(path, recursive);
}

// Flags and moved-to path are ignored; a project never takes another entry's place, so the
// caller's path is not written.
CDW_KoltFileEntry* CDW_KoltMyLibraryManager_Projects::CreateFileEntry(const CDW_FilePath& path, std::int32_t,
                                                                      CDW_FilePath*) {
  OpenIfAsked();
  // The name alone is not enough: a folder called "old.vrun4" is refused by the item kind.
  if (!ProjectsIsProjectFile(path) || GetKoltLibraryItemKind(path) != kKoltItemFile) return nullptr;
  auto* entry = new CDW_KoltFileEntryVrun();
  // A project without notes keeps its file name as title.
  entry->SetFromPath(path, CDW_KoltFileEntryVrun::kReadNotes);
  if (GetFileCatalogue()) GetFileCatalogue()->AddEntry(entry, 0);
  return entry;
}

bool CDW_KoltMyLibraryManager_Projects::RemoveFile(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  // The shared helper gets both list catalogues, so a removed project does not linger as a
  // favourite or recent download.
  return RemoveFileRows(entry, favoritesCatalogue_, recentCatalogue_);
}

bool CDW_KoltMyLibraryManager_Projects::LoadFavorites() {
  OpenIfAsked();
  return RefillBorrowedFolder(favorites_, favoritesCatalogue_);
}

bool CDW_KoltMyLibraryManager_Projects::LoadRecentDownloads() {
  OpenIfAsked();
  return RefillBorrowedFolder(recentDownloads_, recentCatalogue_);
}
