/*
 * Turns page objects into a flat output list, putting welded, cropped or dashed forms in their
 * place where needed. An Add call fills the sources; Build then drops the links and marks of
 * earlier runs, welds, crops and dashes in that order, and asks OutputFormOf what stands for each
 * source. The steps pass their results on through links and marks on the objects themselves and
 * through missing_, where a single set bit keeps the output empty. The free functions at the end
 * filter a built set for callers.
 */
#include "devices/drivers/TDW_KoltOutputSet.h"

#include <algorithm>
#include <unordered_set>

#include "devices/drivers/TDW_OverlapClusters.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

bool OutputSetIsImage(const CDW_KoltObject* object) { return object->GetKind() == kKindImage; }

bool OutputSetWeldMarked(const CDW_KoltObject* object) {
  bool weld = false;
  object->GetWeld(weld);
  return weld;
}

// Puts `added` in front of `list`; an object then listed twice keeps only its first entry.
void OutputSetPrepend(std::vector<CDW_KoltObject*>& list, const std::vector<CDW_KoltObject*>& added) {
  // With list {A, B} and added {B, C} the result is {B, C, A}; null entries are dropped.
  std::vector<CDW_KoltObject*> merged;
  merged.reserve(added.size() + list.size());
  std::unordered_set<CDW_KoltObject*> seen;
  // The cast gives both pointers one type, which the braced list needs.
  for (const std::vector<CDW_KoltObject*>* part : {&added, static_cast<const std::vector<CDW_KoltObject*>*>(&list)})
    for (CDW_KoltObject* object : *part)
      if (object != nullptr && seen.insert(object).second) merged.push_back(object);
  list.swap(merged);
}

// The outside-area marks of an object and of the parts below it.
void OutputSetClearOutsideMarks(CDW_KoltObject* object) {
  object->SetOutsideArea(false);
  for (CDW_KoltObject* child : object->GetChildren()) OutputSetClearOutsideMarks(child);
}

// A crop result that kept nothing (the object lay wholly outside) stands for nothing: an empty
// object would only give a colour job with nothing to cut.
CDW_KoltObject* OutputSetKeptPart(CDW_KoltObject* part) {
  if (part == nullptr || part->GetPathList() == nullptr || part->GetPathList()->CountNodes() == 0) return nullptr;
  return part;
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

// Objects of the page are left alone. Entries of the output list that are weld, crop or dash
// results die here, so a list copied from it must not outlive the set.
TDW_KoltOutputSet::~TDW_KoltOutputSet() {
  DestroyAll(dashes_);
  DestroyAll(weldResults_);
  DestroyAll(cropResults_);
}

void TDW_KoltOutputSet::DestroyAll(std::vector<CDW_KoltObject*>& objects) {
  // The list is emptied before the first delete, so it never holds a pointer to a deleted object.
  std::vector<CDW_KoltObject*> doomed;
  doomed.swap(objects);
  for (CDW_KoltObject* object : doomed) delete object;
}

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
  // Images go into a list of their own that Build does not touch; CollectOutputObjectsWithImages
  // adds them after the output objects.
  std::vector<CDW_KoltObject*> found;
  page->CollectVisibleImages(found);
  OutputSetPrepend(images_, found);
}

void TDW_KoltOutputSet::ClearClones() {
  DestroyAll(dashes_);
  DestroyAll(weldResults_);
  DestroyAll(cropResults_);
  sources_.clear();
  output_.clear();
  images_.clear();
  restore_.clear();
  croppedAway_ = 0;
}

