/*
 * Replaces stroked objects in the page tree by folders holding the object and its stroke as a
 * filled shape. Each source is handled on its own, containers by descending into their children.
 * The outline and colour are taken while the object still has its stroke; only then is the stroke
 * removed and the tree rearranged.
 */
#include "shapes/StrokePath.h"

#include <cmath>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"

CDW_KoltObjectUtilsStrokePath::~CDW_KoltObjectUtilsStrokePath() = default;

TDW_ClipperOptions CDW_KoltObjectUtilsStrokePath::OptionsFor(const CDW_KoltObject& object) {
  double width = 1.0, miter = 1.0;
  object.GetStrokeWidth(width);
  object.GetStrokeMiter(miter);
  TDW_ClipperOptions options;
  options.joinKind = TDW_ClipperOptions::kJoinMiter;
  // A stroke 4 wide with miter 10 gives a limit of 9.9 and a distance of 2.
  options.miterLimit = miter * kMiterFactor;
  options.distance = width * 0.5;
  options.extraOutline = TDW_ClipperOptions::kExtraInverseOffset;
  options.pathListSelector = TDW_ClipperOptions::kSelectShadowOnly;
  options.simplifyResult = true;
  return options;
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsStrokePath::BuildStrokeOutline(const CDW_KoltObject& object) {
  const TDW_ClipperOptions options = OptionsFor(object);
  // A stroke without width has no area to cut.
  if (!(options.distance > 0) || !std::isfinite(options.distance)) return nullptr;
  CDW_KoltObjectShape* outline = ClipperOffsetObject(&object, options);
  // An empty result is deleted and reported as null, so that no folder is made for it.
  if (outline != nullptr && outline->GetPathList()->PathCount() == 0) {
    delete outline;
    outline = nullptr;
  }
  return outline;
}

std::int32_t CDW_KoltObjectUtilsStrokePath::Apply() {
  for (CDW_KoltObject* source : std::vector<CDW_KoltObject*>(sources_)) StrokeObject(source);
  return 0;
}

std::int32_t CDW_KoltObjectUtilsStrokePath::StrokeObject(CDW_KoltObject* object) {
  if (object == nullptr || object->GetKind() == kKindText) return 0;
  if (CDW_KoltObject::IsContainerKind(object->GetKind())) {
    // Stroking a child replaces it in this container's list, so the loop walks a copy. The copy
    // also keeps the new folders from being visited and stroked again.
    for (CDW_KoltObject* child : std::vector<CDW_KoltObject*>(object->GetChildren())) StrokeObject(child);
    return 1;
  }
  CDW_KoltObject* parent = object->GetParent();
  if (parent == nullptr) return 1;  // nowhere to put the folder
  CDW_KoltObjectShape* outline = BuildStrokeOutline(*object);
  // Nothing has been changed yet, so an object without an outline keeps its stroke and its place.
  if (outline == nullptr) return 1;
  std::uint32_t strokeColor = 0;
  object->GetStrokeColor(strokeColor);
  outline->SetFillColor(strokeColor);
  outline->SetStrokeType(kStrokeNone);
  object->SetStrokeType(kStrokeNone);
  CDW_String name;
  name.Set((std::string(object->GetName().GetText()) + kNameSuffix).c_str());
  outline->SetName(name);
  // The index has to be read before the removal, while the parent still lists the object.
  const int index = parent->IndexOfChild(object);
  object->RemoveFromParent();
  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->AddChild(object);
  folder->AddChild(outline);
  parent->InsertChild(folder, index);
  return 1;
}
