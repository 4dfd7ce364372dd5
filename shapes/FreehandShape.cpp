#include "shapes/FreehandShape.h"

#include <cmath>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/FreehandPointRun.h"
#include "shapes/CDW_KoltObjectLivarot.h"

namespace {

// The thinning tolerance of a drawn stroke, in document units.
constexpr double kFreehandThinning = 1.0;

}  // namespace

CDW_KoltObjectShape* BuildFreehandShape(const std::vector<CDW_PointD>& points, double smoothing) {
  auto* shape = new CDW_KoltObjectShape();
  // A point the pointer never really reported takes no part in the stroke.
  std::vector<const CDW_PointD*> run;
  run.reserve(points.size());
  for (const CDW_PointD& p : points) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) run.push_back(&p);
  }
  const std::vector<const CDW_PointD*> kept = ReducePointRun(run, kFreehandThinning);

  // The thinned stroke as an open contour of lines, whose nodes are the run to fit.
  CDW_KoltPathList scratch;
  for (const CDW_PointD* p : kept) scratch.LineTo(p->x, p->y);
  scratch.EndPath(0);
  CDW_KoltPath* lines = scratch.PathAt(0);
  if (lines != nullptr) {
    std::vector<CDW_PointD> nodes;
    nodes.reserve(lines->nodes.size());
    for (const CDW_KoltPathNode* node : lines->nodes) nodes.push_back(PointOf(node));
    std::vector<const CDW_PointD*> nodeRun;
    nodeRun.reserve(nodes.size());
    for (const CDW_PointD& p : nodes) nodeRun.push_back(&p);
    CDW_KoltPath* fitted = nullptr;
    FitCubicChain(fitted, nodeRun, smoothing);
    if (fitted != nullptr) shape->GetPathList()->AppendPath(fitted);
  }
  TDW_Matrix3x3 identity;
  identity.SetIdentity();
  shape->SetMatrix(identity, kTransformStore);
  return shape;
}

CDW_KoltObjectLivarot* MakeSimplifiedCopy(CDW_KoltObject* object, double tolerance) {
  if (object == nullptr) return nullptr;
  auto* copy = new CDW_KoltObjectLivarot;
  copy->SetCurveMode(true);
  copy->BuildSimplified(object, tolerance);
  copy->MergeTagsFrom(*object);
  copy->SetMatrix(TDW_Matrix3x3{}, kTransformStore);
  return copy;
}
