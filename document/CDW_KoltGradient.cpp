/*
 * Creates gradients through a registered factory, compares two that may be null, and converts
 * stored geometry to and from the points and radii of the virtual interface.
 */
#include "document/CDW_KoltGradient.h"

namespace {
CDW_KoltGradient::Factory gGradientFactory = nullptr;
}  // namespace

CDW_KoltGradient* CDW_KoltGradient::Create(int kind) {
  return gGradientFactory != nullptr ? gGradientFactory(kind) : nullptr;
}

void CDW_KoltGradient::RegisterFactory(Factory factory) { gGradientFactory = factory; }

bool CDW_KoltGradient::IsDifferent(const CDW_KoltGradient* a, const CDW_KoltGradient* b) {
  // With one null the pointers differ, giving true; two nulls give false.
  if (a == nullptr || b == nullptr) return a != b;
  return a->DiffersFrom(*b);
}

void CDW_KoltGradient::GetStoredGeometry(TDW_KoltGradientGeometry& out) const {
  out = TDW_KoltGradientGeometry();
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r0 = 0, r1 = 0;
  GetLinearPoints(x0, y0, x1, y1);
  GetRadii(r0, r1);
  // A radius is stored as a point to the right of its centre: centre (10, 5) with radius 3 gives
  // (13, 5).
  const double points[4][2] = {{x0, y0}, {x1, y1}, {x0 + r0, y0}, {x1 + r1, y1}};
  for (auto& copy : out.points)
    for (int i = 0; i < 4; ++i) {
      copy[i][0] = points[i][0];
      copy[i][1] = points[i][1];
    }
  GetMatrix(out.matrix);
}

void CDW_KoltGradient::SetStoredGeometry(const TDW_KoltGradientGeometry& geometry) {
  const auto& base = geometry.points[TDW_KoltGradientGeometry::kBase];
  if (GetKind() == kRadial) {
    // Subtracting the centre's x recovers each radius: 13 - 10 = 3.
    SetRadialCircles(base[0][0], base[0][1], base[2][0] - base[0][0], base[1][0], base[1][1], base[3][0] - base[1][0]);
  } else {
    SetLinearPoints(base[0][0], base[0][1], base[1][0], base[1][1]);
  }
}
