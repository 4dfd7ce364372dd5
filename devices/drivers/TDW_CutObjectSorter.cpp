/*
 * Turns document objects into trees of cut entries and sends them to a command builder. Sort walks
 * the objects given by SetObjects, and MakeCompound nests the contours of an ungrouped object into
 * one compound. The compounds wait in two pending vectors until all objects are read, then are
 * nested in the cut or draw list and put in order. Emit afterwards walks the finished trees, so it
 * needs a preceding Sort. Lists own entries through raw pointers, so moving an entry means erasing
 * it from one list before appending it to another.
 */
#include "devices/drivers/TDW_CutObjectSorter.h"

#include <algorithm>
#include <memory>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CutJobEmitter.h"
#include "devices/drivers/CutOrderIndex.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Passes of the builder's current tool, from the cutter settings.
int SorterPassCount(CDW_KoltCutter* cutter, const CDW_KoltCommandBuilderBase& builder) {
  // A missing cutter, settings or tool record falls back to a single pass, so the contour is still
  // emitted once.
  CDW_KoltCutterSettings* settings = cutter ? cutter->GetSettings() : nullptr;
  CDW_KoltCutterSettingsToolData* tool = settings ? settings->GetTool(builder.toolIndex) : nullptr;
  return tool ? tool->passes : 1;
}

// The contours an object cuts, as the object chooses them: an effect object's, the shadow outline
// of a shadowed shape, the outer contours of a blackout one.
std::vector<CDW_KoltPath*> SorterCutContours(CDW_KoltObject& object) {
  CDW_KoltPathListReference collected;
  object.CollectCutPaths(collected);
  std::vector<CDW_KoltPath*> contours;
  // Null contours are dropped here because MakeCompound dereferences what it gets without a test.
  for (CDW_KoltPath* contour : collected.paths)
    if (contour) contours.push_back(contour);
  return contours;
}

}  // namespace

// ---- TDW_CutEntryList ----

TDW_CutEntryList::~TDW_CutEntryList() { Clear(); }

// The vector is swapped out first, so the list is already empty while the destructors run.
// Deleting an entry destroys its children list, which clears the next level down in turn.
void TDW_CutEntryList::Clear() {
  std::vector<CDW_KoltCutObjectSorterEntry*> doomed;
  doomed.swap(entries);
  for (CDW_KoltCutObjectSorterEntry* entry : doomed) delete entry;
}

void TDW_CutEntryList::Append(CDW_KoltCutObjectSorterEntry* entry) {
  entries.push_back(entry);
  entry->parentList = this;
}

// Ownership passes to the caller, who must append the entry elsewhere or delete it.
bool TDW_CutEntryList::Remove(CDW_KoltCutObjectSorterEntry* entry) {
  auto it = std::find(entries.begin(), entries.end(), entry);
  if (it == entries.end()) return false;
  entries.erase(it);
  entry->parentList = nullptr;
  return true;
}

void TDW_CutEntryList::AddEntry(CDW_KoltCutObjectSorterEntry* entry, CDW_KoltCutObjectSorterEntry* grow) {
  if (!entry) return;
  // The first entry that contains the new one takes it, so among several candidates list order
  // decides.
  for (CDW_KoltCutObjectSorterEntry* existing : entries) {
    if (existing->Insert(entry)) return;
  }
  // The first entry replaces the bounds of grow instead of widening them, so the values grow held
  // before have no influence. An entry taken by an existing one returns earlier and leaves grow as
  // it was.
  if (grow) {
    if (entries.empty()) {
      grow->CopyBounds(*entry);
    } else {
      grow->GrowBounds(*entry);
    }
  }
  Append(entry);
  bool moved = false;
  for (size_t i = 0; i < entries.size();) {
    CDW_KoltCutObjectSorterEntry* other = entries[i];
    // The index stays put after an erase because the next entry has slid into that position. The
    // entry itself is skipped, as it now sits in this same list.
    if (other != entry && entry->Contains(other)) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      entry->children.Append(other);
      moved = true;
    } else {
      ++i;
    }
  }
  if (moved && owner) owner->RecomputeBounds();
}

