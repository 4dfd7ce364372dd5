// Whole canvas pictures against reference PNGs: a page on its mat at several zooms with inch and
// centimetre rulers, outlines only, other makers' mats and the output preview.
#include <string>

#include "devices/drivers/TDW_KoltOutputSet.h"
#include "tests/canvas/MatTestSupport.h"
#include "tests/draw/GoldenImage.h"

using kolt::test::CompareWithGolden;
using kolt::test::FilledRect;
using kolt::test::GoldenTolerance;
using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::TestMat;

namespace {

// The tests share one scene, two overlapping filled rectangles on a 480 x 360 canvas, and compare
// the display layer with a named reference picture. Set-up fixes the grid and display settings, so
// a picture differs only by what its test changes. A test sets the document, zoom and mat size
// first, because Expect redraws from that state before it compares.
class MatGolden : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    TDW_AppSettings& s = GetAppSettings();
    s.showGrid = true;
    s.showMatCakeCircles = false;
    s.outlinesOnly = false;
    s.userGridHDistance = 6.0;
    s.userGridHSubdivisions = 6;
    TDW_KoltPage& page = *owner.GetCurrentPage();
    page.AddObject(FilledRect(0.5, 0.5, 1.5, 1, 0x3050E0), 0, nullptr);
    page.AddObject(FilledRect(1.5, 1.25, 1, 1.25, 0x30A030), 0, nullptr);
    // A fixed pointer position keeps anything drawn from it the same in each run.
    mat.mouseX = 260;
    mat.mouseY = 170;
  }
  void Expect(const std::string& name) {
    mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
    // Text edges may differ by a few pixels between font builds.
    EXPECT_EQ(CompareWithGolden(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer).GetSurface(), name,
                                GoldenTolerance{8, 60}),
              "");
  }

  MatOwner owner;
  TestMat mat{&owner, 480, 360};
};

TEST_F(MatGolden, PageOnItsMatByZoomAndUnit) {
  struct Case {
    const char* name;
    double zoom;
    int unit;
  };
  for (const Case& c : {Case{"mat-zoom050-in", 0.5, 0}, Case{"mat-zoom100-in", 1.0, 0},
                        Case{"mat-zoom200-in", 2.0, 0}, Case{"mat-zoom100-cm", 1.0, 2}}) {
    // Names the failing case, since all of them compare at the same line in Expect.
    SCOPED_TRACE(c.name);
    owner.document->units = c.unit;
    mat.SetZoomFactor(c.zoom);
    mat.SetMatSize(12, 12, 1);
    Expect(c.name);
  }
}

TEST_F(MatGolden, OutlinesOnly) {
  GetAppSettings().outlinesOnly = true;
  mat.SetMatSize(12, 12, 1);
  Expect("mat-outlines");
}

TEST_F(MatGolden, MakersMats) {
  for (const auto& [maker, name] : {std::pair{3, "mat-style-blackcat"}, std::pair{5, "mat-style-craftrobo"},
                                    std::pair{12, "mat-style-generic"}, std::pair{24, "mat-style-pazzles"},
                                    std::pair{36, "mat-style-diecutter"}}) {
    SCOPED_TRACE(name);
    // Only the maker changes from picture to picture; the zoom, the mat size and the page stay the
    // same.
    owner.document->companyId = maker;
    mat.SetZoomFactor(0.5);
    mat.SetMatSize(12, 12, 1);
    Expect(name);
  }
}

TEST_F(MatGolden, VerticalMatWithCakeCircles) {
  GetAppSettings().showMatCakeCircles = true;
  owner.document->orientation = 1;
  mat.SetZoomFactor(0.25);
  mat.SetMatSize(12, 24, 2);
  Expect("mat-vertical-cake");
}

TEST_F(MatGolden, OutputPreview) {
  mat.SetZoomFactor(1.0);
  mat.SetMatSize(12, 12, 1);
  // Only the first set receives objects; the second is passed to the preview empty.
  TDW_KoltOutputSet a, b;
  a.AddVisibleObjects(owner.GetCurrentPage());
  TDW_KoltOutputArea area;
  a.Build(area);
  mat.ShowOutputPreview(&a, &b, 0);
  // Compared directly, because Expect would call Refresh first and the picture must be the one
  // ShowOutputPreview drew.
  EXPECT_EQ(CompareWithGolden(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer).GetSurface(),
                              "mat-output-preview", GoldenTolerance{8, 60}),
            "");
  // The preview was given the addresses of two local sets, so it ends before they go out of scope.
  mat.EndOutputPreview();
}

}  // namespace
