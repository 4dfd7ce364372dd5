/*
 * Builds the design tree from disk folders, turns .kolt, .svg and .svgz files into entries, and
 * keeps the files catalogue, the favourites and the recent downloads in step with the tree.
 * OpenLibrary binds the catalogues before BuildTree runs, because a file that becomes an entry is
 * recorded as well. LoadFolderFiles lists one folder and hands its files to CreateFileEntry, which
 * may swap out an older design with the same store id through ReplaceStoreEntry. Apart from test_,
 * the folder pointers are borrowed from the tree and also tell BuildTree what already exists, so
 * they must be null once the tree is cleared.
 */
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "framework/StartupLog.h"
#include "framework/TDW_AppData.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/managers/CDW_KoltLibraryFolders.h"

namespace {

// One "ls -al" style line of a directory item.
std::string MyLibraryListingLine(const std::string& folder, const char* name) {
  struct stat info;
  const std::string path = folder + "/" + name;
  // lstat describes a link itself, so a link with a missing target is still listed. An item that
  // cannot be examined gives an empty string and so drops out of the listing.
  if (lstat(path.c_str(), &info) != 0) return std::string();
  char mode[11] = "----------";
  if (S_ISDIR(info.st_mode)) mode[0] = 'd';
  else if (S_ISLNK(info.st_mode)) mode[0] = 'l';
  // The order matches the letters of "rwxrwxrwx", so bit i fills mode[1 + i]: a directory with
  // mode 0755 reads "drwxr-xr-x".
  const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  for (int i = 0; i < 9; ++i)
    if (info.st_mode & bits[i]) mode[1 + i] = "rwxrwxrwx"[i];
  // An id without an account or group name is printed as its number.
  const passwd* user = getpwuid(info.st_uid);
  const group* grp = getgrgid(info.st_gid);
  const std::string owner = user ? user->pw_name : std::to_string(info.st_uid);
  const std::string groupName = grp ? grp->gr_name : std::to_string(info.st_gid);
  char date[32] = "";
  std::tm local{};
  const std::time_t when = info.st_mtime;
  if (localtime_r(&when, &local)) std::strftime(date, sizeof date, "%b %e %H:%M", &local);
  char line[512];
  std::snprintf(line, sizeof line, "%s %3lu %s %s %8lld %s ", mode, static_cast<unsigned long>(info.st_nlink),
                owner.c_str(), groupName.c_str(), static_cast<long long>(info.st_size), date);
  // The name is appended outside the fixed buffer, so a long one is not cut off.
  std::string text = std::string(line) + name;
  if (S_ISLNK(info.st_mode)) {
    char target[4096];
    // readlink writes no terminating zero, so the target is built from the returned length.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0) text += " -> " + std::string(target, static_cast<std::size_t>(length));
  }
  return text + "\n";
}

// Whether a bundle folder carries exactly that title; a bundle takes its file's name as title, so
// the file's ".kolt" extension is not part of the comparison.
bool IsMyLibraryBundleTitled(const CDW_KoltFileEntry* bundle, const char* name) {
  std::string title = bundle->GetTitle().c_str();
  if (title == name) return true;
  // Only the extension is compared without regard to case. For "Basic Shapes.KOLT" the dot is at
  // 12 and the first 12 characters must equal the name exactly; "Basic Shapes.v2" does not match.
  const std::size_t dot = title.rfind('.');
  return dot != std::string::npos && strcasecmp(title.c_str() + dot, ".kolt") == 0 && title.substr(0, dot) == name;
}

}  // namespace

CDW_KoltMyLibraryManager_MyLibrary::CDW_KoltMyLibraryManager_MyLibrary(CDW_KoltLibraryWindowOwner* owner,
                                                                       TDW_KoltCatalogueSet* catalogues)
    : CDW_KoltMyLibraryManager(owner, catalogues), favoritesCatalogue_("Library"), recentCatalogue_("Library") {}

