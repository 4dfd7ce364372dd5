// The path offset dialog on a real document, run modally offscreen with a canned user: previews
// and applied outlines against GEOS buffers of the same outlines for the three corner kinds,
// outwards and inwards; the slider, inset box and corner list; OK as one undo step that undoes to
// the very page, Cancel leaving page and history alone, and hostile values.
#include <geos_c.h>

#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltPathOffsetDialog.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using pathtoolstest::Box;
using pathtoolstest::Circle;
using pathtoolstest::kUnitsPerInch;
using pathtoolstest::Polygon;

// Rings of an outline: every cubic sampled finely (simplified results carry curves).
std::vector<cliptest::Ring> OffsetRingsOf(const CDW_KoltObject& object) {
  std::vector<cliptest::Ring> rings;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    if (contour->closed == 0) continue;
    cliptest::Ring ring = cliptest::SampledContour(*contour, 24);
    if (ring.size() >= 3) rings.push_back(ring);
  }
  return rings;
}

// How far an outline strays from GEOS's buffer of the source rings: the area of their symmetric
// difference over the buffer's boundary length, a mean distance between the two boundaries.
double OffsetStray(const cliptest::Geos& geos, const std::vector<cliptest::Ring>& source, double distance,
                   int joinKind, double miterLimit, const CDW_KoltObject& result) {
  GEOSContextHandle_t h = geos.Handle();
  // Clipper squares a corner at the distance from the vertex (GEOS's mitre limited to 1) and never
  // mitres below a limit of 2.
  const int style = joinKind == 1 ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_MITRE;
  const double limit = joinKind == 0 ? 1.0 : std::max(2.0, miterLimit);
  GEOSGeometry* region = geos.EvenOdd(source);
  GEOSGeometry* buffer = GEOSBufferWithStyle_r(h, region, distance, 64, GEOSBUF_CAP_FLAT, style, limit);
  GEOSGeometry* actual = geos.EvenOdd(OffsetRingsOf(result));
  GEOSGeometry* difference = GEOSSymDifference_r(h, buffer, actual);
  const double stray = geos.Area(difference) / std::max(1.0, geos.Length(buffer));
  for (GEOSGeometry* g : {region, buffer, actual, difference}) GEOSGeom_destroy_r(h, g);
  return stray;
}

class PathOffsetDialog : public pathtoolstest::Bench {
 protected:
  void Type(CDW_KoltPathOffsetDialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  static void Choose(CDW_ControlDropList& list, int item) {
    list.SetSelection(item);
    TestHitControl(list.GetControl());
  }
};

struct OffsetShape {
  const char* what;
  std::function<CDW_KoltObjectShape*()> make;
};

std::vector<OffsetShape> OffsetShapes() {
  return {
      {"square", [] { return Box(1, 1, 2, 2, "Square"); }},
      {"circle", [] { return Circle(3, 3, 0.75, "Circle"); }},
      {"L", [] { return Polygon({{0, 0}, {2, 0}, {2, 0.5}, {0.5, 0.5}, {0.5, 2}, {0, 2}}, "L"); }},
      {"frame with a hole", [] {
         CDW_KoltObjectShape* frame = Box(0, 0, 3, 2, "Frame");
         const double hole[4] = {0.5 * kUnitsPerInch, 0.5 * kUnitsPerInch, 2.5 * kUnitsPerInch, 1.5 * kUnitsPerInch};
         frame->GetPathList()->AddRect(hole);
         frame->UpdateBoundsFromPaths();
         return frame;
       }},
  };
}

// Every corner kind, outwards and inwards, on a square, a circle, a concave L and a frame with a
// hole: the previewed and the applied outlines both follow GEOS's buffer of the source.
TEST_F(PathOffsetDialog, PreviewAndResultFollowGeosBuffersForEveryCornerBothWays) {
  cliptest::Geos geos;
  for (const OffsetShape& shape : OffsetShapes()) {
    for (int item = 0; item < 3; ++item) {
      for (bool inset : {false, true}) {
        SCOPED_TRACE(std::string(shape.what) + " corner " + std::to_string(item) + (inset ? " inset" : " outset"));
        host.DropDocument();
        host.MakeDocument();
        CDW_KoltObjectShape* source = shape.make();
        Place({source});
        const std::vector<cliptest::Ring> rings = cliptest::ClosedRingsOf(*source);
        const std::string before = Dump();
        const double distance = (inset ? -0.05 : 0.1) * kUnitsPerInch;
        const int join = CDW_KoltPathOffsetDialog::JoinKindOfItem(item);
        double previewStray = -1;
        CDW_KoltPathOffsetDialog dialog(&host, host.page);
        const std::int32_t answer = Run(dialog, [&](WindowRef window) {
          if (item != 0) Choose(dialog.cornerList, item);
          if (inset) {
            TestHitControl(dialog.insetBox.GetControl());
            Type(dialog, dialog.sizeBox, "0.05");
          }
          EXPECT_EQ(item, dialog.GetCornerIndex());
          ASSERT_EQ(1u, host.preview[0].size());
          previewStray = OffsetStray(geos, rings, distance, join, 1.0, *host.preview[0][0]);
          EXPECT_EQ(before, Dump());
          TestHitControlByID(window, FourCC("ok  "));
        });
        ASSERT_EQ(kDialogResultOk, answer);
        EXPECT_LT(previewStray, 0.03);
        // The applied outline is simplified as well, within 0.1 unit.
        EXPECT_LT(OffsetStray(geos, rings, distance, join, 1.0, *source), 0.03);
        EXPECT_EQ("Path Offset", TopLabel());
        EXPECT_TRUE(host.preview[0].empty());
        const std::string after = Dump();
        ASSERT_TRUE(host.document->GetUndoManager()->Undo());
        EXPECT_EQ(before, Dump());
        ASSERT_TRUE(host.document->GetUndoManager()->Redo());
        EXPECT_EQ(after, Dump());
      }
    }
  }
}

TEST_F(PathOffsetDialog, OpensAtATenthOfAnInchOutwardsWithMitredCorners) {
  Place({Box(0, 0, 1, 1, "Square")});
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef) {
    EXPECT_DOUBLE_EQ(0.1, dialog.GetDistance());
    EXPECT_EQ(9, dialog.sizeSlider.GetValue());
    EXPECT_EQ("0.10 in", dialog.sizeBox.GetWholeText());
    EXPECT_EQ(0, dialog.cornerList.GetSelection());
    EXPECT_EQ("1.00", dialog.miterBox.GetWholeText());
    EXPECT_FALSE(dialog.insetBox.IsChecked());
    EXPECT_TRUE(dialog.miterBox.IsVisible());
    const TDW_OffsetOptions options = dialog.BuildOptions(false);
    EXPECT_EQ(2, options.joinKind);
    EXPECT_NEAR(9.6, options.distance, 1e-12);
    EXPECT_DOUBLE_EQ(1.0, options.miterLimit);
    EXPECT_FALSE(options.simplify);
    ASSERT_EQ(1u, host.preview[0].size());
    // Mitred square corners: the square grows by the distance on every side.
    const TDW_ObjectRect& b = host.preview[0][0]->GetBounds();
    EXPECT_NEAR(-9.6, b.left, 0.05);
    EXPECT_NEAR(105.6, b.bottom, 0.05);
  });
}

