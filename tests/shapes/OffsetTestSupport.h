// Shared pieces of the offset and shadow tests: GEOS buffers of the flattened shapes as the area
// reference, the shadow builder registered for the length of a test, and a page on which a
// command runs in the object utilities' calling order inside an undo step.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/undo/UndoTestSupport.h"

namespace offsettest {

using cliptest::Ring;

// GEOS join of a Clipper join kind. Clipper squares a corner off at the offset distance from the
// vertex, which is GEOS's mitre limited to 1.
struct GeosJoin {
  int style;
  double mitreLimit;
};
inline GeosJoin GeosJoinOf(int joinKind, double miterLimit) {
  switch (joinKind) {
    case 0:
      return {GEOSBUF_JOIN_MITRE, 1.0};
    case 1:
      return {GEOSBUF_JOIN_ROUND, miterLimit};
    default:
      return {GEOSBUF_JOIN_MITRE, miterLimit};
  }
}

// Area of GEOS's buffer of the even-odd region of closed rings.
// perimeter, when given, receives the buffer's boundary length.
inline double BufferArea(const cliptest::Geos& geos, const std::vector<Ring>& rings, double distance,
                         int joinKind, double miterLimit, double* perimeter = nullptr) {
  const GeosJoin join = GeosJoinOf(joinKind, miterLimit);
  GEOSGeometry* region = geos.EvenOdd(rings);
  GEOSGeometry* buffer = GEOSBufferWithStyle_r(geos.Handle(), region, distance, 64, GEOSBUF_CAP_FLAT,
                                               join.style, join.mitreLimit);
  const double area = geos.Area(buffer);
  if (perimeter != nullptr) *perimeter = geos.Length(buffer);
  GEOSGeom_destroy_r(geos.Handle(), region);
  GEOSGeom_destroy_r(geos.Handle(), buffer);
  return area;
}

// The area where a region (our offset outline's rings, even-odd) and GEOS's buffer of the closed
// rings source differ.
inline double BufferDifferenceArea(const cliptest::Geos& geos, const std::vector<Ring>& outline,
                                   const std::vector<Ring>& source, double distance, int joinKind, double miterLimit) {
  const GeosJoin join = GeosJoinOf(joinKind, miterLimit);
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* region = geos.EvenOdd(source);
  GEOSGeometry* buffer =
      GEOSBufferWithStyle_r(h, region, distance, 64, GEOSBUF_CAP_FLAT, join.style, join.mitreLimit);
  GEOSGeometry* ours = geos.EvenOdd(outline);
  GEOSGeometry* difference = GEOSSymDifference_r(h, ours, buffer);
  const double area = geos.Area(difference);
  for (GEOSGeometry* g : {region, buffer, ours, difference}) GEOSGeom_destroy_r(h, g);
  return area;
}

// Area of GEOS's buffer of open lines with flat ends.
inline double LineBufferArea(const cliptest::Geos& geos, const std::vector<Ring>& lines, double distance,
                             int joinKind, double miterLimit) {
  const GeosJoin join = GeosJoinOf(joinKind, miterLimit);
  std::vector<GEOSGeometry*> parts;
  for (const Ring& line : lines) parts.push_back(geos.Line(line, false));
  GEOSGeometry* all = GEOSGeom_createCollection_r(geos.Handle(), GEOS_MULTILINESTRING, parts.data(),
                                                  static_cast<unsigned>(parts.size()));
  GEOSGeometry* buffer =
      GEOSBufferWithStyle_r(geos.Handle(), all, distance, 64, GEOSBUF_CAP_FLAT, join.style, join.mitreLimit);
  const double area = geos.Area(buffer);
  GEOSGeom_destroy_r(geos.Handle(), all);
  GEOSGeom_destroy_r(geos.Handle(), buffer);
  return area;
}

// The closed contours of a path list, flattened finely (simplified results carry curves).
inline std::vector<Ring> NodeRings(const CDW_KoltPathList& list) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : list.paths) {
    if (contour->closed == 0) continue;
    Ring ring;
    contour->FlattenToList(0.5, 100, false, ring);
    for (CDW_PointD& p : ring) p = {p.x / 100, p.y / 100};
    if (ring.size() >= 3) rings.push_back(ring);
  }
  return rings;
}