// Plain entries in the list are neither asked to take the compound nor adopted by it, so the
// contours of one object never become parents or children of another object's compound here.
void TDW_CutEntryList::AddCompound(CDW_KoltCutObjectSorterEntry* entry) {
  if (!entry) return;
  for (CDW_KoltCutObjectSorterEntry* existing : entries) {
    if (!existing->IsCompound()) continue;
    if (static_cast<CDW_KoltCutObjectSorterEntryCompound*>(existing)->InsertCompound(entry)) return;
  }
  Append(entry);
  if (!entry->IsCompound()) return;
  bool moved = false;
  for (size_t i = 0; i < entries.size();) {
    CDW_KoltCutObjectSorterEntry* other = entries[i];
    if (other != entry && other->IsCompound() && entry->Contains(other)) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      entry->children.Append(other);
      moved = true;
    } else {
      ++i;
    }
  }
  if (moved && owner) owner->RecomputeBounds();
}

void TDW_CutEntryList::EmitAll(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) const {
  for (CDW_KoltCutObjectSorterEntry* entry : entries) entry->Emit(cutter, builder);
}

// ---- CDW_KoltCutObjectSorterEntry ----

bool CDW_KoltCutObjectSorterEntry::Contains(CDW_KoltCutObjectSorterEntry* other) {
  // Both sides need a contour, so a collector without one contains nothing under this test.
  if (!other || !contour || !other->contour || other == this) return false;
  return contour->ContainsPath(other->contour, true);
}

// Insert and InsertCompound call this right after appending other to the same children, which is
// why other itself has to be skipped.
bool CDW_KoltCutObjectSorterEntry::HandOverContained(CDW_KoltCutObjectSorterEntry* other,
                                                     bool compoundsOnly) {
  bool moved = false;
  std::vector<CDW_KoltCutObjectSorterEntry*>& list = children.entries;
  for (size_t i = 0; i < list.size();) {
    CDW_KoltCutObjectSorterEntry* child = list[i];
    if (child != other && (!compoundsOnly || child->IsCompound()) && other->Contains(child)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      other->children.Append(child);
      moved = true;
    } else {
      ++i;
    }
  }
  return moved;
}

bool CDW_KoltCutObjectSorterEntry::Insert(CDW_KoltCutObjectSorterEntry* other) {
  if (!other || !Contains(other)) return false;
  // Children are tried first, so other sinks to the deepest level that contains it. With outline A
  // holding B, a contour inside B ends under B and not beside it.
  for (CDW_KoltCutObjectSorterEntry* child : children.entries) {
    if (child->Insert(other)) return true;
  }
  // An entry may be owned by one list at a time; leaving it in the old one would delete it twice.
  if (other->parentList) other->parentList->Remove(other);
  children.Append(other);
  if (HandOverContained(other, false)) RecomputeBounds();
  return true;
}

void CDW_KoltCutObjectSorterEntry::Emit(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) {
  if (action == kActionDraw) {
    builder.ActionDraw();
  } else if (action == kActionScore) {
    builder.ActionScore();
  } else {
    builder.ActionCut();
  }
  // The tool is selected before the contour is emitted because SorterPassCount looks up the passes
  // through the builder's tool index.
  builder.SetToolIndex(tool);
  children.EmitAll(cutter, builder);
  if (contour) kolt_cut::EmitContour(*contour, cutter, builder, SorterPassCount(cutter, builder));
}

// Append points each child's parentList at the target. The source vector is then cleared without
// deleting, so destroying the source leaves the moved children alive.
void CDW_KoltCutObjectSorterEntry::MoveInto(CDW_KoltCutObjectSorterEntry& target) {
  target.contour = contour;
  target.action = action;
  target.tool = tool;
  target.CopyBounds(*this);
  target.visited = visited;
  contour = nullptr;
  for (CDW_KoltCutObjectSorterEntry* child : children.entries) target.children.Append(child);
  children.entries.clear();
}

void CDW_KoltCutObjectSorterEntry::RecomputeBounds() {
  if (contour) {
    // A contour's entry measures its own outline, never the holes inside it.
    minX = contour->pointBounds[0];
    minY = contour->pointBounds[1];
    maxX = contour->pointBounds[2];
    maxY = contour->pointBounds[3];
    return;
  }
  if (children.entries.empty()) {
    minX = minY = maxX = maxY = 0;
    return;
  }
  // Starting from the first child keeps the entry's previous bounds out of the union.
  CopyBounds(*children.entries.front());
  for (const CDW_KoltCutObjectSorterEntry* child : children.entries) GrowBounds(*child);
}

