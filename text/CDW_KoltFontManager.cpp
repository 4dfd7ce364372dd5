/*
 * Keeps four lists of owned font records and fills the main one from a folder, given font files or
 * the installed fonts. Each fill starts in BeginFill, which makes the manager current and empties
 * the main list unless kAppend is set; helpers then push the records that could be set up. File
 * and folder fills sort and drop repeated names themselves, while a fill from installed fonts
 * leaves that to a later SortAndRemoveDuplicates call. Favourites and document fonts are copies
 * made by AddCopy, so they survive a refill of the main list.
 */
#include "text/CDW_KoltFontManager.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/FilePathList.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFont.h"

namespace {
CDW_KoltFontManager* gCurrentManager = nullptr;
TDW_FontLogFunction gLog = nullptr;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  if (gLog == nullptr) return;
  // Longer lines are cut: vsnprintf writes at most 511 characters and the terminator.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gLog(line);
}

bool HasExtension(const CDW_FilePath& path, const char* extension) {
  return strcasecmp(path.GetExtensionText(false).c_str(), extension) == 0;
}
}  // namespace

void SetFontManagerLog(TDW_FontLogFunction log) { gLog = log; }

int IndexOfFontName(const TDW_FontList& list, const char* name) {
  if (name == nullptr) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::strcmp(list[i]->GetName().c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

void SortFontListByName(TDW_FontList& list) {
  std::sort(list.begin(), list.end(), [](const CDW_KoltFont* a, const CDW_KoltFont* b) {
    return strcasecmp(a->GetName().c_str(), b->GetName().c_str()) < 0;
  });
}

CDW_KoltFontManager::CDW_KoltFontManager() : current_(&all_) {}

CDW_KoltFontManager::~CDW_KoltFontManager() {
  DeleteAll(all_);
  DeleteAll(favorites_);
  DeleteAll(fourth_);
  DeleteAll(documentFonts_);
  // Only the current manager clears the pointer; destroying another one must leave it alone.
  if (gCurrentManager == this) gCurrentManager = nullptr;
}

CDW_KoltFontManager* CDW_KoltFontManager::GetCurrent() { return gCurrentManager; }

void CDW_KoltFontManager::DeleteAll(TDW_FontList& list) {
  for (CDW_KoltFont* font : list) delete font;
  list.clear();
}

TDW_FontList& CDW_KoltFontManager::GetFontList(int kind) {
  switch (kind) {
    case kListFavorites: return favorites_;
    case kListDocument: return documentFonts_;
    case kListFourth: return fourth_;
    default: return all_;
  }
}

int CDW_KoltFontManager::GetFontCount(int kind) { return static_cast<int>(GetFontList(kind).size()); }

CDW_KoltFont* CDW_KoltFontManager::FindFontByName(const char* name, int kind) {
  TDW_FontList& list = GetFontList(kind);
  const int index = IndexOfFontName(list, name);
  return index < 0 ? nullptr : list[static_cast<std::size_t>(index)];
}

CDW_KoltFont* CDW_KoltFontManager::GetFontAt(int index, int kind) {
  TDW_FontList& list = GetFontList(kind);
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

CDW_KoltFont* CDW_KoltFontManager::GetAt(int index) {
  if (index < 0 || index >= static_cast<int>(current_->size())) return nullptr;
  return (*current_)[static_cast<std::size_t>(index)];
}

int CDW_KoltFontManager::IndexOfFont(const CDW_KoltFont* record) {
  if (record == nullptr) return -1;
  for (std::size_t i = 0; i < current_->size(); ++i) {
    if ((*current_)[i]->IsSameFont(*record)) return static_cast<int>(i);
  }
  return -1;
}

// A null record or a name already listed adds nothing and gives false. Sorting after the insert
// moves records, so indexes taken earlier no longer hold, though the pointers do.
bool CDW_KoltFontManager::AddCopy(TDW_FontList& list, const CDW_KoltFont* record) {
  if (record == nullptr || IndexOfFontName(list, record->GetName().c_str()) >= 0) return false;
  auto* copy = new CDW_KoltFont;
  copy->Assign(*record);
  list.push_back(copy);
  SortFontListByName(list);
  return true;
}

bool CDW_KoltFontManager::AddFavorite(const CDW_KoltFont* record) { return AddCopy(favorites_, record); }

int CDW_KoltFontManager::RemoveFavorite(const CDW_KoltFont* record) {
  if (record == nullptr) return -1;
  const int index = IndexOfFontName(favorites_, record->GetName().c_str());
  if (index < 0) return -1;
  // The record is freed before its slot is erased, since the vector holds plain pointers and erase
  // would only drop the pointer.
  delete favorites_[static_cast<std::size_t>(index)];
  favorites_.erase(favorites_.begin() + index);
  return index;
}

bool CDW_KoltFontManager::AddDocumentFont(const CDW_KoltFont* record) { return AddCopy(documentFonts_, record); }

void CDW_KoltFontManager::ClearDocumentFonts() { DeleteAll(documentFonts_); }

void CDW_KoltFontManager::BeginFill(int flags) {
  gCurrentManager = this;
  // Pointers to main list records taken before a fill without kAppend dangle from here on.
  if ((flags & kAppend) == 0) DeleteAll(all_);
}

bool CDW_KoltFontManager::ScanFolder(const CDW_FilePath& folder, const TDW_DigiKeyStore* context, int flags) {
  BeginFill(flags);
  AddFolderFonts(folder, context);
  return true;
}

bool CDW_KoltFontManager::LoadFontFiles(const FilePathList& paths, int flags) {
  BeginFill(flags);
  std::vector<CDW_FilePath> list;
  for (const CDW_FilePath* path : paths.items) {
    if (path != nullptr) list.push_back(*path);
  }
  AddFontFiles(list);
  return true;
}

bool CDW_KoltFontManager::ScanInstalledFonts(int flags) {
  BeginFill(flags);
  AddInstalledFonts();
  return true;
}

void CDW_KoltFontManager::AddFolderFonts(const CDW_FilePath& folder, const TDW_DigiKeyStore* context) {
  FilePathList items;
  folder.ListFolder(items);
  std::vector<CDW_FilePath> fontFiles;
  for (const CDW_FilePath* item : items.items) {
    if (item == nullptr) continue;
    if (HasExtension(*item, "ttf") || HasExtension(*item, "otf") || HasExtension(*item, "opf")) {
      fontFiles.push_back(*item);
    } else if (HasExtension(*item, "koltfont")) {
      CDW_KoltDigiFont digital;
      // Only the header is asked for, which is enough to get the font record; a file that cannot
      // be read is skipped and the scan goes on.
      if (!digital.ReadFile(*item, CDW_KoltDigiFont::kSelectHeader, context)) continue;
      CDW_KoltDigiFile_TagFontContent* content = digital.GetFontContent();
      // TakeFont hands the record over: digital is destroyed at the end of this pass, while the
      // list keeps the font and later deletes it.
      CDW_KoltFont* font = content != nullptr ? content->TakeFont() : nullptr;
      if (font != nullptr) all_.push_back(font);
    }
  }
  // Called even with no font files, because its sort and duplicate pass also covers the digital
  // fonts just added.
  AddFontFiles(fontFiles);
}

void CDW_KoltFontManager::AddFontFiles(const std::vector<CDW_FilePath>& paths) {
  for (const CDW_FilePath& path : paths) {
    auto font = std::make_unique<CDW_KoltFont>();
    if (font->SetFileFont(path)) all_.push_back(font.release());
  }
  SortFontListByName(all_);
  // Runs from the back so that an erase shifts only slots already checked. For A, A, B it compares
  // B with A, then the two A records, and erases index 1. Lists of zero or one record end the loop
  // at once. With kAppend, records from earlier fills take part too.
  for (std::size_t i = all_.size(); i-- > 1;) {
    if (std::strcmp(all_[i]->GetName().c_str(), all_[i - 1]->GetName().c_str()) == 0) {
      delete all_[i];
      all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void CDW_KoltFontManager::AddInstalledFonts() {
  std::vector<TDW_InstalledFont> installed;
  if (!ListInstalledFonts(installed)) return;
  for (const TDW_InstalledFont& entry : installed) {
    const std::string& name = entry.postScriptName.empty() ? entry.fullName : entry.postScriptName;
    if (name.empty()) continue;
    auto font = std::make_unique<CDW_KoltFont>();
    if (font->SetSystemFontByPostScriptName(name.c_str())) {
      Log("Font: %s", font->GetName().c_str());
      all_.push_back(font.release());
    } else {
      Log("Failed to create font");
    }
  }
}

bool CDW_KoltFontManager::SortAndRemoveDuplicates() {
  Log("start sort");
  SortFontListByName(all_);
  Log("remove");
  if (all_.size() >= 2) {
    // The reference is the last record kept. Deleted slots become null and are squeezed out once
    // after the loop, so indexes stay put during it; for A, A, B slot 1 is nulled, B becomes the
    // reference and two records remain.
    CDW_KoltFont* reference = all_[0];
    for (std::size_t i = 1; i < all_.size(); ++i) {
      if (std::strcmp(all_[i]->GetName().c_str(), reference->GetName().c_str()) == 0) {
        Log("Remove: %s", all_[i]->GetName().c_str());
        delete all_[i];
        all_[i] = nullptr;
      } else {
        reference = all_[i];
      }
    }
    all_.erase(std::remove(all_.begin(), all_.end(), nullptr), all_.end());
  }
  Log("done");
  return true;
}
