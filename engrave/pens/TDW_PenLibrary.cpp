/*
 * Keeps the program's pen sets in registered libraries and answers which pen lies nearest to a
 * colour. Start-up creates library 0 and fills it from pen files; the finder registered along with
 * it leads nearest-pen lookups back here by library id. The registry owns the libraries, a library
 * its sets and a set its pens, so a pointer handed out lasts only until its owner drops it or is
 * destroyed. The current set steers both the nearest-pen search and where new pens go.
 */
#include "engrave/pens/TDW_PenLibrary.h"

#include <strings.h>

#include <cstdlib>
#include <memory>

#include "base/FilePathList.h"
#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenSet.h"

namespace {

// Built on first use. Libraries are held by pointer, so those handed out stay valid when the
// vector grows.
std::vector<std::unique_ptr<TDW_PenLibrary>>& PenLibraryRegistry() {
  static std::vector<std::unique_ptr<TDW_PenLibrary>> registry;
  return registry;
}

// Bits 24 to 31 are ignored. 0x00102030 against 0x00112233 gives 3 + 2 + 1 = 6; the largest result
// is 3 * 255 = 765.
std::int32_t PenLibraryDistance(std::uint32_t a, std::uint32_t b) {
  std::int32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    sum += std::abs(static_cast<std::int32_t>((a >> shift) & 0xFFu) -
                    static_cast<std::int32_t>((b >> shift) & 0xFFu));
  return sum;
}

// The best pen of one set: the first of the smallest distance; a distance of 0 ends the walk.
TDW_Pen* PenLibraryBestOfSet(const TDW_PenSet& set, std::uint32_t color, std::int32_t& distance) {
  TDW_Pen* best = nullptr;
  // Above the largest possible distance, so the first pen is always taken and a set with pens
  // never gives null.
  distance = 9999999;
  for (TDW_Pen* pen : set.pens) {
    const std::int32_t d = PenLibraryDistance(pen->color, color);
    if (d < distance) {
      distance = d;
      best = pen;
      if (d == 0) break;
    }
  }
  return best;
}

// Answers -1 without the library, 0 when it holds no pen, and 1 once out has been assigned.
int PenLibraryNearestFinder(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out) {
  const TDW_PenLibrary* library = FindPenLibrary(libraryId);
  if (library == nullptr) return -1;
  const TDW_Pen* pen = library->FindNearestPen(color, nullptr);
  if (pen == nullptr) return 0;
  out.Assign(*pen);
  return 1;
}

}  // namespace

TDW_PenLibrary::TDW_PenLibrary(std::int32_t libraryId) : id(libraryId) {
  folder.SetToTemporaryItem("koltpen", true);
}

TDW_PenLibrary::~TDW_PenLibrary() {
  for (TDW_PenSet* set : sets) delete set;
}

bool TDW_PenLibrary::AddSet(TDW_PenSet* set) {
  if (set == nullptr) return false;
  sets.push_back(set);
  return true;
}

bool TDW_PenLibrary::RemoveSet(std::int32_t setId) {
  std::int32_t index = -1;
  TDW_PenSet* set = FindSet(setId, &index);
  if (set == nullptr) return false;
  // Needed when the last set goes: the reassignment below is then skipped and the pointer would
  // dangle.
  if (set == currentSet) currentSet = nullptr;
  delete set;
  sets.erase(sets.begin() + index);
  if (!sets.empty()) currentSet = sets.front();
  return true;
}

TDW_PenSet* TDW_PenLibrary::GetSet(std::int32_t index) const {
  if (index < 0 || index >= SetCount()) return nullptr;
  return sets[static_cast<std::size_t>(index)];
}

TDW_PenSet* TDW_PenLibrary::FindSet(std::int32_t setId, std::int32_t* outIndex) const {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (sets[i]->id != setId) continue;
    if (outIndex != nullptr) *outIndex = static_cast<std::int32_t>(i);
    return sets[i];
  }
  return nullptr;
}

TDW_Pen* TDW_PenLibrary::FindPen(std::uint32_t color, const CDW_String& penName,
                                 const CDW_String& setName) const {
  for (const TDW_PenSet* set : sets) {
    if (!set->name.Equals(setName, true)) continue;
    for (TDW_Pen* pen : set->pens)
      if (pen->color == color && pen->name.Equals(penName, true)) return pen;
    return nullptr;
  }
  return nullptr;
}

