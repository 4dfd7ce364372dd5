#include "designtools/KnockoutUtility.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"

namespace {

// Order numbers that put a made operand above or below everything on the page.
constexpr std::int32_t kKnockoutAbove = 9999999;
constexpr std::int32_t kKnockoutBelow = -999;
// CopyAttributesTo flags of the front: stroke, fill and layer flags.
constexpr int kKnockoutFrontAttributes = kAttrStroke | kAttrFill | kAttrLayerFlags;

void KnockoutDelete(CDW_KoltObject* object) {
  if (object != nullptr) object->DeleteSelf();
}
using KnockoutOwned = std::unique_ptr<CDW_KoltObject, decltype(&KnockoutDelete)>;
KnockoutOwned KnockoutOwn(CDW_KoltObject* object) { return KnockoutOwned(object, &KnockoutDelete); }

// The outline of the object grown (or shrunk) by distance internal units; null when nothing is left.
CDW_KoltObjectShape* KnockoutOffset(CDW_KoltObject* object, double distance) {
  CDW_KoltObjectUtilsOffset offset;
  offset.AddObject(object, 0);
  TDW_OffsetOptions options;
  options.distance = distance;
  CDW_KoltObjectShape* shape = offset.ComputeUnited(options);
  if (shape != nullptr && shape->GetPathList()->PathCount() == 0) {
    shape->DeleteSelf();
    return nullptr;
  }
  return shape;
}

// A container of pieces as one object: null when it holds nothing, its only piece, or the union
// of its pieces. The container is consumed.
CDW_KoltObject* KnockoutSingle(CDW_KoltObject* container) {
  if (container == nullptr) return nullptr;
  KnockoutOwned owned = KnockoutOwn(container);
  if (container->GetChildCount() == 0) return container->GetPathList()->PathCount() > 0 ? owned.release() : nullptr;
  if (container->GetChildCount() == 1) {
    CDW_KoltObject* piece = container->ChildAt(0);
    container->RemoveChild(piece, false, nullptr);
    return piece;
  }
  return CDW_KoltObjectUtilsBoolOp::UniteObject(container);
}

// The parts of lower inside upper (lower's order number below upper's), as one object or null.
CDW_KoltObject* KnockoutIntersect(CDW_KoltObject* lower, CDW_KoltObject* upper) {
  CDW_KoltObjectUtilsBoolOp op;
  op.AddObject(lower, 0);
  op.AddObject(upper, 0);
  CDW_KoltObject* result = KnockoutSingle(op.Intersect(CDW_KoltObjectUtilsBoolOp::kBoolSimplify));
  if (result != nullptr && result->GetChildCount() == 0 && result->GetPathList()->PathCount() == 0) {
    result->DeleteSelf();
    return nullptr;
  }
  return result;
}

}  // namespace

CDW_KoltObject* CDW_KoltObjectUtilsKnockout::Run(const TDW_KnockoutOptions& options) {
  std::vector<CDW_KoltObject*> sources = sources_;
  CDW_KoltObject::RemoveNullEntries(sources);
  if (sources.size() < 2 || !std::isfinite(options.offset)) {
    SetFailureReason(kFailureSourceCount);
    return nullptr;
  }
  CDW_KoltObject::SortByOrderNumber(sources);
  CDW_KoltObject* top = sources.back();
  sources.pop_back();
  auto* folder = new CDW_KoltObjectGroupFolder;
  KnockoutOwned result = KnockoutOwn(folder);
  folder->SetName("<Knockout>");
  const double distance = options.offset * UnitsPerInch;

  // The cutter: the top object, grown by the gap.
  KnockoutOwned grown = KnockoutOwn(distance > 0 ? KnockoutOffset(top, distance) : nullptr);
  CDW_KoltObject* cutter = top;
  if (grown) {
    grown->SetOrderNumber(kKnockoutAbove);
    cutter = grown.get();
  }
  for (CDW_KoltObject* back : sources) {
    CDW_KoltObjectUtilsBoolOp op;
    op.AddObject(back, 0);
    op.AddObject(cutter, 0);
    CDW_KoltObject* holes =
        op.BackMinusFront(CDW_KoltObjectUtilsBoolOp::kBoolPlainGroup | CDW_KoltObjectUtilsBoolOp::kBoolSimplify);
    if (holes == nullptr) continue;
    holes->SetName("Back");
    folder->AddChild(holes);
  }
  grown.reset();

  // The front: the top object inside the union of the lower ones.
  KnockoutOwned united = KnockoutOwn(nullptr);
  CDW_KoltObject* under = sources.front();
  if (sources.size() > 1) {
    CDW_KoltObjectUtilsBoolOp op;
    op.AddObjects(sources, 0);
    united.reset(op.Union(CDW_KoltObjectUtilsBoolOp::kBoolSimplify));
    if (united) under = united.get();
  }
  if (united) united->SetOrderNumber(std::min(top->GetOrderNumber(), 0) - 1);
  KnockoutOwned front = KnockoutOwn(KnockoutIntersect(under, top));
  if (front && distance < 0) {
    KnockoutOwned inset = KnockoutOwn(KnockoutOffset(top, distance));
    // A top object that shrinks to nothing leaves no front.
    if (inset) {
      inset->SetOrderNumber(kKnockoutBelow);
      front->SetOrderNumber(kKnockoutAbove);
      front.reset(KnockoutIntersect(inset.get(), front.get()));
    } else {
      front.reset();
    }
  }
  if (front) {
    top->CopyAttributesTo(*front, kKnockoutFrontAttributes);
    front->SetName("Front");
    folder->AddChild(front.release());
  }
  if (folder->GetChildCount() == 0) return nullptr;
  return result.release();
}