void TDW_KoltOutputSet::WeldSources(bool simplify, double threshold) {
  DestroyAll(weldResults_);
  std::vector<CDW_KoltObject*> marked;
  for (CDW_KoltObject* source : sources_)
    if (OutputSetWeldMarked(source)) marked.push_back(source);
  if (marked.empty()) return;
  TDW_OverlapClusterList clusters;
  BuildOverlapClusters(clusters, marked);
  const auto weld = ObjectServices().weldObjects;
  // Output like any unmarked object; Build sets the weld flag again at its end.
  auto asItself = [this](CDW_KoltObject* member) {
    member->SetWeldLink(member, true);
    member->SetWeld(false);
    restore_.push_back(member);
  };
  for (const std::unique_ptr<TDW_OverlapCluster>& cluster : clusters) {
    const std::vector<CDW_KoltObject*>& members = cluster->members;
    if (members.empty()) continue;
    if (members.size() == 1) {
      asItself(members.front());
      continue;
    }
    if (weld == nullptr) {
      missing_ |= kMissingWeld;
      continue;
    }
    CDW_KoltObjectShape* united = weld(members, simplify, threshold);
    if (united == nullptr) {
      // A cluster the weld gives no shape for would otherwise vanish from the output: its members
      // go out unwelded instead.
      for (CDW_KoltObject* member : members) asItself(member);
      continue;
    }
    united->SetWeld(false);
    // Only the first member is linked, so the united shape comes out once, in that member's place.
    // Clusters are built from the last source backwards: with sources A, B, C where A and C
    // overlap, the first member is C and the output is B, then the united shape.
    members.front()->SetWeldLink(united, false);
    weldResults_.push_back(united);
  }
  FreeClusters(clusters);
}

void TDW_KoltOutputSet::CropToArea(double left, double right, double top, double bottom) {
  DestroyAll(cropResults_);
  std::vector<CDW_KoltObject*> outside;
  std::vector<bool> fromSource;  // listed for a source itself, not for a part of one
  auto collect = [&](CDW_KoltObject* object) {
    const std::size_t before = outside.size();
    object->CollectIfOutsideArea(left, right, top, bottom, outside);
    // One call may list several parts, so a flag is added for every new entry to keep both lists
    // in step.
    for (std::size_t i = before; i < outside.size(); ++i) fromSource.push_back(outside[i] == object);
  };
  for (CDW_KoltObject* source : sources_) {
    source->SetCropResult(nullptr);
    if (!OutputSetIsImage(source)) collect(source);  // images are never cropped
  }
  for (CDW_KoltObject* united : weldResults_) {
    united->SetCropResult(nullptr);
    collect(united);
  }
  const auto crop = ObjectServices().cropObject;
  // Marking above takes the area in inches, while the crop and the extents below use document
  // units: 12 inches are 1152.
  const double l = left * UnitsPerInch, r = right * UnitsPerInch;
  const double t = top * UnitsPerInch, b = bottom * UnitsPerInch;
  for (std::size_t i = 0; i < outside.size(); ++i) {
    CDW_KoltObject* object = outside[i];
    if (crop == nullptr) {
      // Without the crop an object wholly outside still comes out right: as nothing.
      double minX = 0, maxX = 0, minY = 0, maxY = 0;
      object->GetOutsideAreaExtent(minX, maxX, minY, maxY);
      // An object that only touches the edge counts as outside: with the right edge at 1152, one
      // starting at 1152 is dropped. It gets no crop result, which KeptFormOf reads as nothing
      // kept. Parts and weld results still count as a missing step.
      const bool whollyOutside = maxX <= l || minX >= r || maxY <= t || minY >= b;
      if (!fromSource[i] || !whollyOutside) missing_ |= kMissingCrop;
      continue;
    }
    CDW_KoltObject* part = crop(*object, l, t, r, b, 0);
    // Null means the crop failed and stops the build. An object with nothing inside the area gives
    // an empty part instead, which OutputSetKeptPart drops later.
    if (part == nullptr) {
      missing_ |= kFailedCrop;
      continue;
    }
    object->SetCropResult(part);
    cropResults_.push_back(part);
  }
}

void TDW_KoltOutputSet::BuildDashes() {
  DestroyAll(dashes_);
  // A cropped weld result is skipped because its crop part, handled next, takes its place in the
  // output.
  for (CDW_KoltObject* united : weldResults_)
    if (united->GetCropResult() == nullptr) united->CollectDashObjects(nullptr);
  for (CDW_KoltObject* part : cropResults_) part->CollectDashObjects(nullptr);
  for (CDW_KoltObject* source : sources_) source->CollectDashObjects(nullptr);
}

