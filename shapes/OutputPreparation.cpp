/*
 * Adapts welding and cropping to plain functions and stores their addresses in the object
 * services, where callers find them once registration has run.
 */
#include "shapes/OutputPreparation.h"

#include "document/ObjectServices.h"
#include "shapes/CDW_KoltObjectUtilsCrop.h"
#include "shapes/ClipperOperations.h"

namespace {

CDW_KoltObject* OutputPreparationCrop(CDW_KoltObject& object, double left, double top, double right,
                                      double bottom, int mode) {
  // The crop utility is a local, so its own members last for this one call.
  CDW_KoltObjectUtilsCrop crop;
  return crop.Crop(&object, left, top, right, bottom, mode);
}

}  // namespace

CDW_KoltObjectShape* WeldObjects(const std::vector<CDW_KoltObject*>& objects, bool simplify, double /*threshold*/) {
  if (objects.size() < 2) return nullptr;
  return UnionOfObjectList(objects, simplify);
}

void RegisterOutputPreparationServices() {
  ObjectServices().weldObjects = &WeldObjects;
  ObjectServices().cropObject = &OutputPreparationCrop;
}
