#include "designtools/CDW_KoltFx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltTranslateCurve.h"

namespace {

// Attributes a committed shape takes from its source: stroke, fill, names, visibility and lock.
constexpr int kFxBaseCommitAttributes = kAttrStroke | kAttrFill | kAttrNames | kAttrLayerFlags;
// What a text group hands to the plain group that replaces it.
constexpr int kFxBaseTextGroupAttributes = kAttrNames | kAttrLayerFlags;
constexpr int kFxBaseAllEffectOutlines = 0xFFFF;

const CDW_KoltPathList* FxBaseEffectivePathList(CDW_KoltObject& object) {
  return object.GetEffectivePathList(kFxBaseAllEffectOutlines);
}

CDW_KoltObjectShape* FxBaseNewShape(CDW_KoltPathList*& ownList) {
  auto* shape = new CDW_KoltObjectShape;
  ownList = shape->GetPathList();
  return shape;
}

// Flattening a contour with coordinates no warp can write would only make (up to millions of)
// points that the warp drops again: such a contour is left as it is.
bool FxBaseIsUsableContour(const CDW_KoltPath& contour) {
  for (const CDW_KoltPathNode* node : contour.nodes)
    if (!CDW_KoltTranslateCurve::IsUsablePoint(node->x, node->y)) return false;
  return true;
}

CDW_KoltObjectShape* FxBaseShapeOf(const TDW_FxSourceRecord& record) {
  auto* shape = new CDW_KoltObjectShape;
  if (record.warped != nullptr) shape->ReplacePaths(record.warped, 0);
  return shape;
}

// Puts replacement where original is and deletes original.
void FxBaseReplaceInParent(CDW_KoltObject* original, CDW_KoltObject* replacement) {
  CDW_KoltObject* parent = original->GetParent();
  // The selection must not keep pointers to objects that leave the tree.
  if (TDW_KoltPage* page = original->GetPage()) page->GetSelection().Forget(original);
  parent->InsertChild(replacement, parent->IndexOfChild(original));
  parent->RemoveChild(original, true, nullptr);
}

}  // namespace

void RegisterWarpObjectAccess() {
  TDW_TranslateObjectAccess access;
  access.effectivePathList = &FxBaseEffectivePathList;
  access.newShape = &FxBaseNewShape;
  CDW_KoltTranslateCurve::SetObjectAccess(access);
}

CDW_KoltFxSettings::CDW_KoltFxSettings() = default;

CDW_KoltFxSettings::~CDW_KoltFxSettings() = default;

TDW_FxSourceRecord::~TDW_FxSourceRecord() {
  delete flattened;
  delete warped;
}

CDW_KoltFx::CDW_KoltFx() { RegisterWarpObjectAccess(); }

CDW_KoltFx::~CDW_KoltFx() {
  FreeDetached();
  FreeNodeStock();
}

bool CDW_KoltFx::SetSources(const TDW_ObjectSelection& selection, int flags) {
  sources_.clear();
  selection.GetBoundsInUnits(bounds_, 0);
  for (CDW_KoltObject* object : selection.objects) AddSource(object, flags);
  return true;
}

void CDW_KoltFx::AddSource(CDW_KoltObject* object, int flags) {
  if (object == nullptr) return;
  if (object->GetChildCount() > 0) {
    for (CDW_KoltObject* child : object->GetChildren()) AddSource(child, flags);
    return;
  }
  // An empty container has nothing to warp.
  if (object->IsGroup() || CDW_KoltObject::IsContainerKind(object->GetKind())) return;
  auto record = std::make_unique<TDW_FxSourceRecord>();
  record->source = object->GetEffectivePathList(kFxBaseAllEffectOutlines);
  if ((flags & kFlattenSources) != 0) {
    auto* copy = new CDW_KoltPathList(nullptr);
    copy->AppendCopiesOf(record->source, CDW_KoltPathList::kCopyResetLocal);
    for (CDW_KoltPath* contour : copy->paths)
      if (FxBaseIsUsableContour(*contour)) contour->Flatten(kFlattenTolerance, 1.0, false);
    copy->RecomputeAllBounds();
    record->flattened = copy;
    record->source = copy;
  }
  sources_[object] = std::move(record);
}

bool CDW_KoltFx::Update() { return true; }

void CDW_KoltFx::FreeNodeStock() {
  for (CDW_KoltPathNode* node : nodeStock_) delete node;
  nodeStock_.clear();
}

void CDW_KoltFx::ClearResults() {
  // A live preview updates again and again with outlines of much the same size: the results'
  // nodes are kept for the next output rather than freed and allocated anew, one by one.
  FreeNodeStock();
  // Gathered last to first, so that the next output takes them in the order they were written.
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    TDW_FxSourceRecord& record = *it->second;
    if (record.warped == nullptr) continue;
    for (auto contour = record.warped->paths.rbegin(); contour != record.warped->paths.rend(); ++contour) {
      nodeStock_.insert(nodeStock_.end(), (*contour)->nodes.rbegin(), (*contour)->nodes.rend());
      (*contour)->nodes.clear();
    }
    delete record.warped;
    record.warped = nullptr;
  }
}

