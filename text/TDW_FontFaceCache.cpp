/*
 * Keeps recently loaded font faces in memory so that font records naming the same font share one.
 * Find looks an entry up by its key and, if asked, loads a missing one, which reads the font bytes
 * and opens a FreeType face on them. Each entry owns its bytes, its face and one hold on the
 * FreeType library, and links the records that use it in a list threaded through the records
 * themselves. The list of entries is ordered from front to back, and entries beyond the capacity
 * are dropped from the back. One mutex guards the lookups and changes of that list.
 */
#include "text/TDW_FontFaceCache.h"

#include <algorithm>

#include "platform/FontCatalog.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFont.h"
#include "text/FontFileBytes.h"

// Recursive, because glyph loading holds it for its whole run while Find and MoveToFront lock it
// again on the same thread.
std::recursive_mutex& GetFontFaceMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

TDW_FontFaceCache& GetFontFaceCache() {
  static TDW_FontFaceCache cache(20);
  return cache;
}

// The face index is added only when it is not 0: index 2 of a collection gives its path followed
// by "#2", so faces of one file stay apart. An empty key means the record names no loadable font,
// and Find then answers null.
std::string TDW_FontFaceCache::KeyOf(const CDW_KoltFont& record) {
  if (record.IsFontFile()) return record.GetFilePath().GetPathText();
  const TDW_InstalledFont* installed = record.GetInstalledFont();
  if (record.GetKind() != CDW_KoltFont::kKindSystem || installed == nullptr) return {};
  return installed->index == 0 ? installed->path : installed->path + "#" + std::to_string(installed->index);
}

// The entry stays owned by the cache and a later load may evict it, so a caller that goes on using
// it must hold the mutex itself.
TDW_FontFaceEntry* TDW_FontFaceCache::Find(CDW_KoltFont& record, int flags, const TDW_DigiKeyStore* context) {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  const std::string key = KeyOf(record);
  if (key.empty()) return nullptr;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if ((*it)->key != key) continue;
    TDW_FontFaceEntry* hit = *it;
    if ((flags & kMoveToFront) != 0 && it != entries_.begin()) {
      // Erasing invalidates the iterator, hence the saved pointer and the return straight after.
      entries_.erase(it);
      entries_.push_front(hit);
    }
    return hit;
  }
  if ((flags & kCreate) == 0) return nullptr;
  auto* entry = new TDW_FontFaceEntry(this);
  // A failed load is not remembered, so the next request with kCreate tries again.
  if (!entry->Load(record, context)) {
    delete entry;
    return nullptr;
  }
  entries_.push_front(entry);
  // With a capacity of 20, loading a 21st font drops the entry at the back. A hit without
  // kMoveToFront keeps its position and so does not delay its eviction.
  while (static_cast<int>(entries_.size()) > capacity_) {
    TDW_FontFaceEntry* last = entries_.back();
    entries_.pop_back();
    delete last;  // clears its users' links
  }
  return entry;
}

void TDW_FontFaceCache::MoveToFront(TDW_FontFaceEntry* entry) {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (entries_.empty() || entries_.front() == entry) return;
  // The entry is searched for by address only, so one that is no longer in the list is ignored
  // without being read.
  const auto found = std::find(entries_.begin(), entries_.end(), entry);
  if (found == entries_.end()) return;
  entries_.erase(found);
  entries_.push_front(entry);
}

void TDW_FontFaceCache::Clear() {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  for (TDW_FontFaceEntry* entry : entries_) delete entry;
  entries_.clear();
}

bool TDW_FontFaceEntry::OpenFace(std::vector<std::uint8_t> bytes, int faceIndex) {
  // The limit also covers digital font data, which does not pass through the size check of
  // ReadWholeFontFile, and keeps the size within the 32 bits of dataSize.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxFontFileSize)) return false;
  // Each failure below gives this hold on the library back; on success the entry keeps it until
  // Release.
  FT_Library library = CDW_KoltFont::AcquireLibrary();
  if (library == nullptr) return false;
  FT_Face opened = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), faceIndex, &opened) != 0 ||
      opened == nullptr) {
    CDW_KoltFont::ReleaseLibrary();
    return false;
  }
  // A face without outlines or without an em cannot give glyphs or metrics.
  if ((opened->face_flags & FT_FACE_FLAG_SCALABLE) == 0 || opened->units_per_EM == 0) {
    FT_Done_Face(opened);
    CDW_KoltFont::ReleaseLibrary();
    return false;
  }
  // FreeType does not copy a memory font, so the buffer must live as long as the face.
  fontData = std::move(bytes);  // the vector's buffer moves with it, so the face's bytes stay put
  dataSize = static_cast<std::int32_t>(fontData.size());
  face = opened;
  return true;
}

