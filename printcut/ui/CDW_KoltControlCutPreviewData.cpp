/*
 * Keeps the list of objects a preview shows, narrows it on request, and passes option flags on to
 * the attached job list. GetBounds asks IsSelectionOnly first, so its answer depends on the job
 * list as well as on the objects. The filters share one helper that erases pointers from the list
 * in place; the objects themselves stay alive.
 */
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"

#include <algorithm>

#include "devices/drivers/TDW_CutColorJob.h"
#include "document/CDW_KoltObject.h"

namespace {
// Starts from cut, so an object for which GetCutDrawType writes nothing counts as a cut object.
std::int32_t PreviewDataCutDrawType(const CDW_KoltObject* object) {
  std::int32_t type = kCutDrawCut;
  object->GetCutDrawType(type);
  return type;
}

template <typename Predicate>
void PreviewDataDropIf(std::vector<CDW_KoltObject*>& objects, Predicate drop) {
  objects.erase(std::remove_if(objects.begin(), objects.end(), drop), objects.end());
}
}  // namespace

bool CDW_KoltControlCutPreviewData::AddObject(CDW_KoltObject* object) {
  if (object == nullptr) return false;
  objects_.push_back(object);
  return true;
}

// Null entries are not sifted out here, unlike in AddObject, which is why GetBounds and the
// filters test each pointer.
bool CDW_KoltControlCutPreviewData::AddObjects(const std::vector<CDW_KoltObject*>& objects) {
  if (objects.empty()) return false;
  objects_.insert(objects_.end(), objects.begin(), objects.end());
  return true;
}

void CDW_KoltControlCutPreviewData::Clear() { objects_.clear(); }

bool CDW_KoltControlCutPreviewData::GetBounds(double rect[4]) const {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  std::vector<CDW_KoltObject*> counted;
  const bool selectedOnly = IsSelectionOnly();
  for (CDW_KoltObject* object : objects_) {
    // Objects with zero bounds are left out so that they cannot stretch the union to the origin.
    if (object == nullptr || object->GetBounds().IsZero()) continue;
    if (selectedOnly && !object->IsSelected()) continue;
    counted.push_back(object);
  }
  return !counted.empty() && CDW_KoltObject::UnionBoundsOf(counted, rect);
}

void CDW_KoltControlCutPreviewData::SetSelectionOnly(bool on) {
  if (jobs_) jobs_->SetSelectionOnly(on);
}
bool CDW_KoltControlCutPreviewData::IsSelectionOnly() const { return jobs_ && jobs_->selectionOnly; }
void CDW_KoltControlCutPreviewData::SetJobListFlag2(bool on) {
  if (jobs_) jobs_->SetMirrorHorizontal(on);
}
bool CDW_KoltControlCutPreviewData::GetJobListFlag2() const { return jobs_ && jobs_->mirrorHorizontal; }
void CDW_KoltControlCutPreviewData::SetJobListFlag3(bool on) {
  if (jobs_) jobs_->SetMirrorVertical(on);
}
bool CDW_KoltControlCutPreviewData::GetJobListFlag3() const { return jobs_ && jobs_->mirrorVertical; }

void CDW_KoltControlCutPreviewData::RemoveDrawObjects() {
  PreviewDataDropIf(objects_, [](const CDW_KoltObject* o) { return o == nullptr || PreviewDataCutDrawType(o) == kCutDrawDraw; });
}

void CDW_KoltControlCutPreviewData::RemoveCutObjects() {
  PreviewDataDropIf(objects_, [](const CDW_KoltObject* o) {
    if (o == nullptr) return true;
    switch (PreviewDataCutDrawType(o)) {
      case kCutDrawCut:
      case kCutDrawScore:
      case kCutDrawPrintCutCut:
      case kCutDrawColorLayerKeyCut:
        return true;
      default:
        return false;
    }
  });
}

// An object for which GetTool writes nothing counts as tool 0, so KeepTool(0) keeps it. Null
// entries go whatever the tool.
void CDW_KoltControlCutPreviewData::KeepTool(std::int32_t tool) {
  PreviewDataDropIf(objects_, [tool](const CDW_KoltObject* o) {
    if (o == nullptr) return true;
    std::int32_t own = 0;
    o->GetTool(own);
    return own != tool;
  });
}