TEST_F(PathOffsetDialog, SliderInsetAndCornerControls) {
  Place({Box(0, 0, 1, 1, "Square")});
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef) {
    const int previews = dialog.GetPreviewCount();
    dialog.sizeSlider.SetValue(48, false);
    TestHitControl(dialog.sizeSlider.GetControl());
    EXPECT_DOUBLE_EQ(0.5, dialog.GetDistance());
    EXPECT_EQ("0.50 in", dialog.sizeBox.GetWholeText());
    EXPECT_EQ(previews + 1, dialog.GetPreviewCount());
    // The same value again previews nothing new.
    TestHitControl(dialog.sizeSlider.GetControl());
    EXPECT_EQ(previews + 1, dialog.GetPreviewCount());

    // The inset box turns the distance in force inwards and back: what was typed stays, also
    // when the box was not left before the click.
    Type(dialog, dialog.sizeBox, "0.05");
    TestHitControl(dialog.insetBox.GetControl());
    EXPECT_DOUBLE_EQ(0.05, dialog.GetDistance());
    EXPECT_EQ(4, dialog.sizeSlider.GetValue());
    EXPECT_EQ("0.050 in", dialog.sizeBox.GetWholeText());
    EXPECT_NEAR(-4.8, dialog.BuildOptions(false).distance, 1e-12);
    ASSERT_EQ(1u, host.preview[0].size());
    EXPECT_NEAR(4.8, host.preview[0][0]->GetBounds().left, 0.05);
    Put(dialog.sizeBox, "0.2");
    TestHitControl(dialog.insetBox.GetControl());
    EXPECT_DOUBLE_EQ(0.2, dialog.GetDistance());
    EXPECT_EQ(19, dialog.sizeSlider.GetValue());
    EXPECT_EQ("0.2", dialog.sizeBox.GetWholeText());
    EXPECT_NEAR(19.2, dialog.BuildOptions(false).distance, 1e-12);
    ASSERT_EQ(1u, host.preview[0].size());
    EXPECT_NEAR(-19.2, host.preview[0][0]->GetBounds().left, 0.05);

    for (int item : {1, 2, 0}) {
      SCOPED_TRACE(item);
      Choose(dialog.cornerList, item);
      EXPECT_EQ(item == 0, dialog.miterBox.IsVisible());
      EXPECT_EQ(item == 0, dialog.miterLabel.IsVisible());
      EXPECT_EQ(CDW_KoltPathOffsetDialog::JoinKindOfItem(item), dialog.BuildOptions(true).joinKind);
    }
    EXPECT_EQ(1, CDW_KoltPathOffsetDialog::JoinKindOfItem(1));
    EXPECT_EQ(0, CDW_KoltPathOffsetDialog::JoinKindOfItem(2));
    Type(dialog, dialog.miterBox, "4");
    EXPECT_DOUBLE_EQ(4, dialog.GetMiterLimit());
    EXPECT_DOUBLE_EQ(4, dialog.BuildOptions(false).miterLimit);
  });
}

