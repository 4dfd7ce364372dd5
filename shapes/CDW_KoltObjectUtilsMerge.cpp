/*
 * Gathers copies of the sources' contours into one new shape, taking the sources in list order and
 * walking each subtree with an explicit stack. Only a shape that holds a contour gets its bounds
 * updated and, on request, takes the sources' place in the tree.
 */
#include "shapes/CDW_KoltObjectUtilsMerge.h"

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr int kMergeAllEffects = 0xFFFF;
constexpr int kMergeAttributes = kAttrStroke | kAttrFill | kAttrLayerFlags;

// Post-order without recursion: deep trees from files must not exhaust the stack.
void MergeWalk(CDW_KoltObject* source, CDW_KoltObjectShape& shape) {
  std::vector<std::pair<CDW_KoltObject*, std::size_t>> stack{{source, 0}};
  while (!stack.empty()) {
    auto& [object, next] = stack.back();
    if (next < object->GetChildren().size()) {
      // The index advances before the push, since emplace_back may reallocate the stack and leave
      // object and next dangling; the loop then binds them afresh. A parent with children A and B
      // yields A, B, then its own contours.
      CDW_KoltObject* child = object->GetChildren()[next++];
      if (child != nullptr) stack.emplace_back(child, 0);
      continue;
    }
    shape.MergeTagsFrom(*object);
    const CDW_KoltPathList* list = object->GetEffectivePathList(kMergeAllEffects);
    for (const CDW_KoltPath* contour : list->paths) {
      if (contour == nullptr) continue;
      CDW_KoltPath* copy = contour->Clone(CDW_KoltPath::kCloneResetLocal);
      if (copy != nullptr) shape.GetPathList()->AppendPath(copy);
    }
    stack.pop_back();
  }
}

}  // namespace

CDW_KoltObjectShape* CDW_KoltObjectUtilsMerge::Merge(unsigned flags) {
  if (sources_.empty()) {
    SetFailureReason(kFailureNothingToDo);
    return nullptr;
  }
  auto* shape = new CDW_KoltObjectShape;
  // A null first entry leaves the shape's default attributes, even if later sources are live.
  if (sources_.front() != nullptr) sources_.front()->CopyAttributesTo(*shape, kMergeAttributes);
  shape->SetName("<Merge>");
  for (CDW_KoltObject* source : sources_)
    if (source != nullptr) MergeWalk(source, *shape);
  // A list of null entries also ends here, with no failure reason set.
  if (shape->GetPathList()->PathCount() == 0) {
    delete shape;
    return nullptr;
  }
  shape->GetPathList()->UpdateBounds();
  if ((flags & kMergeReplace) != 0 && !ReplaceSources(shape)) {
    // Nowhere to put it: nothing changes rather than a result the caller believes placed.
    delete shape;
    return nullptr;
  }
  return shape;
}