void CDW_KoltCutObjectSorterEntry::GrowBounds(const CDW_KoltCutObjectSorterEntry& other) {
  minX = std::min(minX, other.minX);
  minY = std::min(minY, other.minY);
  maxX = std::max(maxX, other.maxX);
  maxY = std::max(maxY, other.maxY);
}

void CDW_KoltCutObjectSorterEntry::CopyBounds(const CDW_KoltCutObjectSorterEntry& other) {
  minX = other.minX;
  minY = other.minY;
  maxX = other.maxX;
  maxY = other.maxY;
}

// ---- CDW_KoltCutObjectSorterEntryCompound ----

bool CDW_KoltCutObjectSorterEntryCompound::Contains(CDW_KoltCutObjectSorterEntry* other) {
  if (!other || other == this) return false;
  return minX <= other->minX && other->maxX <= maxX && minY <= other->minY && other->maxY <= maxY;
}

// Plain children are passed over in the descent and stay where they are in the handover, so a
// compound's own contours remain its direct children while nested objects settle beside them.
bool CDW_KoltCutObjectSorterEntryCompound::InsertCompound(CDW_KoltCutObjectSorterEntry* other) {
  if (!other || !other->IsCompound() || !Contains(other)) return false;
  for (CDW_KoltCutObjectSorterEntry* child : children.entries) {
    if (child->IsCompound() &&
        static_cast<CDW_KoltCutObjectSorterEntryCompound*>(child)->InsertCompound(other))
      return true;
  }
  if (other->parentList) other->parentList->Remove(other);
  children.Append(other);
  if (HandOverContained(other, true)) RecomputeBounds();
  return true;
}

void CDW_KoltCutObjectSorterEntryCompound::Emit(CDW_KoltCutter* cutter,
                                                CDW_KoltCommandBuilderBase& builder) {
  // No action or tool is set for the compound, since its plain children set their own and nested
  // compounds may carry different ones.
  children.EmitAll(cutter, builder);
  if (contour) kolt_cut::EmitContour(*contour, cutter, builder, SorterPassCount(cutter, builder));
}

// ---- TDW_CutObjectSorter ----

void TDW_CutObjectSorter::Init() {
  cutList.Clear();
  drawList.Clear();
  strategy = 0;
  flags = 0;
  horizontalJumpLimit = 296;
  verticalJumpLimit = 296;
}

// Duplicates are not filtered: an object listed twice yields two compounds.
void TDW_CutObjectSorter::SetObjects(const std::vector<CDW_KoltObject*>& list, bool replace) {
  if (replace) objects.clear();
  objects.insert(objects.end(), list.begin(), list.end());
}

void TDW_CutObjectSorter::Sort(std::int32_t strategyCode, std::int32_t flagBits) {
  cutList.Clear();
  drawList.Clear();
  strategy = strategyCode;
  flags = flagBits;
  // Placing compounds one by one compares each with every top-level compound; the index places
  // them all in the same way at n log n.
  std::vector<CDW_KoltCutObjectSorterEntry*> cutCompounds;
  std::vector<CDW_KoltCutObjectSorterEntry*> drawCompounds;
  // While these pointers are set, AddContours queues compounds instead of placing them. They refer
  // to local vectors and must be null again before Sort returns.
  pendingCut_ = &cutCompounds;
  pendingDraw_ = &drawCompounds;
  for (CDW_KoltObject* object : objects) AddObject(object);
  pendingCut_ = nullptr;
  pendingDraw_ = nullptr;
  for (auto [list, compounds] : {std::pair{&drawList, &drawCompounds}, std::pair{&cutList, &cutCompounds}}) {
    // Compounds with a bound that is not finite go through the one by one placement instead of the
    // index.
    if (kolt_cut_order::HasFiniteBounds(*compounds)) {
      kolt_cut_order::AddCompoundsIndexed(*list, *compounds);
    } else {
      for (CDW_KoltCutObjectSorterEntry* compound : *compounds) list->AddCompound(compound);
    }
  }
  // Ordering comes after all placement, because a later compound can still adopt entries and
  // change which ones share a level.
  drawList.Order(*this, 0);
  cutList.Order(*this, 0);
}

