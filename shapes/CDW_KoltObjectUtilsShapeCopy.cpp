/*
 * Builds a detached tree of outline shapes from the sources while leaving the sources in place.
 * Run stores the options, lets CopyInto walk each source recursively and then decides whether the
 * wrapping group is kept. Single shapes and glyphs go through CopyShape, texts through
 * CopyTextAsShapes, and both rely on CDW_KoltObjectUtilsPath for the outlines.
 */
#include "shapes/CDW_KoltObjectUtilsShapeCopy.h"

#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"

namespace {

// The text part of a text laid along a path: a text child when the group holds exactly two.
CDW_KoltObject* ShapeCopyTextPart(const CDW_KoltObject& group) {
  if (group.GetChildCount() != 2) return nullptr;
  for (CDW_KoltObject* child : group.GetChildren())
    if (child != nullptr && child->GetKind() == kKindText) return child;
  return nullptr;
}

}  // namespace

CDW_KoltObjectUtilsShapeCopy::~CDW_KoltObjectUtilsShapeCopy() = default;

CDW_KoltObject* CDW_KoltObjectUtilsShapeCopy::Run(const TDW_ShapeCopyOptions& options) {
  options_ = options;
  auto* result = new CDW_KoltObjectGroup();
  for (CDW_KoltObject* source : sources_)
    if (source != nullptr) CopyInto(source, result);
  if (result->GetChildCount() == 0) {
    delete result;
    return nullptr;
  }
  if (result->GetChildCount() == 1 && options_.keepGroup == 0) {
    CDW_KoltObject* only = result->ChildAt(0);
    // The child is detached before the wrapper is deleted, so it reaches the caller without a
    // parent and does not go with the group.
    only->RemoveFromParent();
    delete result;
    return only;
  }
  return result;
}

bool CDW_KoltObjectUtilsShapeCopy::CopyInto(CDW_KoltObject* object, CDW_KoltObject* target) {
  if (object == nullptr) return false;
  if (object->GetKind() == kKindGroupPath) {
    // The text's outlines go into the result; the text on its path stays as it is.
    const CDW_KoltObject* text = ShapeCopyTextPart(*object);
    if (text == nullptr || target == nullptr) return false;
    target->AddChild(CopyTextAsShapes(text));
    return true;
  }
  // A text that has glyphs is also handled here, its glyphs being copied one by one through
  // CopyShape; the text case of the switch below is reached only by a text without children.
  if (object->GetChildCount() > 0) {
    if (options_.useFolders != 0 && target != nullptr) {
      auto* folder = new CDW_KoltObjectGroupFolder();
      target->AddChild(folder);
      target = folder;
    }
    // With useFolders off, the children go straight into the caller's target, so nested groups
    // come out as one flat list.
    const std::vector<CDW_KoltObject*> children = object->GetChildren();
    for (CDW_KoltObject* child : children) CopyInto(child, target);
    return true;
  }
  CDW_KoltObject* copy = nullptr;
  switch (object->GetKind()) {
    case kKindShape:
    case kKindGlyph:
      copy = CopyShape(object);
      break;
    case kKindText:
      copy = CopyTextAsShapes(object);
      break;
    case kKindImage:
      return true;
    default:
      return false;
  }
  if (copy == nullptr) return false;
  if (target == nullptr) {
    delete copy;
    return false;
  }
  target->AddChild(copy);
  return true;
}

CDW_KoltObject* CDW_KoltObjectUtilsShapeCopy::CopyShape(const CDW_KoltObject* object) const {
  // The test looks at the object's own contours, whereas the copy made below holds its effective
  // outline.
  if (object == nullptr || object->GetPathList() == nullptr || object->GetPathList()->PathCount() == 0) return nullptr;
  CDW_KoltObject* shape = CDW_KoltObjectUtilsPath::ShapeCopyOf(*object);
  if (options_.flatten != 0) {
    for (CDW_KoltPath* contour : shape->GetPathList()->paths)
      if (contour != nullptr) contour->Flatten(options_.flattenStep, options_.flattenFactor, options_.subdivideLines != 0);
    // Flattening replaces the points, so the bounds taken when the outline was copied have to be
    // renewed.
    shape->GetPathList()->UpdateBounds();
  }
  return shape;
}

CDW_KoltObject* CDW_KoltObjectUtilsShapeCopy::CopyTextAsShapes(const CDW_KoltObject* text) {
  if (text == nullptr) return new CDW_KoltObjectGroup();
  // Mode 0 leaves out kModeTextAsFolder, so the glyph shapes come in a plain group.
  return CDW_KoltObjectUtilsPath::TextToShapes(*text, 0);
}