inline double ResultArea(const cliptest::Geos& geos, const CDW_KoltObject& object) {
  return geos.RegionArea(NodeRings(*object.GetPathList()));
}

// A simplified result may leave the exact outline by the simplify tolerance (0.1) anywhere
// along it.
inline void ExpectSimplifiedAreaNear(double reference, double perimeter, double actual, const char* what) {
  EXPECT_NEAR(reference, actual, 1e-3 * reference + 2.0 + 0.1 * perimeter) << what;
}

// Flattened contours of an own outline as the Clipper layer sees them, split by kind.
inline void FlattenedOf(const CDW_KoltPathList& list, std::vector<Ring>& closed, std::vector<Ring>& open,
                        bool skipInner = false) {
  for (const CDW_KoltPath* contour : list.paths) {
    if (skipInner && contour->role == CDW_KoltPath::kRoleInner) continue;
    // Flattened at Clipper's scale, as the Clipper layer does, then brought back to units.
    Ring ring;
    contour->FlattenToList(0.4, 100, false, ring);
    for (CDW_PointD& p : ring) p = {p.x / 100, p.y / 100};
    if (contour->closed != 0) {
      if (ring.size() >= 3) closed.push_back(ring);
    } else if (ring.size() >= 2) {
      open.push_back(ring);
    }
  }
}

// The shadow builder registered while a test runs; the services are put back afterwards.
class ShadowBuilderScope {
 public:
  ShadowBuilderScope() : saved_(ObjectServices().buildShadow) { RegisterShadowOutlineBuilder(); }
  ~ShadowBuilderScope() { ObjectServices().buildShadow = saved_; }
  ShadowBuilderScope(const ShadowBuilderScope&) = delete;
  ShadowBuilderScope& operator=(const ShadowBuilderScope&) = delete;

 private:
  CDW_KoltObjectShape* (*saved_)(CDW_KoltObject&);
};

inline void DumpStyles(const CDW_KoltObject* object, int depth, std::string& out) {
  std::int32_t style = 0, type = 0;
  double size = 0;
  object->GetStyle(style);
  object->GetShadowType(type);
  object->GetShadowSize(size);
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "id=" + std::to_string(object->GetId()) +
         " style=" + std::to_string(style) + " shadow=" + std::to_string(type) + "/" + kolt::test::Num(size) +
         "\n";
  if (const CDW_KoltObjectShape* shadow = object->GetShadowObject()) {
    for (const CDW_KoltPath* contour : shadow->GetPathList()->paths) {
      out += std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') + "shadow contour:";
      for (const CDW_KoltPathNode* node : contour->nodes)
        out += " (" + kolt::test::Num(node->x) + "," + kolt::test::Num(node->y) + ")";
      out += "\n";
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) DumpStyles(child, depth + 1, out);
}

// A document page; commands run as the main window runs them, one undo step each. The dump also
// shows the styles and shadow outlines.
class OffsetPageTest : public cliptest::UtilityPageTest {
 protected:
  // The page renumbered, the selection as the utility's sources, the selection cleared, then the
  // command; one undo step when it changed anything.
  bool RunOnSelection(const std::function<void(CDW_KoltObjectUtilsOffset&)>& command) {
    return kolt::test::RunSnapshotEdit(*document_, "Offset", [&](CDW_UndoAction_Kolt*) {
      page_->RenumberObjects();
      CDW_KoltObjectUtilsOffset utility;
      const std::vector<CDW_KoltObject*> selected = page_->GetSelection().objects;
      utility.AddObjects(selected, 0);
      page_->ClearSelection();
      command(utility);
    });
  }

  // An edit of the selected objects themselves (a style command), one undo step.
  bool RunEdit(const std::function<void()>& edit) {
    return kolt::test::RunSnapshotEdit(*document_, "Style", [&](CDW_UndoAction_Kolt*) { edit(); });
  }

  std::string Dump() override {
    std::string out = kolt::test::DumpPage(page_);
    for (const CDW_KoltObject* child : page_->GetRoot()->GetChildren()) DumpStyles(child, 0, out);
    return out;
  }
};

}  // namespace offsettest
