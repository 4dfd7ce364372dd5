// Shadow and blackout outlines of drawings imported from SVG files whose user unit is not the
// page's: the outline lies the chosen page distance outside the square, whatever the file's scale.
// A 1 in square grown by d on every side with mitred corners is the square 1 + 2d wide; rounded
// corners keep that box. The whole outline agrees with GEOS's buffer of the square as it lies on
// the page, and the cut job sends that outline.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/formats/SvgImportSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace {

using cliptest::Ring;
using kolt::test::svgimport::SvgObjectPtr;

constexpr double kUnitsPerInch = 96.0;
constexpr double kShadowInches = 0.05;
// The outline is simplified at 0.1 units (about 0.001 in) after the offset.
constexpr double kBoundsSlackInches = 0.002;

struct ScaledSvg {
  const char* what;
  const char* text;
  // Where the square's top-left corner lands, in inches of the file's page.
  double left, top;
};

// A 1 in square drawn in the file's own user units: a 4 in page of 4 units, and a 100 mm page of
// 100 units (25.4 units to the inch).
const ScaledSvg kScaledSvgs[] = {
    {"inch view box",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"4in\" viewBox=\"0 0 4 4\">"
     "<path d=\"M 1 1 H 2 V 2 H 1 Z\"/></svg>",
     1.0, 1.0},
    {"millimetre page",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">"
     "<path d=\"M 10 10 h 25.4 v 25.4 h -25.4 Z\"/></svg>",
     10 / 25.4, 10 / 25.4},
};

struct Corner {
  const char* what;
  std::int32_t shadowType;
  int join;  // the offset join GEOS is asked for
};
const Corner kCorners[] = {{"mitre", kShadowPointed, 2}, {"round", kShadowRounded, 1}};

// The style as the side bar's style list applies it to the selection: the style, then the kind of
// corner, which builds the outline.
void ApplyBlackoutStyle(CDW_KoltObject& object, std::int32_t style, std::int32_t shadowType) {
  ASSERT_TRUE(object.SetShadowSize(kShadowInches));
  object.SetStyle(style, false);
  ASSERT_TRUE(object.SetShadowType(shadowType, true));
}

// The area where the two regions differ (the shadow outline against GEOS's buffer).
double DifferenceArea(const cliptest::Geos& geos, const std::vector<Ring>& ours, const std::vector<Ring>& source,
                      double distance, int join) {
  const offsettest::GeosJoin style = offsettest::GeosJoinOf(join, 8.0);
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* region = geos.EvenOdd(source);
  GEOSGeometry* buffer = GEOSBufferWithStyle_r(h, region, distance, 64, GEOSBUF_CAP_FLAT, style.style, style.mitreLimit);
  GEOSGeometry* outline = geos.EvenOdd(ours);
  GEOSGeometry* difference = GEOSSymDifference_r(h, outline, buffer);
  const double area = geos.Area(difference);
  for (GEOSGeometry* g : {region, buffer, outline, difference}) GEOSGeom_destroy_r(h, g);
  return area;
}

// Page rings of a path list's closed contours (its current points).
std::vector<Ring> PageRings(const CDW_KoltPathList& list) { return offsettest::NodeRings(list); }

class ShadowOnImportedSvg : public ::testing::Test {
 protected:
  offsettest::ShadowBuilderScope builder_;
  kolt::test::TempDir dir_;
};

TEST_F(ShadowOnImportedSvg, BlackoutOutlineLiesTheChosenDistanceOutsideTheSquare) {
  cliptest::Geos geos;
  for (const ScaledSvg& file : kScaledSvgs) {
    for (const Corner& corner : kCorners) {
      for (std::int32_t style : {kStyleShadowBlackout, kStyleShadow}) {
        SCOPED_TRACE(testing::Message() << file.what << ", " << corner.what << ", style " << style);
        SvgObjectPtr root = kolt::test::svgimport::ImportSvgText(dir_, file.text, 0);
        ASSERT_NE(nullptr, root);
        const std::vector<const CDW_KoltObject*> leaves = kolt::test::svgimport::Leaves(root.get());
        ASSERT_EQ(1u, leaves.size());
        auto* square = const_cast<CDW_KoltObject*>(leaves[0]);
        // The file's scale stays in the object's matrix: its own points are in the file's units.
        ASSERT_FALSE(square->GetObjectMatrix().IsIdentity());
        const TDW_ObjectRect drawn = square->GetBounds();
        ASSERT_NEAR(kUnitsPerInch, drawn.right - drawn.left, 1e-6);
        ASSERT_NEAR(kUnitsPerInch, drawn.bottom - drawn.top, 1e-6);
        const std::vector<Ring> squareRings = PageRings(*square->GetPathList());

        ApplyBlackoutStyle(*root, style, corner.shadowType);
        const CDW_KoltObjectShape* shadow = square->GetShadowObject();
        ASSERT_NE(nullptr, shadow);
        const TDW_ObjectRect& b = shadow->GetBounds();
        const double grow = kShadowInches * kUnitsPerInch;
        const double slack = kBoundsSlackInches * kUnitsPerInch;
        EXPECT_NEAR(drawn.left - grow, b.left, slack);
        EXPECT_NEAR(drawn.top - grow, b.top, slack);
        EXPECT_NEAR(drawn.right + grow, b.right, slack);
        EXPECT_NEAR(drawn.bottom + grow, b.bottom, slack);
        EXPECT_NEAR((1 + 2 * kShadowInches) * kUnitsPerInch, b.right - b.left, slack);
        // The object shows and measures as its outline.
        EXPECT_NEAR(b.left, square->GetBounds().left, 1e-6);
        EXPECT_NEAR(b.right, square->GetBounds().right, 1e-6);

        const std::vector<Ring> outline = PageRings(*shadow->GetPathList());
        double perimeter = 0;
        const double area = offsettest::BufferArea(geos, squareRings, grow, corner.join, 8.0, &perimeter);
        EXPECT_LT(DifferenceArea(geos, outline, squareRings, grow, corner.join), 0.1 * perimeter + 1.0)
            << "the buffer's area is " << area;

        // The cut job takes the outline as it stands on the page.
        CDW_KoltPathListReference cut;
        square->CollectCutPaths(cut);
        ASSERT_EQ(1, cut.PathCount());
        EXPECT_LT(DifferenceArea(geos, PageRings(cut), squareRings, grow, corner.join), 0.1 * perimeter + 1.0);
      }
    }
  }
}

}  // namespace