TDW_Pen* TDW_PenLibrary::FindNearestPen(std::uint32_t color, std::int32_t* outDistance) const {
  std::int32_t distance = 0;
  // A current set with pens settles the search alone: its best pen at distance 30 wins over an
  // exact match in another set.
  if (currentSet != nullptr && !currentSet->pens.empty()) {
    TDW_Pen* pen = PenLibraryBestOfSet(*currentSet, color, distance);
    if (outDistance != nullptr) *outDistance = distance;
    return pen;
  }
  std::int32_t overall = kNoPenDistance;
  TDW_Pen* best = nullptr;
  for (const TDW_PenSet* set : sets) {
    if (set->pens.empty()) continue;
    TDW_Pen* pen = PenLibraryBestOfSet(*set, color, distance);
    // Keeps the earlier set on a tie. kNoPenDistance lies above 765, so the first set with pens
    // always gets in.
    if (distance >= overall) continue;
    best = pen;
    overall = distance;
    if (distance == 0) break;
  }
  if (outDistance != nullptr) *outDistance = overall;
  return best;
}

bool TDW_PenLibrary::IsSetNameFree(const CDW_String& setName) const {
  for (const TDW_PenSet* set : sets)
    if (set->name.Equals(setName, true)) return false;
  return true;
}

bool TDW_PenLibrary::LoadFolder(const CDW_FilePath& path) {
  FilePathList items;
  if (!path.ListFolder(items)) return true;
  // The order decides more than display: it breaks ties between sets and settles which "Standard"
  // comes last.
  SortFilePathList(items);
  for (const CDW_FilePath* item : items.items) {
    if (strcasecmp(item->GetExtensionText(false).c_str(), "pens") != 0 || item->IsFolder()) continue;
    auto set = std::make_unique<TDW_PenSet>();
    if (!set->Load(*item)) continue;
    if (set->name.EqualsText("Standard", true)) currentSet = set.get();
    sets.push_back(set.release());
  }
  return true;
}

bool TDW_PenLibrary::AddPenToCurrentSet(TDW_Pen* pen) {
  if (pen == nullptr) return false;
  if (currentSet == nullptr) {
    auto other = std::make_unique<TDW_PenSet>();
    other->SetName("<Other>");
    currentSet = other.get();
    sets.push_back(other.release());
  }
  // The given pen stays with the caller; the set gets and owns this separate one, to which only
  // the colour and name carry over.
  TDW_Pen* added = new TDW_Pen;
  added->Init();
  pen->id = added->id;
  pen->setId = currentSet->id;
  added->color = pen->color;
  added->name = pen->name;
  currentSet->AddPen(added);
  return true;
}

TDW_PenLibrary* CreatePenLibrary(std::int32_t id) {
  if (FindPenLibrary(id) != nullptr) return nullptr;
  auto& registry = PenLibraryRegistry();
  // Tested before the push, while an empty registry still marks the first library.
  if (registry.empty()) RegisterNearestPenFinder(&PenLibraryNearestFinder);
  registry.push_back(std::make_unique<TDW_PenLibrary>(id));
  return registry.back().get();
}

TDW_PenLibrary* FindPenLibrary(std::int32_t id) {
  for (const auto& library : PenLibraryRegistry())
    if (library->id == id) return library.get();
  return nullptr;
}

void DeletePenLibraries() {
  // The nearest-pen lookup stays registered: without a library it answers as if there were none.
  PenLibraryRegistry().clear();
}

TDW_PenLibrary* ImportPens(const CDW_FilePath& builtInFolder, const CDW_FilePath& userFolder) {
  TDW_PenLibrary* library = FindPenLibrary(0);
  if (library == nullptr) {
    library = CreatePenLibrary(0);
    // Loaded only when the library is made, and ahead of the user's folder, so a user set named
    // "Standard" takes over as current.
    library->LoadFolder(builtInFolder);
  }
  library->SetFolder(userFolder);
  library->LoadFolder(userFolder);
  return library;
}
