#include "devices/drivers/TDW_KoltOutputSet.h"

#include <algorithm>
#include <unordered_set>

#include "document/CDW_KoltObject.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltPage.h"

namespace {

bool OutputSetIsImage(const CDW_KoltObject* object) { return object->GetKind() == kKindImage; }

bool OutputSetWeldMarked(const CDW_KoltObject* object) {
  bool weld = false;
  object->GetWeld(weld);
  return weld;
}

// Puts `added` in front of `list`; an object then listed twice keeps only its first entry.
void OutputSetPrepend(std::vector<CDW_KoltObject*>& list, const std::vector<CDW_KoltObject*>& added) {
  std::vector<CDW_KoltObject*> merged;
  merged.reserve(added.size() + list.size());
  std::unordered_set<CDW_KoltObject*> seen;
  for (const std::vector<CDW_KoltObject*>* part : {&added, static_cast<const std::vector<CDW_KoltObject*>*>(&list)})
    for (CDW_KoltObject* object : *part)
      if (object != nullptr && seen.insert(object).second) merged.push_back(object);
  list.swap(merged);
}

bool OutputSetPasses(const CDW_KoltObject* object, std::int32_t flags) {
  if (object == nullptr || !object->IsVisible()) return false;
  if ((flags & 8) != 0 && !object->IsSelected()) return false;
  if ((flags & 1) != 0 && OutputSetIsImage(object)) return false;
  std::int32_t type = kCutDrawCut;
  object->GetCutDrawType(type);
  if ((flags & 2) != 0 && type == kCutDrawPrintCutCut) return false;
  if ((flags & 4) != 0 && type == kCutDrawPrintCutPrint) return false;
  return true;
}

}  // namespace

TDW_KoltOutputSet::~TDW_KoltOutputSet() = default;

void TDW_KoltOutputSet::AddVisibleObjects(TDW_KoltPage* page) {
  if (page == nullptr) return;
  std::vector<CDW_KoltObject*> found;
  page->CollectPrintable(found);
  OutputSetPrepend(sources_, found);
}

void TDW_KoltOutputSet::AddCuttableObjects(TDW_KoltPage* page) {
  if (page == nullptr) return;
  std::vector<CDW_KoltObject*> found;
  page->CollectCuttable(found);
  OutputSetPrepend(sources_, found);
}

void TDW_KoltOutputSet::AddCuttableObjectsAndImages(TDW_KoltPage* page) {
  if (page == nullptr) return;
  AddCuttableObjects(page);
  std::vector<CDW_KoltObject*> found;
  page->CollectVisibleImages(found);
  OutputSetPrepend(images_, found);
}

void TDW_KoltOutputSet::ClearClones() {
  sources_.clear();
  output_.clear();
  images_.clear();
  restore_.clear();
}

void TDW_KoltOutputSet::ClearOutsideMarks() {
  // No outline reaches past an area this large, so every object clears its mark.
  constexpr double kEverywhere = 1e12;
  std::vector<CDW_KoltObject*> none;
  for (CDW_KoltObject* source : sources_)
    if (!OutputSetIsImage(source)) source->CollectIfOutsideArea(-kEverywhere, kEverywhere, -kEverywhere, kEverywhere, none);
}

bool TDW_KoltOutputSet::NeedsWeld() const {
  std::vector<const CDW_KoltObject*> marked;
  for (const CDW_KoltObject* source : sources_)
    if (OutputSetWeldMarked(source)) marked.push_back(source);
  for (size_t i = 0; i < marked.size(); ++i)
    for (size_t j = i + 1; j < marked.size(); ++j)
      if (marked[i]->OverlapsBounds(marked[j])) return true;
  return false;
}

bool TDW_KoltOutputSet::MarkOutsideSources(const TDW_KoltOutputArea& area) {
  const double left = area.left * UnitsPerInch, right = area.right * UnitsPerInch;
  const double top = area.top * UnitsPerInch, bottom = area.bottom * UnitsPerInch;
  bool needsCrop = false;
  for (CDW_KoltObject* source : sources_) {
    if (OutputSetIsImage(source)) continue;  // images are never cropped
    std::vector<CDW_KoltObject*> outside;
    source->CollectIfOutsideArea(area.left, area.right, area.top, area.bottom, outside);
    for (CDW_KoltObject* object : outside) {
      double minX = 0, maxX = 0, minY = 0, maxY = 0;
      object->GetOutsideAreaExtent(minX, maxX, minY, maxY);
      const bool whollyOutside = maxX <= left || minX >= right || maxY <= top || minY >= bottom;
      if (object != source || !whollyOutside) needsCrop = true;
    }
  }
  return needsCrop;
}

bool TDW_KoltOutputSet::NeedsDashes() const {
  for (const CDW_KoltObject* source : sources_) {
    if (OutputSetWeldMarked(source) || source->IsOutsideArea()) continue;
    const TDW_DashStyle* style = source->GetCustomStroke();
    if (style != nullptr && style->dash[0] != 0) return true;
  }
  return false;
}

bool TDW_KoltOutputSet::Build(const TDW_KoltOutputArea& area) {
  output_.clear();
  area_ = area;
  restore_.clear();
  missing_ = kMissingNone;

  if (area.weld) {
    if (NeedsWeld()) {
      missing_ |= kMissingWeld;
    } else {
      // A weld-marked object that overlaps no other one is output like any unmarked object.
      for (CDW_KoltObject* source : sources_) {
        if (!OutputSetWeldMarked(source)) continue;
        source->SetWeld(false);
        restore_.push_back(source);
      }
    }
  }
  ClearOutsideMarks();  // after the weld step, so that lone weld-marked objects clear theirs too
  if (area.crop && MarkOutsideSources(area)) missing_ |= kMissingCrop;
  if (area.dashes && NeedsDashes()) missing_ |= kMissingDashes;

  if (missing_ == kMissingNone) {
    for (CDW_KoltObject* source : sources_) {
      // Outside-marked sources here lie wholly outside the area: cropping leaves nothing of them.
      if (source->IsOutsideArea() || OutputSetWeldMarked(source)) continue;
      output_.push_back(source);
    }
  }
  for (CDW_KoltObject* object : restore_) object->SetWeld(true);
  restore_.clear();
  return missing_ == kMissingNone;
}

void CollectOutputObjects(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out, std::int32_t flags) {
  for (CDW_KoltObject* object : set.GetOutput())
    if (OutputSetPasses(object, flags)) out.push_back(object);
}

void CollectOutputObjectsWithImages(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out,
                                    std::int32_t flags) {
  const size_t first = out.size();
  CollectOutputObjects(set, out, flags);
  const std::unordered_set<CDW_KoltObject*> taken(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  for (CDW_KoltObject* image : set.GetImages()) {
    if (image == nullptr || !image->IsVisible()) continue;
    if ((flags & 8) != 0 && !image->IsSelected()) continue;
    // An image with an outline is cuttable too: it is taken once, not sent twice.
    if (taken.count(image) != 0) continue;
    out.push_back(image);
  }
}

int MissingOutputStepTextId(std::int32_t missing) {
  if (missing & TDW_KoltOutputSet::kMissingWeld) return 3196;
  if (missing & TDW_KoltOutputSet::kMissingCrop) return 3197;
  if (missing & TDW_KoltOutputSet::kMissingDashes) return 3198;
  return 0;
}
