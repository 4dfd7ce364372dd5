// Shadow and blackout outlines of drawings imported from SVG files whose user unit is not the
// page's: the outline lies the chosen page distance outside the square, whatever the file's scale.
// A 1 in square grown by d on every side with mitred corners is the square 1 + 2d wide; rounded
// corners keep that box. The whole outline agrees with GEOS's buffer of the square as it lies on
// the page, and the cut job sends that outline. Resized after the style, the outline keeps its
// distance, also in the project saved then and opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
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
        // Simplified at 0.1 anywhere along it.
        const double areaSlack = 0.1 * perimeter + 1.0;
        EXPECT_LT(offsettest::BufferDifferenceArea(geos, outline, squareRings, grow, corner.join, 8.0), areaSlack)
            << "the buffer's area is " << area;

        // The cut job takes the outline as it stands on the page.
        CDW_KoltPathListReference cut;
        square->CollectCutPaths(cut);
        ASSERT_EQ(1, cut.PathCount());
        EXPECT_LT(offsettest::BufferDifferenceArea(geos, PageRings(cut), squareRings, grow, corner.join, 8.0),
                  areaSlack);
      }
    }
  }
}

// The square's outline lies the chosen distance outside it on the page (GEOS), and the square
// measures with it as the resize left it: the selection measured 1.1 in with its outline and was
// made 2 by 0.5 in, so the square itself is 2 / 1.1 by 0.5 / 1.1 in.
void ExpectResizedOutline(const cliptest::Geos& geos, const CDW_KoltObject* root, int join) {
  const std::vector<const CDW_KoltObject*> leaves = kolt::test::svgimport::Leaves(root);
  ASSERT_EQ(1u, leaves.size());
  const CDW_KoltObjectShape* shadow = leaves[0]->GetShadowObject();
  ASSERT_NE(nullptr, shadow);
  const std::vector<Ring> square = PageRings(*leaves[0]->GetPathList());
  const double grow = kShadowInches * kUnitsPerInch;
  double perimeter = 0;
  offsettest::BufferArea(geos, square, grow, join, 8.0, &perimeter);
  const std::vector<Ring> outline = PageRings(*shadow->GetPathList());
  EXPECT_LT(offsettest::BufferDifferenceArea(geos, outline, square, grow, join, 8.0), 0.1 * perimeter + 1.0);
  const TDW_ObjectRect& b = leaves[0]->GetBounds();
  const double grown = 1 + 2 * kShadowInches;
  const double slack = kBoundsSlackInches * kUnitsPerInch;
  EXPECT_NEAR((2 / grown + 2 * kShadowInches) * kUnitsPerInch, b.right - b.left, slack);
  EXPECT_NEAR((0.5 / grown + 2 * kShadowInches) * kUnitsPerInch, b.bottom - b.top, slack);
}

TEST_F(ShadowOnImportedSvg, ResizedAfterTheStyleAndSavedTheOutlineKeepsItsPageDistance) {
  cliptest::Geos geos;
  for (const Corner& corner : kCorners) {
    SCOPED_TRACE(corner.what);
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    SvgObjectPtr imported = kolt::test::svgimport::ImportSvgText(dir_, kScaledSvgs[0].text, 0);
    ASSERT_NE(nullptr, imported);
    CDW_KoltObject* group = imported.release();
    page->AddObject(group, 0, nullptr);
    ApplyBlackoutStyle(*group, kStyleShadowBlackout, corner.shadowType);
    // Resized as the side bar's size boxes resize the selection.
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.Add(group, false, true);
    selection.SaveTransformState();
    selection.SetSize(2, 0.5, false);
    selection.EndTransform();
    {
      SCOPED_TRACE("resized");
      ExpectResizedOutline(geos, group, corner.join);
    }

    // A project keeps the style, not the outline: it is made again as the page is read.
    const std::string file = dir_.File(std::string("resized-") + corner.what + ".vrun4");
    CDW_KoltVrunWriter writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &document, 0));
    TDW_KoltDocument reopened;
    CDW_KoltVrunReader reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
    ASSERT_EQ(1, reopened.PageCount());
    SCOPED_TRACE("opened again");
    ExpectResizedOutline(geos, reopened.PageAt(0)->GetRoot()->ChildAt(0), corner.join);
  }
}

}  // namespace