// The test folder never joins the root, so deleting the tree would not reach it.
CDW_KoltMyLibraryManager_MyLibrary::~CDW_KoltMyLibraryManager_MyLibrary() {
  delete test_;
  test_ = nullptr;
}

bool CDW_KoltMyLibraryManager_MyLibrary::OpenLibrary() {
  OpenCatalogues(kKoltLibraryDesigns, favoritesCatalogue_, recentCatalogue_);
  // With this flag alone only the product library gets its files. My Library, the site folders and
  // My Downloads get sub-folder entries, and Favorites and Recent Downloads start empty.
  BuildTree(kBuildProductLibrary);
  return true;
}

// Deletes nothing, as the tree owns these folders. test_ is left out because it lives outside the
// tree and stays valid when the tree goes.
void CDW_KoltMyLibraryManager_MyLibrary::ForgetFolders() {
  basicShapes_ = favorites_ = productLibrary_ = myLibrary_ = nullptr;
  siteA_ = siteB_ = downloads_ = recentDownloads_ = nullptr;
}

// Creates only the folders whose pointer is null, so it can also restore the two that
// DropDownloadFolders removed. A flag acts only on a folder created in the same call:
// kBuildDownloadFiles does nothing while My Downloads exists.
bool CDW_KoltMyLibraryManager_MyLibrary::BuildTree(std::uint32_t flags) {
  OpenIfAsked();
  CDW_KoltFileEntry* root = GetRoot();
  basicShapes_ = nullptr;
  bool newFavorites = false;
  bool newRecent = false;
  if (!favorites_) {
    favorites_ = new CDW_KoltFileEntryFolderFavorites();
    root->AddChild(favorites_, 0);
    newFavorites = true;
  }
  if (!productLibrary_) {
    productLibrary_ = new CDW_KoltFileEntryFolderKoltLibrary();
    CDW_FilePath folder;
    // When the shared folder cannot be found, the entry still goes into the tree, just without a
    // path set here.
    if (GetSharedLibraryFolder("Library", folder)) productLibrary_->SetFromPath(folder, 255);
    root->AddChild(productLibrary_, 0);
    if (flags & kBuildProductLibrary) LoadProductLibrary();
  }
  if (!myLibrary_) {
    myLibrary_ = new CDW_KoltFileEntryFolderMyLibrary();
    CDW_FilePath folder;
    if (TDW_KoltCatalogue::AppDataFolder(kAppFolderMyDesigns, folder)) myLibrary_->SetFromPath(folder, 255);
    root->AddChild(myLibrary_, 0);
    // LoadFolderFiles skips sub-folders and AddFolderTree skips files, so the flag chooses between
    // the top-level files and the folder structure; one call never gives both.
    if (flags & kBuildMyLibraryFiles) {
      StartupLogLine("Load My Lib");
      LoadFolderFiles(myLibrary_->GetPath(), myLibrary_, nullptr, nullptr);
      StartupLogLine("Load Lib done");
    } else {
      AddFolderTree(myLibrary_->GetPath(), myLibrary_, true);
    }
  }
  // Pointers to the members let one loop fill both site folders and skip one that is already
  // built.
  CDW_KoltFileEntry** sites[2] = {&siteA_, &siteB_};
  const int siteFolders[2] = {kAppFolderSiteDownloadsA, kAppFolderSiteDownloadsB};
  for (int i = 0; i < 2; ++i) {
    if (*sites[i]) continue;
    CDW_KoltFileEntry* site = new CDW_KoltFileEntryFolderSvgCuts();
    CDW_FilePath folder;
    if (TDW_KoltCatalogue::AppDataFolder(siteFolders[i], folder)) site->SetFromPath(folder, 255);
    if (flags & kBuildSiteFiles)
      LoadFolderFiles(site->GetPath(), site, nullptr, nullptr);
    else
      AddFolderTree(site->GetPath(), site, true);
    root->AddChild(site, 0);
    *sites[i] = site;
  }
  if (!downloads_) {
    downloads_ = new CDW_KoltFileEntryFolderDownloads("My Downloads");
    CDW_FilePath folder;
    if (TDW_KoltCatalogue::AppDataFolder(kAppFolderDesignDownloads, folder)) downloads_->SetFromPath(folder, 255);
    root->AddChild(downloads_, 0);
    if (flags & kBuildDownloadFiles) {
      StartupLogLine("Load KOLT Download");
      LoadFolderFiles(downloads_->GetPath(), downloads_, nullptr, nullptr);
      StartupLogLine("Load done");
    } else {
      AddFolderTree(downloads_->GetPath(), downloads_, true);
    }
  }
  if (!recentDownloads_) {
    recentDownloads_ = new CDW_KoltFileEntryFolderRecentDownloads();
    root->AddChild(recentDownloads_, 0);
    newRecent = true;
  }
  // The two lists borrow their entries, so they are filled after the folders that hold files. A
  // list that existed before this call is not refilled; LoadFavorites and LoadRecentDownloads do
  // that.
  if ((flags & kBuildFavorites) && newFavorites) LoadFavorites();
  if ((flags & kBuildRecentDownloads) && newRecent) LoadRecentDownloads();
  return true;
}