bool CDW_KoltFx::Step(std::size_t done, std::size_t total) {
  if (observer_ && !observer_(done, total)) stopped_ = true;
  return !stopped_;
}

bool CDW_KoltFx::TranslateSources(CDW_KoltTranslateCurve& warp) {
  stopped_ = false;
  warp.SetNodeStock(&nodeStock_);
  std::size_t done = 0;
  for (auto& [object, record] : sources_) {
    CDW_KoltPathList* warped = warp.TranslatePathList(record->source, bounds_);
    if (warped != nullptr) record->warped = warped;
    if (!Step(++done, sources_.size())) break;
  }
  warp.SetNodeStock(nullptr);
  return !stopped_;
}

bool CDW_KoltFx::SmoothResults() {
  stopped_ = false;
  std::size_t total = 0, done = 0;
  for (auto& [object, record] : sources_)
    if (record->warped != nullptr) total += record->warped->paths.size();
  for (auto& [object, record] : sources_) {
    if (record->warped == nullptr) continue;
    for (CDW_KoltPath* contour : record->warped->paths) {
      // The refit walks a polyline of one point per 0.03 units: a contour that a wild setting
      // stretched across metres would take minutes, so it stays the polyline it is.
      if (contour->GetLength() <= kSmoothMaxLength) {
        contour->Refit();
        contour->RecomputeBounds();
      }
      if (!Step(++done, total)) break;
    }
    record->warped->RecomputeAllBounds();
    if (stopped_) break;
  }
  return !stopped_;
}

CDW_KoltObjectGroup* CDW_KoltFx::BuildResult() {
  auto* group = new CDW_KoltObjectGroup;
  for (const auto& [object, record] : sources_) group->AddChild(FxBaseShapeOf(*record));
  return group;
}

void CDW_KoltFx::OnCommitShape(CDW_KoltObjectShape* /*shape*/) {}

void CDW_KoltFx::ReleaseCache(TDW_KoltPage* /*page*/) {}

void CDW_KoltFx::DetachChain(CDW_KoltObject* object) {
  while (object != nullptr && CDW_KoltObject::IsContainerKind(object->GetKind()) &&
         object->GetChildCount() > 0) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr) return;
    if (TDW_KoltPage* page = object->GetPage()) page->GetSelection().Forget(object);
    parent->RemoveChild(object, false, nullptr);
    if (std::find(detached_.begin(), detached_.end(), object) == detached_.end()) detached_.push_back(object);
    object = parent;
  }
}

void CDW_KoltFx::FreeDetached() {
  for (CDW_KoltObject* group : detached_) delete group;
  detached_.clear();
}

void CDW_KoltFx::EndCommit(TDW_KoltPage* page) {
  ReleaseCache(page);
  FreeDetached();
  // The sources are gone from the document (or deleted): nothing may refer to them any more.
  sources_.clear();
}

bool CDW_KoltFx::Commit(CDW_UndoAction_Kolt* /*undoStep*/) {
  TDW_KoltPage* page = nullptr;
  // One plain group per text object, filled with its glyphs' shapes, in address order.
  std::map<CDW_KoltObject*, CDW_KoltObjectGroup*> textGroups;
  for (const auto& [source, record] : sources_) {
    CDW_KoltObject* parent = source->GetParent();
    if (parent == nullptr) continue;  // outside any tree there is no place to put the result
    if (page == nullptr) page = source->GetPage();
    CDW_KoltObjectShape* shape = FxBaseShapeOf(*record);
    shape->MergeTagsFrom(*source);
    source->CopyAttributesTo(*shape, kFxBaseCommitAttributes);
    OnCommitShape(shape);
    if (parent->IsTextGroup()) {
      CDW_KoltObjectGroup*& group = textGroups[parent];
      if (group == nullptr) group = new CDW_KoltObjectGroup;
      group->AddChild(shape);
      continue;
    }
    FxBaseReplaceInParent(source, shape);
  }
  for (const auto& [text, group] : textGroups) {
    text->CopyAttributesTo(*group, kFxBaseTextGroupAttributes);
    if (text->GetParent() == nullptr) {
      delete group;
      continue;
    }
    FxBaseReplaceInParent(text, group);
  }
  EndCommit(page);
  return true;
}

void KeepUsableWarpPoint(double x, double y, double mappedX, double mappedY, double& outX, double& outY) {
  const bool usable = CDW_KoltTranslateCurve::IsUsablePoint(mappedX, mappedY);
  outX = usable ? mappedX : x;
  outY = usable ? mappedY : y;
}

double FoldAngleBelowTurn(double degrees) { return std::fmod(degrees, 360.0); }
