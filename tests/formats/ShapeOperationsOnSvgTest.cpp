// Shape operations on outlines as they come from SVG files: letter-like paths with curves and
// holes, overlapping, read by the SVG importer, then combined and offset by the Clipper layer; the
// result areas agree with GEOS on the same flattened outlines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "shapes/ClipperOperations.h"
#include "shapes/TDW_ClipperOptions.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace {

struct SvgOpsDeleter {
  void operator()(CDW_KoltObject* object) const { object->DeleteSelf(); }
};
using SvgOpsPtr = std::unique_ptr<CDW_KoltObject, SvgOpsDeleter>;

// An "O" (two cubic rings, the inner one a hole), a "D" with a curved side and a hole, and a
// quadratic blob, placed so that each overlaps the next.
const char* const kSvgOpsPaths[] = {
    "M 50 10 C 80 10 100 35 100 60 C 100 85 80 110 50 110 C 20 110 0 85 0 60 C 0 35 20 10 50 10 Z "
    "M 50 30 C 35 30 25 45 25 60 C 25 75 35 90 50 90 C 65 90 75 75 75 60 C 75 45 65 30 50 30 Z",
    "M 70 20 L 110 20 C 150 20 170 45 170 70 C 170 95 150 120 110 120 L 70 120 Z "
    "M 90 40 L 90 100 L 110 100 C 135 100 145 85 145 70 C 145 55 135 40 110 40 Z",
    "M 40 80 Q 90 40 140 80 Q 180 120 140 150 Q 90 190 40 150 Q 0 120 40 80 Z",
};

// The first object below the imported root that has contours of its own.
CDW_KoltObject* SvgOpsFirstShape(CDW_KoltObject* object) {
  if (object == nullptr) return nullptr;
  if (object->GetPathList() != nullptr && object->GetPathList()->PathCount() > 0) return object;
  for (CDW_KoltObject* child : object->GetChildren())
    if (CDW_KoltObject* found = SvgOpsFirstShape(child)) return found;
  return nullptr;
}

SvgOpsPtr SvgOpsImport(const char* d) {
  const std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">") +
                           "<path fill-rule=\"evenodd\" d=\"" + d + "\"/></svg>";
  CDW_KoltObjectImporterSvg importer;
  return SvgOpsPtr(importer.ImportFromMemory(text.data(), text.size(), CDW_KoltObjectImporterSvg::kRead96Dpi));
}

class ShapeOperationsOnSvg : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : kSvgOpsPaths) {
      roots.push_back(SvgOpsImport(d));
      ASSERT_NE(roots.back(), nullptr);
      CDW_KoltObject* shape = SvgOpsFirstShape(roots.back().get());
      ASSERT_NE(shape, nullptr);
      shapes.push_back(shape);
      rings.push_back(cliptest::ClosedRingsOf(*shape));
      ASSERT_FALSE(rings.back().empty());
    }
  }

  cliptest::Geos geos;
  std::vector<SvgOpsPtr> roots;
  std::vector<CDW_KoltObject*> shapes;
  std::vector<std::vector<cliptest::Ring>> rings;
};

TEST_F(ShapeOperationsOnSvg, BooleansOfImportedOutlinesAgreeWithGeos) {
  const int codes[] = {kClipperUnion, kClipperIntersection, kClipperBMinusA, kClipperAMinusB, kClipperXor};
  TDW_ClipperOptions options;
  options.simplifyResult = false;  // straight results: their nodes are the outline
  for (std::size_t a = 0; a + 1 < shapes.size(); ++a) {
    for (int code : codes) {
      SCOPED_TRACE(testing::Message() << "pair " << a << " code " << code);
      SvgOpsPtr result(ClipperBooleanOfObjects(shapes[a], shapes[a + 1], code, options));
      ASSERT_NE(result, nullptr);
      const double reference = geos.BooleanArea(rings[a], rings[a + 1], code);
      ASSERT_GT(reference, 1.0);
      cliptest::ExpectAreaNear(reference, cliptest::ResultArea(geos, *result), "boolean");
    }
  }
}

TEST_F(ShapeOperationsOnSvg, OffsetsOfImportedOutlinesAgreeWithGeosBuffers) {
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    for (int join : {TDW_ClipperOptions::kJoinSquare, TDW_ClipperOptions::kJoinRound, TDW_ClipperOptions::kJoinMiter}) {
      for (double distance : {4.0, -3.0}) {
        SCOPED_TRACE(testing::Message() << "shape " << i << " join " << join << " distance " << distance);
        TDW_ClipperOptions options;
        options.simplifyResult = false;
        options.joinKind = join;
        options.distance = distance;
        SvgOpsPtr result(ClipperOffsetObject(shapes[i], options));
        ASSERT_NE(result, nullptr);
        double perimeter = 0;
        const double reference = offsettest::BufferArea(geos, rings[i], distance, join, options.miterLimit, &perimeter);
        // Square joins cut corners differently in the two libraries: allow a corner's worth.
        const double slack = join == TDW_ClipperOptions::kJoinSquare ? 0.01 * reference + 40.0 : 2e-3 * reference + 4.0;
        EXPECT_NEAR(reference, offsettest::ResultArea(geos, *result), slack);
      }
    }
  }
}

}  // namespace