void TDW_CutObjectSorter::AddObject(CDW_KoltObject* object) {
  if (!object) return;
  if (object->GetChildCount() > 0) {
    // A group is no entry of its own; its members are classified one by one.
    for (CDW_KoltObject* child : object->GetChildren()) AddObject(child);
    return;
  }
  TDW_CutEntryList* target = &cutList;
  std::int32_t action = CDW_KoltCutObjectSorterEntry::kActionCut;
  std::int32_t type = 0;
  // A nonzero result means the type is not used, and the object is cut. A drawn object without
  // kFlagDrawList stays in the cut list with the draw action and is ordered among the cuts; scored
  // objects are always in the cut list.
  if (object->GetCutDrawType(type) == 0) {
    if (type == 1) {
      action = CDW_KoltCutObjectSorterEntry::kActionDraw;
      if (flags & kFlagDrawList) target = &drawList;
    } else if (type == 2) {
      action = CDW_KoltCutObjectSorterEntry::kActionScore;
    }
  }
  std::int32_t tool = 0;
  if (object->GetTool(tool) != 0) tool = 0;
  AddContours(SorterCutContours(*object), action, tool, *target);
}

void TDW_CutObjectSorter::AddContours(const std::vector<CDW_KoltPath*>& contours, std::int32_t action,
                                      std::int32_t tool, TDW_CutEntryList& target) {
  CDW_KoltCutObjectSorterEntry* compound = MakeCompound(contours, action, tool);
  if (compound == nullptr) return;
  // The target is recognised by its address. Outside Sort the pending pointers are null, so the
  // compound is placed at once.
  std::vector<CDW_KoltCutObjectSorterEntry*>* pending =
      &target == &cutList ? pendingCut_ : (&target == &drawList ? pendingDraw_ : nullptr);
  if (pending != nullptr) {
    pending->push_back(compound);
  } else {
    target.AddCompound(compound);
  }
}

// Contours may arrive in any order. If A holds B and B holds C, and they come as C, A, B, then A
// adopts C, B goes into A, and C is handed over to B. The result is A over B over C, emitted as C,
// B, A.
CDW_KoltCutObjectSorterEntry* TDW_CutObjectSorter::MakeCompound(const std::vector<CDW_KoltPath*>& contours,
                                                                std::int32_t action, std::int32_t tool) {
  if (contours.empty()) return nullptr;
  auto collector = std::make_unique<CDW_KoltCutObjectSorterEntry>();
  collector->action = action;
  collector->tool = tool;
  for (CDW_KoltPath* contour : contours) {
    auto* entry = new CDW_KoltCutObjectSorterEntry();
    // The contour is measured first, since the entry copies its bounds from the contour's
    // pointBounds.
    contour->RecomputeBounds();
    entry->contour = contour;
    entry->RecomputeBounds();
    entry->action = action;
    entry->tool = tool;
    if (collector->Insert(entry)) continue;
    collector->children.AddEntry(entry, collector.get());
  }
  // The collector gathers the contours as a plain entry; its children and bounds then move into
  // the compound, and the emptied collector is deleted on return.
  auto* compound = new CDW_KoltCutObjectSorterEntryCompound();
  collector->MoveInto(*compound);
  return compound;
}

int TDW_CutObjectSorter::Emit(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) {
  if (!cutter) return 0;
  drawList.EmitAll(cutter, builder);
  cutList.EmitAll(cutter, builder);
  return 1;
}

// Unlike Init, this also forgets the borrowed objects, so a later Sort builds empty lists until
// SetObjects is called again.
void TDW_CutObjectSorter::Destroy() {
  cutList.Clear();
  drawList.Clear();
  objects.clear();
}

// Kinds 0 and 2 differ only when the mat is turned: kind 0 then sweeps by the smallest y, kind 2
// by the largest. Kinds not listed use kOrderByMaxY in either orientation.
std::int32_t CutOrderStrategyFor(int cutterKind, std::int32_t orientation) {
  const bool turned = orientation != 0;
  switch (cutterKind) {
    case 0:
      return turned ? TDW_CutObjectSorter::kOrderByMinY : TDW_CutObjectSorter::kOrderByMinX;
    case 2:
      return turned ? TDW_CutObjectSorter::kOrderByMaxY : TDW_CutObjectSorter::kOrderByMinX;
    case 3:
      return turned ? TDW_CutObjectSorter::kOrderByMaxY : TDW_CutObjectSorter::kOrderByMaxX;
    default:
      return TDW_CutObjectSorter::kOrderByMaxY;
  }
}