// A dashed object stands in the output as its dash object, which the set takes over.
CDW_KoltObject* TDW_KoltOutputSet::DashFormOf(CDW_KoltObject* form) {
  if (form == nullptr) return nullptr;
  CDW_KoltObject* dash = form->TakeDashObject(true);
  if (dash == nullptr) return form;
  dashes_.push_back(dash);
  return dash;
}

CDW_KoltObject* TDW_KoltOutputSet::KeptFormOf(CDW_KoltObject* cropped) {
  CDW_KoltObject* kept = OutputSetKeptPart(cropped->GetCropResult());
  if (kept == nullptr) ++croppedAway_;
  return DashFormOf(kept);
}

CDW_KoltObject* TDW_KoltOutputSet::OutputFormOf(CDW_KoltObject* source) {
  if (source->IsOutsideArea()) return KeptFormOf(source);
  if (OutputSetWeldMarked(source)) {
    // After the weld step, a source that is still marked and has no link is a further member of a
    // united cluster. It yields null, as the first member already brings the shape.
    CDW_KoltObject* link = source->GetWeldLink();
    // A lone weld-marked object is dashed like any object.
    if (link == nullptr || link == source) return DashFormOf(link);
    if (link->IsOutsideArea()) return KeptFormOf(link);
    return DashFormOf(link);
  }
  return DashFormOf(source);
}

bool TDW_KoltOutputSet::Build(const TDW_KoltOutputArea& area) {
  for (CDW_KoltObject* source : sources_) {
    // Links from an earlier build have to go first, because the steps below delete the objects
    // they point to.
    source->SetWeldLink(nullptr, false);
    source->SetCropResult(nullptr);
    OutputSetClearOutsideMarks(source);
  }
  output_.clear();
  area_ = area;
  restore_.clear();
  missing_ = kMissingNone;
  croppedAway_ = 0;

  if (area.weld) WeldSources(area.simplify, area.simplifyThreshold);
  // Cropping runs even when the weld is missing, so missing_ can report both steps.
  if (area.crop) CropToArea(area.left, area.right, area.top, area.bottom);
  if (area.dashes && missing_ == kMissingNone) BuildDashes();

  if (missing_ == kMissingNone) {
    for (CDW_KoltObject* source : sources_) {
      CDW_KoltObject* form = OutputFormOf(source);
      if (form == nullptr) continue;
      if (form != source) form->SetSelected(source->IsSelected(), false);
      output_.push_back(form);
    }
  }
  // The flags come back only after the output is made, since OutputFormOf relies on them being
  // cleared. This also happens when the build stops.
  for (CDW_KoltObject* object : restore_) object->SetWeld(true);
  restore_.clear();
  return missing_ == kMissingNone;
}

void CollectOutputObjects(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out, std::int32_t flags) {
  for (CDW_KoltObject* object : set.GetOutput())
    if (OutputSetPasses(object, flags)) out.push_back(object);
}

bool CollectVisiblePageObjects(TDW_KoltOutputSet& set, TDW_KoltPage* page, bool selectedOnly,
                               std::vector<CDW_KoltObject*>& out) {
  set.AddVisibleObjects(page);
  TDW_KoltOutputArea area;
  area.crop = false;
  if (!set.Build(area)) return false;
  // 10 is 8 + 2: selected objects only, without print-and-cut cut lines.
  CollectOutputObjects(set, out, selectedOnly ? 10 : 2);
  return true;
}

void CollectOutputObjectsWithImages(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out,
                                    std::int32_t flags) {
  // Entries the caller already had in out are not compared: an image is skipped only if this call
  // added it.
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
  // The first match wins, so a missing weld together with a failed crop (1 + 16 = 17) gives 3196.
  if (missing & TDW_KoltOutputSet::kMissingWeld) return 3196;
  if (missing & TDW_KoltOutputSet::kMissingCrop) return 3197;
  if (missing & TDW_KoltOutputSet::kFailedCrop) return 3200;
  if (missing & TDW_KoltOutputSet::kMissingDashes) return 3198;
  return 0;
}