bool TDW_FontFaceEntry::Load(CDW_KoltFont& record, const TDW_DigiKeyStore* context) {
  kind = record.GetKind();
  std::vector<std::uint8_t> bytes;
  int faceIndex = 0;
  if (kind == CDW_KoltFont::kKindFile) {
    if (!ReadWholeFontFile(record.GetFilePath(), kMaxFontFileSize, bytes)) return false;
  } else if (kind == CDW_KoltFont::kKindDigital) {
    // Digital fonts cannot be read without the key store.
    if (context == nullptr) return false;
    CDW_KoltDigiFont digital;
    if (!digital.ReadFile(record.GetFilePath(), CDW_KoltDigiFont::kSelectFontData, context)) return false;
    CDW_KoltDigiFile_TagFontContent* content = digital.GetFontContent();
    if (content == nullptr) return false;
    bytes = content->TakeFontData();
  } else if (kind == CDW_KoltFont::kKindSystem && record.GetInstalledFont() != nullptr) {
    if (!ReadWholeFontFile(CDW_FilePath(record.GetInstalledFont()->path.c_str()), kMaxFontFileSize, bytes)) {
      return false;
    }
    faceIndex = record.GetInstalledFont()->index;
  } else {
    return false;
  }
  if (!OpenFace(std::move(bytes), faceIndex)) return false;
  // The key is set only once the face is open.
  key = TDW_FontFaceCache::KeyOf(record);
  return true;
}

// Puts the record at the head of the list, so linking takes the same time however many users there
// are. Linking it again to the same entry does nothing, which keeps useCount equal to the number
// of linked records.
void TDW_FontFaceEntry::AddUser(CDW_KoltFont* record) {
  if (record == nullptr || record->faceLink_ == this) return;
  // A record is linked to one entry at a time.
  if (record->faceLink_ != nullptr) record->faceLink_->RemoveUser(record);
  record->userPrev_ = nullptr;
  record->userNext_ = firstUser;
  if (firstUser != nullptr) firstUser->userPrev_ = record;
  firstUser = record;
  record->faceLink_ = this;
  ++useCount;
}

void TDW_FontFaceEntry::RemoveUser(CDW_KoltFont* record) {
  // Only a record linked to this entry may go on; unlinking another's would damage both lists and
  // the count.
  if (record == nullptr || record->faceLink_ != this) return;
  if (record->userPrev_ != nullptr) {
    record->userPrev_->userNext_ = record->userNext_;
  } else {
    // No previous record means this one is the head, so the head moves on to the next, or to null
    // for the last user.
    firstUser = record->userNext_;
  }
  if (record->userNext_ != nullptr) record->userNext_->userPrev_ = record->userPrev_;
  record->userPrev_ = record->userNext_ = nullptr;
  record->faceLink_ = nullptr;
  --useCount;
}

void TDW_FontFaceEntry::Release() {
  for (CDW_KoltFont* user = firstUser; user != nullptr;) {
    // The next record is read first, since the link is cleared just below. The records themselves
    // are not destroyed, only detached.
    CDW_KoltFont* next = user->userNext_;
    user->faceLink_ = nullptr;
    user->userPrev_ = user->userNext_ = nullptr;
    user = next;
  }
  firstUser = nullptr;
  if (face != nullptr) {
    // The face goes first: it still needs both the library and the bytes in fontData, which are
    // let go after it.
    FT_Done_Face(face);
    face = nullptr;
    CDW_KoltFont::ReleaseLibrary();
  }
  unitOutlines.clear();
  fontData.clear();
  fontData.shrink_to_fit();
  name.SetText("");
  dataSize = 0;
  useCount = 0;
  kind = 0;
}