// The tree must be cleared first, since BuildTree would keep every folder whose pointer is still
// set. Favorites and Recent Downloads come back empty until their Load methods are called.
bool CDW_KoltMyLibraryManager_MyLibrary::Reload() {
  OpenIfAsked();
  ClearTree();
  return BuildTree(kBuildProductLibrary);
}

bool CDW_KoltMyLibraryManager_MyLibrary::DropDownloadFolders() {
  OpenIfAsked();
  // Looping over the addresses of the members lets each pointer be nulled after its delete, which
  // is what makes a later BuildTree create the folder again.
  for (CDW_KoltFileEntry** folder : {&downloads_, &recentDownloads_}) {
    if (!*folder) continue;
    // Detached before the delete, so the root is not left with a pointer to a deleted child.
    GetRoot()->RemoveChild(*folder, 0);
    delete *folder;
    *folder = nullptr;
  }
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::BuildTestFolder() {
  OpenIfAsked();
  // A pointer obtained earlier from GetTestFolder is dead after this.
  delete test_;
  test_ = new CDW_KoltFileEntryFolderTest();
  CDW_FilePath folder;
  if (TDW_KoltCatalogue::AppDataFolder(kAppFolderTest, folder)) test_->SetFromPath(folder, 255);
  return LoadFolderFiles(test_->GetPath(), test_, nullptr, nullptr);
}

std::string CDW_KoltMyLibraryManager_MyLibrary::ListFolderLong(const CDW_FilePath& folder) {
  // Trailing slashes go, so "/a/b//" becomes "/a/b" and joined paths get a single separator; "/"
  // alone is kept.
  std::string path = folder.GetPosixText();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  DIR* dir = opendir(path.c_str());
  if (!dir) return std::string();
  // The names are copied because the next readdir call may overwrite its item, and because they
  // still have to be sorted. "." and ".." stay in, as in "ls -al".
  std::vector<std::string> names;
  while (const dirent* item = readdir(dir)) names.emplace_back(item->d_name);
  closedir(dir);
  // Plain byte order: upper-case names come before lower-case ones.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += MyLibraryListingLine(path, name.c_str());
  return listing;
}

bool CDW_KoltMyLibraryManager_MyLibrary::LoadProductLibrary() {
  OpenIfAsked();
  StartupLogLine("Load KOLT Lib");
  if (!productLibrary_) return false;
  const CDW_FilePath path = productLibrary_->GetPath();
  // The folder's long listing for support, listed here rather than through a shell.
  if (IsStartupLogOn()) StartupLogLine("Library: %s", ListFolderLong(path).c_str());
  // A bundle titled "Basic Shapes" is remembered in basicShapes_ but belongs to the product
  // folder. Without a match the pointer keeps its value.
  LoadFolderFiles(path, productLibrary_, "Basic Shapes", &basicShapes_);
  StartupLogLine("Load KOLT Lib Done");
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::AddFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder,
                                                       bool recursive) {
  OpenIfAsked();
  return AddKoltLibraryFolderTree(path, folder, recursive);
}

bool CDW_KoltMyLibraryManager_MyLibrary::LoadFolderFiles(const CDW_FilePath& path, CDW_KoltFileEntry* folder,
                                                         const char* name, CDW_KoltFileEntry** found) {
  OpenIfAsked();
  if (!folder) return false;
  // The cleaned copy is for the log only; the disk is read through the untouched path.
  CDW_String shown(path.GetPosixText().c_str());
  shown.ReplaceNonPrintable('?');
  StartupLogLine("Load Dr: %s", shown.c_str());
  // A missing folder counts as success with nothing to load. False is returned only for a null
  // target folder.
  if (!path.IsFolder()) {
    StartupLogLine("Folder does not exist");
    return true;
  }
  std::vector<TDW_KoltLibraryItem> items;
  ListKoltLibraryFolder(path, items);
  StartupLogLine("Load Sub: %d", static_cast<int>(items.size()));
  // The batch stays alive until the function returns, so it spans the catalogue changes
  // CreateFileEntry makes for all the items.
  TDW_KoltCatalogueBatch batch(GetFileCatalogue());
  for (TDW_KoltLibraryItem& listed : items) {
    CDW_FilePath* item = &listed.path;
    if (listed.kind != kKoltItemFile) continue;
    // Null means an unsupported extension or an unreadable .kolt file, and the loop goes on. The
    // new entry's path can differ from the listed one when it has taken an older design's place.
    CDW_KoltFileEntry* entry = CreateFileEntry(*item, 0);
    if (!entry) continue;
    folder->AddChild(entry, 2);
    StartupLogLine("Load Add Child Entry");
    if (name && found && entry->IsBundleFolder() && IsMyLibraryBundleTitled(entry, name)) *found = entry;
  }
  StartupLogLine("Load Dr End");
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::ScanFolder(const CDW_FilePath& path, bool recursive) {
  OpenIfAsked();
  return ScanFolderRows(path, recursive);
}

bool CDW_KoltMyLibraryManager_MyLibrary::ScanUserFolders() {
  OpenIfAsked();
  for (const char* name : {"Library", "Patterns"}) {
    CDW_FilePath folder;
    // Each shared folder is optional: one that is not found is skipped, and the result is still
    // true.
    if (GetSharedLibraryFolder(name, folder)) ScanFolder(folder, true);
  }
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::IsInLibraryFolders(const CDW_FilePath& path) const {
  // Only folders that are currently built count. After DropDownloadFolders a file in My Downloads
  // is therefore outside the library, and ReplaceStoreEntry leaves it alone.
  std::vector<CDW_FilePath> folders;
  for (const CDW_KoltFileEntry* folder : {productLibrary_, myLibrary_, siteA_, siteB_, downloads_})
    if (folder) folders.push_back(folder->GetPath());
  return IsInsideKoltLibraryFolders(path, folders);
}

CDW_KoltFileEntry* CDW_KoltMyLibraryManager_MyLibrary::CreateFileEntry(const CDW_FilePath& path, std::int32_t,
                                                                       CDW_FilePath* movedTo) {
  OpenIfAsked();
  CDW_String shown(path.GetPosixText().c_str());
  shown.ReplaceNonPrintable('?');
  StartupLogLine("Load File Begin: %s", shown.c_str());
  const std::string extension = GetKoltLibraryExtension(path);
  if (extension == "kolt") return CreateDigitalEntry(path, movedTo);
  // An SVG is accepted by its extension alone, so unlike a .kolt file it never gives null.
  if (extension == "svg" || extension == "svgz") {
    auto* entry = new CDW_KoltFileEntrySvg();
    entry->SetFromPath(path, 0);
    if (GetFileCatalogue()) GetFileCatalogue()->AddEntry(entry, 0);
    return entry;
  }
  return nullptr;
}

CDW_KoltFileEntry* CDW_KoltMyLibraryManager_MyLibrary::CreateDigitalEntry(const CDW_FilePath& path,
                                                                          CDW_FilePath* movedTo) {
  TDW_KoltFilesCatalogue* catalogue = GetFileCatalogue();
  // Designs and bundles share one extension, so the file is tried as a design first and as a
  // bundle only when that fails. The unique_ptr frees the attempt that is not returned.
  auto design = std::make_unique<CDW_KoltFileEntryKolt>();
  const bool read = design->ReadDigital(path, 1, GetReadingContext());
  if (!read) {
    StartupLogLine("Init Kolt File Entry");
    StartupLogLine("Init Kolt File Entry 2");
  }
  CDW_String shown(path.GetPosixText().c_str());
  shown.ReplaceNonPrintable('?');
  StartupLogLine("Load .kolt %d %s", read ? 1 : 0, shown.c_str());
  if (read) {
    const std::uint32_t id = design->GetDesignId();
    // Id 0 means no store id and skips the search. If "a.kolt" is in the tree and "b.kolt" carries
    // the same id, "b.kolt" may take its place; if the replacement is refused, both entries
    // remain.
    CDW_KoltFileEntry* old = id && catalogue ? catalogue->FindEntryByStoreId(id, GetRoot(), this) : nullptr;
    if (old && old != design.get()) ReplaceStoreEntry(old, design.get(), movedTo);
    // Recorded only now because the replacement may have given the design a new path.
    if (catalogue) catalogue->AddEntry(design.get(), 0);
    return design.release();
  }
  auto bundle = std::make_unique<CDW_KoltFileEntryFolderKoltBundle>();
  if (!bundle->ReadBundle(path, 1, GetReadingContext())) return nullptr;
  StartupLogLine("InitBundle");
  // A bundle is recorded through its parts. The file's earlier rows go first, so a bundle read
  // again leaves no row for a part it has lost.
  if (catalogue) catalogue->DeleteFileRows(path);
  StartupLogLine("ClearEntry");
  for (CDW_KoltFileEntry* part : bundle->GetFiles()) {
    if (catalogue) catalogue->AddEntry(part, 3);
    StartupLogLine("AddPart");
  }
  return bundle.release();
}

bool CDW_KoltMyLibraryManager_MyLibrary::ReplaceStoreEntry(CDW_KoltFileEntry* old, CDW_KoltFileEntry* fresh,
                                                           CDW_FilePath* movedTo) {
  // Only a whole design file of the library gives way, to a download of the library that reads as
  // a design: nothing outside the library's folders is moved or thrown away, and a bundle part
  // never takes its bundle file with it.
  auto* oldDesign = dynamic_cast<CDW_KoltFileEntryKolt*>(old);
  if (!oldDesign || oldDesign->IsBundlePart() || (old->GetParent() && old->GetParent()->IsBundleFolder()))
    return false;
  // Copies, because oldPath is still needed as the move's target after `old` has been deleted.
  const CDW_FilePath oldPath = old->GetPath();
  const CDW_FilePath newPath = fresh->GetPath();
  if (!IsInLibraryFolders(oldPath) || !IsInLibraryFolders(newPath)) return false;
  // Proves that the new design really loads before the old file is given up; the loaded data is
  // not needed beyond that.
  const bool loaded = fresh->Load(GetReadingContext()) && fresh->GetObject(nullptr);
  fresh->Unload();
  if (!loaded) return false;
  // The same file read again only swaps the entries: nothing goes to the Trash and nothing is
  // moved.
  const bool samePath = oldPath.IsSame(newPath);
  if (!samePath) {
    CDW_FilePath trash(oldPath);
    if (!trash.MoveToTrash()) return false;
  }
  bool wasFavorite = false;
  bool wasRecent = false;
  // The result of RemoveChild tells whether the old entry was in the list, so the new one can take
  // over that place below.
  if (favorites_ && favorites_->RemoveChild(old, kKoltChildBorrowed)) {
    favoritesCatalogue_.DeleteEntry(old);
    wasFavorite = true;
  }
  if (recentDownloads_ && recentDownloads_->RemoveChild(old, kKoltChildBorrowed)) {
    recentCatalogue_.DeleteEntry(old);
    wasRecent = true;
  }
  // Catalogue row, borrowing lists and parent must all let go of the old entry before the delete,
  // or they would keep a dangling pointer or a stale row.
  if (GetFileCatalogue()) GetFileCatalogue()->DeleteEntry(old);
  old->LeaveBorrowingLists();
  old->Detach();
  delete old;
  if (!samePath) {
    CDW_FilePath moving(newPath);
    // With the old file at "My Library/a.kolt" and the new one at "My Downloads/b.kolt", the new
    // file ends up as "My Library/a.kolt" and movedTo reports that path. If the move fails, the
    // entry keeps its own path, movedTo is untouched and the result is still true.
    if (moving.MoveTo(oldPath, false)) {
      fresh->SetPath(oldPath);
      fresh->SetName(oldPath.GetFileNameText().c_str());
      if (movedTo) *movedTo = oldPath;
    }
  }
  // The favourite and the download now name the new entry.
  if (wasFavorite) {
    // Added after the move, so the rows are made from the entry's final path.
    favoritesCatalogue_.AddEntry(fresh);
    favorites_->AddChild(fresh, kKoltChildBorrowed);
  }
  if (wasRecent) {
    recentCatalogue_.AddEntry(fresh);
    recentDownloads_->AddChild(fresh, kKoltChildBorrowed);
  }
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::RemoveFile(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  return RemoveFileRows(entry, favoritesCatalogue_, recentCatalogue_);
}

bool CDW_KoltMyLibraryManager_MyLibrary::LoadFavorites() {
  OpenIfAsked();
  StartupLogLine("Load Lib Favortites");
  const bool done = RefillBorrowedFolder(favorites_, favoritesCatalogue_);
  StartupLogLine("Load done");
  return done;
}

bool CDW_KoltMyLibraryManager_MyLibrary::LoadRecentDownloads() {
  OpenIfAsked();
  StartupLogLine("Load Lib Recent Downloads");
  const bool done = RefillBorrowedFolder(recentDownloads_, recentCatalogue_);
  StartupLogLine("Load done");
  return done;
}

bool CDW_KoltMyLibraryManager_MyLibrary::AddFavorite(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  if (!entry || !favorites_ || entry->IsFolder()) return false;
  // The row comes first: if it cannot be added, the folder stays unchanged and both still agree.
  if (!favoritesCatalogue_.AddEntry(entry)) return false;
  favorites_->AddChild(entry, kKoltChildBorrowed);
  return true;
}

bool CDW_KoltMyLibraryManager_MyLibrary::RemoveFavorite(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  if (!entry || !favorites_) return false;
  favorites_->RemoveChild(entry, kKoltChildBorrowed);
  // The result speaks for the catalogue row only, not for whether the folder held the entry.
  return favoritesCatalogue_.DeleteEntry(entry);
}

bool CDW_KoltMyLibraryManager_MyLibrary::AddRecentDownload(CDW_KoltFileEntry* entry) {
  OpenIfAsked();
  // Also false after DropDownloadFolders, until BuildTree has made the folder again.
  if (!entry || !recentDownloads_ || entry->IsFolder()) return false;
  if (!recentCatalogue_.AddEntry(entry)) return false;
  recentDownloads_->AddChild(entry, kKoltChildBorrowed);
  return true;
}
