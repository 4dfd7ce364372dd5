/*
 * Holds the tree of library entries and the rules for who frees them. An owned child has its owner
 * in parent_ and is deleted by it; other folders may list the same entry as borrowers, which the
 * entry records in borrowers_. Adding, removing, clearing and destroying keep the lists and both
 * back links in step, so that no folder is left with a freed entry. Lookups by path walk the same
 * lists, and FindOrCreateEntry also adds entries that the manager makes. The rest supplies
 * defaults for derived entries, limited texts, catalogue words and drawing helpers.
 */
#include "library/entries/CDW_KoltFileEntry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include "base/image/CDW_Image.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "draw/IconServices.h"
#include "draw/TDW_Icon.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

// Design previews draw strokes, fills and children.
constexpr std::uint32_t kFileEntryPreviewFlags = 0x1007;

constexpr int kEntryShortTextLimit = 64;
constexpr int kEntryDescriptionLimit = 255;

// Never freed: an entry destroyed during the program's exit may still look at it.
std::vector<TDW_KoltFileEntryListener*>& EntryListeners() {
  static auto* listeners = new std::vector<TDW_KoltFileEntryListener*>();
  return *listeners;
}

// Refuses a text instead of cutting it, and the field then keeps its old value. The limit counts
// bytes: with 64, a text of 64 bytes is taken and one of 65 is not, and 40 two-byte letters are
// already too long. An empty text is refused as well, so it cannot clear a field.
bool EntrySetLimited(CDW_String& field, const char* text, int limit) {
  if (text == nullptr) return false;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length > static_cast<std::size_t>(limit)) return false;
  field.SetText(text);
  return true;
}

