// The cache of FreeType memory faces shared by all font records: each entry holds a whole font
// file (or a digital font's decoded bytes) and the face opened on it, keyed by the file path.
// Ordered by recent use, bounded to 20 entries; records using an entry are listed so that an
// evicted entry can clear their links.
//
// Ownership: the cache owns its entries; an entry owns its face and bytes.
// Threading: a send worker renders text while the main thread draws, so the cache, its entries
// and every use of a cached face happen under GetFontFaceMutex (recursive: a holder may call on).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

class CDW_KoltFont;
class CDW_KoltPathList;
class TDW_FontFaceCache;
struct TDW_DigiKeyStore;

// One glyph's outline as FreeType gives it in font units (no size applies): the segments in the
// order the outline walk reports them, and the metrics glyph loading reads.
struct TDW_FontUnitOutline {
  enum : std::uint8_t { kMove = 0, kLine = 1, kConic = 2, kCubic = 3 };
  bool loaded = false;      // FT_Load_Glyph succeeded
  bool walked = false;      // the outline could be walked (false: a damaged outline)
  bool hasOutline = false;  // an outline glyph with contours
  FT_Pos horiAdvance = 0, horiBearingX = 0;
  std::vector<std::uint8_t> ops;
  std::vector<FT_Vector> points;  // 1, 1, 2 or 3 per op
  // The contours a glyph builds from a complete walk at pathsScale outline units per font unit,
  // and the segment sums that go with them: later glyphs copy them instead of building anew.
  std::shared_ptr<CDW_KoltPathList> paths;
  double pathsScale = 0;
  double moveSum[2] = {0, 0}, lineSum[2] = {0, 0}, curveSum[2] = {0, 0};
  std::int32_t pointCount = 0;
};

class TDW_FontFaceEntry {
 public:
  explicit TDW_FontFaceEntry(TDW_FontFaceCache* owner) : cache(owner) {}
  ~TDW_FontFaceEntry() { Release(); }
  TDW_FontFaceEntry(const TDW_FontFaceEntry&) = delete;
  TDW_FontFaceEntry& operator=(const TDW_FontFaceEntry&) = delete;

  // Reads the record's font (file, digital font, or the file of an installed font) and opens the
  // face. False for a missing, oversized or damaged file, or a digital font without a key store.
  bool Load(CDW_KoltFont& record, const TDW_DigiKeyStore* context);
  void AddUser(CDW_KoltFont* record);
  void RemoveUser(CDW_KoltFont* record);
  // Clears the users' links, closes the face and frees the bytes.
  void Release();

  std::int32_t kind = 0;
  FT_Face face = nullptr;
  std::vector<std::uint8_t> fontData;
  std::int32_t dataSize = 0;
  std::string key;  // the cache key: the file path text (with "#index" for a later face of a file)
  CDW_String name;  // family and style as font records show them; made on first use
  // The linked records, chained through the records themselves (not owned): a long text links
  // one per glyph, and linking and unlinking stay constant time without a heap node each.
  CDW_KoltFont* firstUser = nullptr;
  std::int32_t useCount = 1;
  TDW_FontFaceCache* cache = nullptr;
  // Outlines read from the face, by glyph index and walk (closed or open strokes): they depend
  // on the face alone and go with it.
  std::unordered_map<std::uint64_t, TDW_FontUnitOutline> unitOutlines;

 private:
  bool OpenFace(std::vector<std::uint8_t> bytes, int faceIndex);
};

class TDW_FontFaceCache {
 public:
  static constexpr int kMoveToFront = 1;
  static constexpr int kCreate = 2;

  explicit TDW_FontFaceCache(int capacity = 20) : capacity_(capacity) {}
  ~TDW_FontFaceCache() { Clear(); }
  TDW_FontFaceCache(const TDW_FontFaceCache&) = delete;
  TDW_FontFaceCache& operator=(const TDW_FontFaceCache&) = delete;

  // The entry for the record's file (kinds 2 and 3, and kind 1 records with an installed font);
  // flags kMoveToFront and kCreate. Null when none is found or loading fails.
  TDW_FontFaceEntry* Find(CDW_KoltFont& record, int flags, const TDW_DigiKeyStore* context);
  void Clear();
  // Moves an entry of this cache to the front (a record reusing another record's link).
  void MoveToFront(TDW_FontFaceEntry* entry);
  int GetCount() const { return static_cast<int>(entries_.size()); }
  int GetCapacity() const { return capacity_; }

  // The key a record is cached under; empty when it has none.
  static std::string KeyOf(const CDW_KoltFont& record);

 private:
  std::list<TDW_FontFaceEntry*> entries_;  // most recently used first
  int capacity_;
};

// The process-wide cache, cleared at exit.
TDW_FontFaceCache& GetFontFaceCache();
// Guards the cache, its entries, the faces in them and the FreeType library they share.
std::recursive_mutex& GetFontFaceMutex();