TEST_F(PathOffsetDialog, MillimetresAreReadAndShownInTheDocumentsUnit) {
  host.DropDocument();
  host.MakeDocument(1);
  Place({Box(0, 0, 1, 1, "Square")});
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef) {
    EXPECT_DOUBLE_EQ(25.4, dialog.GetUnitFactor());
    EXPECT_EQ("2.54 mm", dialog.sizeBox.GetWholeText());
    Type(dialog, dialog.sizeBox, "25.4");
    EXPECT_NEAR(1.0, dialog.GetDistance(), 1e-12);
    EXPECT_EQ(96, dialog.sizeSlider.GetValue());
    EXPECT_EQ("25.400 mm", dialog.sizeBox.GetWholeText());
    // Past the slider's 3 inches only typing reaches, up to 200 mm.
    Type(dialog, dialog.sizeBox, "150");
    EXPECT_NEAR(150 / 25.4, dialog.GetDistance(), 1e-12);
    EXPECT_EQ(288, dialog.sizeSlider.GetValue());
  });
}

TEST_F(PathOffsetDialog, CancelAfterPreviewsLeavesPageAndHistory) {
  Place({Box(0, 0, 1, 1, "Square"), Circle(3, 3, 1, "Circle")});
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ(2u, host.preview[0].size());
    Choose(dialog.cornerList, 1);
    TestHitControl(dialog.insetBox.GetControl());
    Type(dialog, dialog.sizeBox, "0.3");
    EXPECT_GE(dialog.GetPreviewCount(), 4);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(before, Dump());
  EXPECT_TRUE(host.preview[0].empty());
}

// Hostile or unreadable boxes: OK does nothing and the dialog stays open; huge values are held to
// the boxes' ranges; an inset that swallows the shape gives nothing, so OK stays open too.
TEST_F(PathOffsetDialog, HostileValuesKeepTheDialogOpenOrAreHeldToRange) {
  Place({Box(0, 0, 1, 1, "Square")});
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    for (const char* typed : {"", "  ", "abc", "nan"}) {
      SCOPED_TRACE(typed);
      Put(dialog.sizeBox, typed);
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop());
      Put(dialog.sizeBox, "0.1");
      Put(dialog.miterBox, typed);
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop());
      Put(dialog.miterBox, "1");
    }
    Type(dialog, dialog.sizeBox, "1e300");
    EXPECT_DOUBLE_EQ(10, dialog.GetDistance());
    Type(dialog, dialog.sizeBox, "-5");
    EXPECT_DOUBLE_EQ(0.001, dialog.GetDistance());
    Type(dialog, dialog.miterBox, "1e300");
    EXPECT_DOUBLE_EQ(10, dialog.GetMiterLimit());
    // More than half an inch inwards leaves nothing of an inch square: OK says so and stays.
    TestHitControl(dialog.insetBox.GetControl());
    Type(dialog, dialog.sizeBox, "0.6");
    EXPECT_FALSE(dialog.GetUndoAction() == nullptr);
    std::vector<std::string> texts;
    AnswerAlert(&texts);
    TestHitControlByID(window, FourCC("ok  "));
    EXPECT_EQ(0, TestPendingModalAnswers());
    EXPECT_TRUE(Shows(texts, "leaves no outline")) << testing::PrintToString(texts);
    EXPECT_TRUE(dialog.IsInModalLoop());
    EXPECT_DOUBLE_EQ(0.6, dialog.GetDistance());
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

// A star joining each of 3001 points on a circle to the one 1500 further crosses itself millions of
// times, past what the offset works through: OK says why nothing was made, the dialog stays open
// with the page as it was, and Cancel still closes it.
TEST_F(PathOffsetDialog, AnOutlinePastTheOffsetsBoundsIsRefusedWithAnAlert) {
  constexpr int kPoints = 3001, kStep = 1500;
  cliptest::Ring star;
  for (int i = 0; i < kPoints; ++i) {
    const double angle = 2 * M_PI * static_cast<double>((i * kStep) % kPoints) / kPoints;
    star.push_back({200 + 150 * std::cos(angle), 200 + 150 * std::sin(angle)});
  }
  Place({cliptest::PolygonShape({star})});
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPathOffsetDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    std::vector<std::string> texts;
    AnswerAlert(&texts);
    TestHitControlByID(window, FourCC("ok  "));
    EXPECT_EQ(0, TestPendingModalAnswers());
    EXPECT_TRUE(Shows(texts, "crosses itself more often than the offset can work through"))
        << testing::PrintToString(texts);
    EXPECT_TRUE(dialog.IsInModalLoop());
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

TEST_F(PathOffsetDialog, WithoutADocumentTheDialogDoesNotOpen) {
  host.DropDocument();
  CDW_KoltPathOffsetDialog dialog(&host, nullptr);
  EXPECT_EQ(-1, dialog.Run(nullptr));
  EXPECT_EQ(nullptr, dialog.GetUndoAction());
}

}  // namespace