// Only pointers are compared. Erasing the first match is enough because AddChild refuses an entry
// the list already holds.
bool EntryEraseFrom(std::vector<CDW_KoltFileEntry*>& list, const CDW_KoltFileEntry* entry) {
  auto it = std::find(list.begin(), list.end(), entry);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void FormatKoltEntryDate(std::int64_t secondsSinceEpoch, CDW_String& out) {
  const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  // The result is null when the time cannot be expressed as a calendar date; the fixed text keeps
  // the stored form valid even then.
  if (localtime_r(&when, &local) == nullptr) {
    out.SetText("1970-01-01");
    return;
  }
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 print as "1999-12".
  out.Format("%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

CDW_KoltFileEntry::CDW_KoltFileEntry() = default;

CDW_KoltFileEntry::~CDW_KoltFileEntry() {
  // This comes first, while the texts and the parent link still hold their values for the
  // listeners. The derived parts are already destroyed by now, so a virtual call made from a
  // listener reaches this class's version.
  LeaveBorrowingLists();
  // An entry deleted while still listed by its owner must not leave a dangling child behind.
  if (parent_ != nullptr) parent_->UnlistChild(this);
  parent_ = nullptr;
  ClearChildren(kKoltClearAll);
  keywords_.clear();
}

void CDW_KoltFileEntry::LeaveBorrowingLists() {
  // Copies: a borrower's RemoveChild edits borrowers_, a listener may unregister itself.
  const std::vector<CDW_KoltFileEntry*> borrowers = borrowers_;
  for (CDW_KoltFileEntry* folder : borrowers) folder->UnlistChild(this);
  borrowers_.clear();
  const std::vector<TDW_KoltFileEntryListener*> listeners = EntryListeners();
  for (TDW_KoltFileEntryListener* listener : listeners) {
    const auto& current = EntryListeners();
    // An earlier listener may have unregistered this one, perhaps because it is being destroyed,
    // so the pointer from the copy is used only if the live list still has it. Listeners added
    // during the round are not told.
    if (std::find(current.begin(), current.end(), listener) != current.end())
      listener->OnFileEntryRemoved(this);
  }
}

void CDW_KoltFileEntry::AddRemovalListener(TDW_KoltFileEntryListener* listener) {
  auto& listeners = EntryListeners();
  // Refusing duplicates means that a listener registered twice still hears of a removal once.
  if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(listener);
}

void CDW_KoltFileEntry::RemoveRemovalListener(TDW_KoltFileEntryListener* listener) {
  auto& listeners = EntryListeners();
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool CDW_KoltFileEntry::IsBorrowedBy(const CDW_KoltFileEntry* folder) const {
  return std::find(borrowers_.begin(), borrowers_.end(), folder) != borrowers_.end();
}

// Takes the entry out of this folder's list and this folder out of the entry's borrowers, but
// leaves parent_ to the caller: RemoveChild clears it, and AddChild overwrites it with the new
// owner.
bool CDW_KoltFileEntry::UnlistChild(CDW_KoltFileEntry* entry) {
  const bool listed = EntryEraseFrom(files_, entry) || EntryEraseFrom(folders_, entry);
  if (listed) EntryEraseFrom(entry->borrowers_, this);
  return listed;
}

bool CDW_KoltFileEntry::SetFromPath(const CDW_FilePath& path, std::int32_t /*flags*/) {
  path_ = path;
  name_.SetText(path.GetFileNameText(false).c_str());
  std::string extension = path.GetExtensionText(false);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  extension_.SetText(extension.c_str());
  title_.Assign(name_);
  // The current time is the fallback for an empty path or a file that stat cannot reach. A missing
  // file therefore still gets a name, title and date, and the result is true.
  std::int64_t when = static_cast<std::int64_t>(std::time(nullptr));
  struct stat info {};
  const std::string& text = path.GetPosixText();
  if (!text.empty() && ::stat(text.c_str(), &info) == 0) when = static_cast<std::int64_t>(info.st_mtime);
  FormatKoltEntryDate(when, date_);
  return true;
}

bool CDW_KoltFileEntry::SaveMetadata(const CDW_FilePath& /*target*/) { return false; }

// Copies only the path, name, extension, title and date. Artist, category, description, keywords,
// children and the links to owner and borrowers stay as they are.
bool CDW_KoltFileEntry::CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* /*context*/) {
  if (entry == nullptr) return false;
  path_ = entry->path_;
  name_.Assign(entry->name_);
  extension_.Assign(entry->extension_);
  title_.Assign(entry->title_);
  date_.Assign(entry->date_);
  return true;
}

bool CDW_KoltFileEntry::IsLoaded() { return true; }
bool CDW_KoltFileEntry::Load(const TDW_DigiKeyStore* /*context*/) { return true; }
bool CDW_KoltFileEntry::Unload() { return true; }
bool CDW_KoltFileEntry::IsSpecialFolder() { return false; }
std::uint32_t CDW_KoltFileEntry::GetDesignId() { return 0; }
bool CDW_KoltFileEntry::DrawPreview(CDW_DrawContext& /*context*/, const TDW_Rect& /*rect*/) { return true; }
bool CDW_KoltFileEntry::DrawThumbnail(CDW_DrawContext& /*context*/, const TDW_Rect& /*rect*/) { return true; }
TDW_Icon* CDW_KoltFileEntry::CreateIcon(int /*size*/) { return nullptr; }
bool CDW_KoltFileEntry::HasExtras() { return false; }
bool CDW_KoltFileEntry::HasHelp() { return false; }
bool CDW_KoltFileEntry::ExtractHelp(const CDW_FilePath& /*folder*/) { return false; }
CDW_KoltObject* CDW_KoltFileEntry::GetObject(const TDW_DigiKeyStore* /*context*/) { return nullptr; }

// Files an entry by its kind into folders_ or files_. False means that nothing changed, so the
// caller still holds the entry and must free it if it was new.
bool CDW_KoltFileEntry::AddChild(CDW_KoltFileEntry* entry, std::int32_t flags) {
  if (entry == nullptr || entry == this) return false;
  std::vector<CDW_KoltFileEntry*>& list = entry->kind_ == kKoltEntryFolder ? folders_ : files_;
  if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
  // A borrowed entry gets only the back link; its parent_ stays with the real owner, who will
  // delete it.
  if ((flags & kKoltChildBorrowed) != 0) {
    entry->borrowers_.push_back(this);
  } else {
    // An owned entry has one list: leaving the old owner keeps the two from deleting it twice.
    if (entry->parent_ != nullptr && entry->parent_ != this) entry->parent_->UnlistChild(entry);
    entry->parent_ = this;
  }
  // A folder put below a downloads folder takes the child type, so the mark passes on to folders
  // added below it later. Subfolders it already holds are not changed.
  if (entry->kind_ == kKoltEntryFolder &&
      (folderType_ == kKoltFolderDownloads || folderType_ == kKoltFolderDownloadsChild))
    entry->folderType_ = kKoltFolderDownloadsChild;
  list.push_back(entry);
  return true;
}

// Nothing is deleted here. Once the owner has removed an entry, the caller is responsible for it.
bool CDW_KoltFileEntry::RemoveChild(CDW_KoltFileEntry* entry, std::int32_t /*flags*/) {
  if (entry == nullptr) return false;
  if (!UnlistChild(entry)) return false;
  // A borrower never touches the entry's parent; the owner always lets go of it, so that no entry
  // keeps pointing at a folder that no longer lists (and will not free) it.
  if (entry->parent_ == this) entry->parent_ = nullptr;
  return true;
}

bool CDW_KoltFileEntry::ClearChildren(std::int32_t flags) {
  auto clear = [this](std::vector<CDW_KoltFileEntry*>& list) {
    std::vector<CDW_KoltFileEntry*> taken;
    // The list is emptied before any child goes, so code that comes back to this folder during a
    // deletion does not change the vector being walked.
    taken.swap(list);
    for (CDW_KoltFileEntry* child : taken) {
      if (child->parent_ == this && !child->IsBorrowedBy(this)) {
        // With the link cleared, the child's destructor does not call back into this folder to be
        // unlisted.
        child->parent_ = nullptr;
        delete child;
      } else {
        // A borrowed child lives on, and without this it would later try to unlist itself from a
        // folder that may be gone.
        EntryEraseFrom(child->borrowers_, this);
      }
    }
  };
  if ((flags & kKoltClearFiles) != 0) clear(files_);
  if ((flags & kKoltClearFolders) != 0) clear(folders_);
  return true;
}

// Lets go of the files without deleting any, unlike ClearChildren. Files owned by this folder end
// up without a parent, so whoever calls this must already hold them elsewhere; subfolders are not
// touched.
void CDW_KoltFileEntry::UnlistFiles() {
  std::vector<CDW_KoltFileEntry*> taken;
  taken.swap(files_);
  for (CDW_KoltFileEntry* child : taken) {
    EntryEraseFrom(child->borrowers_, this);
    if (child->parent_ == this) child->parent_ = nullptr;
  }
}

bool CDW_KoltFileEntry::SetTitle(const char* text) {
  return EntrySetLimited(title_, text, kEntryShortTextLimit);
}
bool CDW_KoltFileEntry::SetArtist(const char* text) {
  return EntrySetLimited(artist_, text, kEntryShortTextLimit);
}
bool CDW_KoltFileEntry::SetCategory(const char* text) {
  return EntrySetLimited(category_, text, kEntryShortTextLimit);
}
bool CDW_KoltFileEntry::SetDescription(const char* text) {
  return EntrySetLimited(description_, text, kEntryDescriptionLimit);
}

bool CDW_KoltFileEntry::AddKeyword(CDW_String* keyword) {
  // Ownership passes in at once, so a refused empty keyword is deleted on return. The caller must
  // pass a heap object and not use it afterwards.
  std::unique_ptr<CDW_String> owned(keyword);
  if (!owned || owned->IsEmpty()) return false;
  keywords_.push_back(std::move(owned));
  return true;
}

const CDW_String* CDW_KoltFileEntry::GetKeyword(int index) const {
  if (index < 0 || index >= static_cast<int>(keywords_.size())) return nullptr;
  return keywords_[static_cast<std::size_t>(index)].get();
}

// Keywords are joined with single spaces, so their borders are lost: "red" and "sea shell" give
// "red sea shell".
void CDW_KoltFileEntry::GetKeywordsText(CDW_String& out) const {
  std::string text;
  for (const auto& keyword : keywords_) {
    if (!text.empty()) text += ' ';
    text += keyword->GetText();
  }
  out.SetText(text.c_str());
}

void CDW_KoltFileEntry::ClearKeywords() { keywords_.clear(); }

void CDW_KoltFileEntry::GetCatalogueFolder(CDW_String& out) const {
  // Built-in patterns, mats and designs get a fixed word, so their rows do not depend on where the
  // files lie. Built-in entries of other kinds fall through to their real folder.
  if (builtIn_ != 0) {
    if (kind_ == kKoltEntryPattern || kind_ == kKoltEntryKoltPattern) {
      out.SetText("<pat>");
      return;
    }
    if (kind_ == kKoltEntryKoltCanvas) {
      out.SetText("<mat>");
      return;
    }
    if (kind_ == kKoltEntryKolt) {
      out.SetText("<lib>");
      return;
    }
  }
  std::string folder = path_.GetParentPathText(false);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  out.SetText(folder.c_str());
}

const char* CDW_KoltFileEntry::GetCatalogueTypeWord() const {
  // A bundle folder is catalogued as a design and a font folder as a font; folders of other types,
  // the canvas bundle among them, give "bin".
  switch (kind_) {
    case kKoltEntryFolder:
      if (folderType_ == kKoltFolderKoltBundle) return "kolt";
      if (folderType_ == kKoltFolderFont) return "koltfont";
      return "bin";
    case kKoltEntrySvg:
      return "svg";
    case kKoltEntryVrun:
      return "vrun";
    case kKoltEntryKolt:
      return "kolt";
    case kKoltEntryPattern:
    case kKoltEntryKoltPattern:
      return "koltpat";
    case kKoltEntryKoltCanvas:
      return "koltmat";
    default:
      return "bin";
  }
}

bool CDW_KoltFileEntry::IsBundleFolder() const {
  return kind_ == kKoltEntryFolder &&
         (folderType_ == kKoltFolderKoltBundle || folderType_ == kKoltFolderKoltBundleCanvas);
}

bool CDW_KoltFileEntry::CanMove() const {
  if (kind_ == kKoltEntrySvg || kind_ == kKoltEntryVrun) return true;
  // A design directly inside a bundle folder is a part of that bundle and cannot move alone;
  // anywhere else, or without a parent, it can.
  if (kind_ == kKoltEntryKolt)
    return parent_ == nullptr || parent_->kind_ != kKoltEntryFolder ||
           parent_->folderType_ != kKoltFolderKoltBundle;
  return false;
}

// Afterwards the entry is its own root and belongs to the caller. Folders that borrow it go on
// listing it.
bool CDW_KoltFileEntry::Detach() {
  if (parent_ != nullptr) parent_->RemoveChild(this, 0);
  parent_ = nullptr;
  return true;
}

CDW_KoltFileEntry* CDW_KoltFileEntry::GetRoot() {
  CDW_KoltFileEntry* entry = this;
  while (entry->parent_ != nullptr) entry = entry->parent_;
  return entry;
}

// Compares all direct subfolders before going deeper, so the match nearest the top wins within a
// branch. The entry it is called on is not compared itself.
CDW_KoltFileEntry* CDW_KoltFileEntry::FindFolderByPath(const CDW_FilePath& path) {
  for (CDW_KoltFileEntry* folder : folders_) {
    const std::int32_t type = folder->folderType_;
    // These folders never match by their own path, but the second loop still searches below them.
    if (type == kKoltFolderFavorites || type == kKoltFolderSearchResults ||
        type == kKoltFolderRecentDownloads)
      continue;
    if (folder->path_.IsSame(path)) return folder;
  }
  for (CDW_KoltFileEntry* folder : folders_) {
    if (CDW_KoltFileEntry* found = folder->FindFolderByPath(path)) return found;
  }
  return nullptr;
}

// Only files are compared, never folders, and borrowed files count like owned ones.
CDW_KoltFileEntry* CDW_KoltFileEntry::FindEntryByPath(const CDW_FilePath& path) {
  for (CDW_KoltFileEntry* file : files_) {
    if (file->path_.IsSame(path)) return file;
  }
  for (CDW_KoltFileEntry* folder : folders_) {
    if (CDW_KoltFileEntry* found = folder->FindEntryByPath(path)) return found;
  }
  return nullptr;
}

CDW_KoltFileEntry* CDW_KoltFileEntry::FindChildFolder(const CDW_FilePath& path) {
  for (CDW_KoltFileEntry* folder : folders_) {
    if (folder->path_.IsSame(path)) return folder;
  }
  return nullptr;
}

CDW_KoltFileEntry* CDW_KoltFileEntry::FindOrCreateEntry(const CDW_FilePath& path, const char* title,
                                                        CDW_KoltMyLibraryManager* manager,
                                                        std::int32_t flags) {
  // A path that no longer exists gives null even if the tree still lists an entry for it.
  if (!path.Exists()) return nullptr;
  CDW_KoltFileEntry* folder = nullptr;
  // With a title, the path names a folder entry such as a bundle, and the title picks a part
  // inside it. Without one, the folder looked for is the path's parent: "/lib/a.svg" needs an
  // entry for "/lib".
  if (title != nullptr && title[0] != '\0') {
    folder = FindFolderByPath(path);
    if (folder == nullptr) return nullptr;
    for (CDW_KoltFileEntry* file : folder->files_) {
      if (std::strcmp(file->title_.GetText(), title) == 0) return file;
    }
  } else {
    CDW_FilePath parentFolder;
    if (!path.GetParentFolder(parentFolder)) return nullptr;
    folder = FindFolderByPath(parentFolder);
    if (folder == nullptr) return nullptr;
  }
  // Also reached when no part bears the title; any file below the folder with this path is then
  // taken.
  if (CDW_KoltFileEntry* found = folder->FindEntryByPath(path)) return found;
  if ((flags & kKoltFindCreate) == 0 || manager == nullptr) return nullptr;
  CDW_KoltFileEntry* made = manager->CreateFileEntry(path, 0);
  if (made == nullptr) return nullptr;
  // A refused entry is in no list, so nothing else would free it.
  if (!folder->AddChild(made, 2)) {
    delete made;
    return nullptr;
  }
  return made;
}

TDW_Icon* CDW_KoltFileEntry::CreateIconWith(int size, TDW_IconDrawer draw) {
  if (size <= 0 || draw == nullptr) return nullptr;
  CDW_DrawContext context;
  if (!context.Create(size, size, CDW_DrawContext::kKindWindow)) return nullptr;
  // Whatever the drawer leaves untouched shows white in the icon.
  context.FillAll(0xFFFFFF);
  TDW_Rect rect;
  rect.right = size;
  rect.bottom = size;
  (this->*draw)(context, rect);
  context.Flush();
  // The icon keeps straight RGB pixels with an opaque mask, as an icon family's RGB and mask parts.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_t* copy = cairo_create(image);
  cairo_set_source_surface(copy, context.GetSurface(), 0, 0);
  // SOURCE copies the pixels as they are, where the default operator would blend them over the
  // empty image.
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_paint(copy);
  cairo_destroy(copy);
  IconRef ref = CreateIconRefFromImage(image);
  cairo_surface_destroy(image);
  if (ref == nullptr) return nullptr;
  // Only 16 and 32 have classes of their own; another size, such as 48, falls into class 6.
  const int sizeClass = size == 16 ? 1 : size == 32 ? 3 : 6;
  auto* icon = new TDW_Icon(sizeClass);
  icon->iconRef = ref;
  return icon;
}

bool CDW_KoltFileEntry::BeginDigitalRead(const CDW_FilePath& path) {
  loadError_ = 0;
  // The path comes before the check, so an entry for a missing file still has a name to show. The
  // qualified call stays with this class's version even if a derived one overrides it.
  CDW_KoltFileEntry::SetFromPath(path, 0);
  // A folder at this path counts as missing too, because there is no file to read.
  if (path.Exists() && !path.IsFolder()) return true;
  loadError_ = kDigiErrorMissing;
  return false;
}

void CDW_KoltFileEntry::TakeHeaderTexts(const CDW_KoltDigiFile_TagHeader& header) {
  // Empty or overlong header texts are refused by the setters, so the title taken from the file
  // name stays when the header has none.
  SetTitle(header.title.GetText());
  SetArtist(header.artist.GetText());
  SetCategory(header.category.GetText());
  SetDescription(header.description.GetText());
  // Each keyword is copied to the heap because AddKeyword takes ownership. They are added to those
  // already held.
  for (const CDW_String& keyword : header.keywords) AddKeyword(new CDW_String(keyword));
}

bool CDW_KoltFileEntry::DrawPictureInRect(CDW_Image* picture, CDW_DrawContext& context, const TDW_Rect& rect) {
  // The picture is taken over here and deleted on every return, so the caller must not use it
  // again.
  std::unique_ptr<CDW_Image> owned(picture);
  if (!owned || owned->GetWidth() <= 0 || owned->GetHeight() <= 0) return false;
  // With an empty rectangle the picture is not resized and is drawn in its own size at the corner.
  if (rect.Width() > 0 && rect.Height() > 0) owned->Resize(rect.Width(), rect.Height(), true);
  context.DrawImage(*owned, rect.left, rect.top, false);
  return true;
}

bool CDW_KoltFileEntry::DrawDesignPreview(CDW_KoltObject* design, CDW_DrawContext& context, const TDW_Rect& rect) {
  // Having no design counts as success with nothing drawn, unlike a missing picture in
  // DrawPictureInRect.
  if (!design) return true;
  context.Save();
  DrawInRect(*design, context, rect, kFileEntryPreviewFlags, 0, 0);
  context.Restore();
  return true;
}
