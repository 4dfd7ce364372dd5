// The canvas leaves out what lies wholly outside its view, never what reaches into it: a thick
// stroke or a mitred point of an outline beyond the view's edge still shows at that edge.
#include <utility>
#include <vector>

#include "tests/canvas/MatTestSupport.h"

using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::PixelAt;
using kolt::test::Rgb;
using kolt::test::TestMat;

namespace {

constexpr int kViewExtentWidth = 400, kViewExtentHeight = 300;
constexpr std::uint32_t kViewExtentRed = 0x0000FF;

// A closed outline through points in design units, stroked red with the given width and miter
// limit (mitred joins), not filled.
CDW_KoltObject* ViewExtentOutline(const std::vector<std::pair<double, double>>& points, double width,
                                  double miter) {
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points.front().first, points.front().second, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].first, points[i].second);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBounds();
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(kViewExtentRed);
  shape->SetStrokeWidth(width);
  shape->SetStrokeMiter(miter);
  shape->SetStrokeJoin(0);
  return shape;
}

bool ViewExtentIsRed(const Rgb& c) { return c.r > 200 && c.g < 90 && c.b < 90; }

class ViewExtent : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    GetAppSettings().showGrid = false;
    GetAppSettings().outlinesOnly = false;
    mat.SetMatSize(12, 12, 1);
  }
  // A view point in design units (96 to the inch).
  void ViewToUnits(double vx, double vy, double& x, double& y) {
    mat.ViewToDocument(vx, vy, x, y);
    x *= 96;
    y *= 96;
  }

  MatOwner owner;
  TestMat mat{&owner, kViewExtentWidth, kViewExtentHeight};
};

TEST_F(ViewExtent, OutlinesBeyondTheEdgeStillShowWhatTheirStrokeReachesIntoTheView) {
  double right = 0, middle = 0, centre = 0, bottom = 0;
  ViewToUnits(kViewExtentWidth, kViewExtentHeight / 2.0, right, middle);
  ViewToUnits(kViewExtentWidth / 2.0, kViewExtentHeight, centre, bottom);
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double width, miter;
    int probeX, probeY;  // a view pixel the stroke covers
  };
  const Case cases[] = {
      // The outline starts 5 units past the right edge; half of a 30-unit stroke reaches 10 in.
      {"thick stroke past the right edge",
       {{right + 5, middle - 40}, {right + 60, middle - 40}, {right + 60, middle + 40}, {right + 5, middle + 40}},
       30, 10, kViewExtentWidth - 4, kViewExtentHeight / 2},
      {"thick stroke past the bottom edge",
       {{centre - 40, bottom + 5}, {centre + 40, bottom + 5}, {centre + 40, bottom + 60}, {centre - 40, bottom + 60}},
       30, 10, kViewExtentWidth / 2, kViewExtentHeight - 4},
      // A point of about 22 degrees 20 units past the edge: its miter (about 26 units for a
      // 10-unit stroke, within the limit of 10 widths) reaches some 6 units into the view.
      {"mitred point past the right edge",
       {{right + 20, middle}, {right + 150, middle - 25}, {right + 150, middle + 25}},
       10, 10, kViewExtentWidth - 3, kViewExtentHeight / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltPage& page = *owner.GetCurrentPage();
    CDW_KoltObject* outline = ViewExtentOutline(c.points, c.width, c.miter);
    page.AddObject(outline, 0, nullptr);
    mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
    EXPECT_TRUE(ViewExtentIsRed(PixelAt(mat.Layer(CDW_KoltControlMatUI::kObjectLayer), c.probeX, c.probeY)))
        << PixelAt(mat.Layer(CDW_KoltControlMatUI::kObjectLayer), c.probeX, c.probeY);
    // Scrolled so that the whole outline is in view it is drawn the same; scrolled back, the
    // edge shows the stroke again (nothing about the leaf was remembered as outside).
    mat.SetScroll(600, 600);
    mat.Refresh(0);
    mat.SetScroll(0, 0);
    mat.Refresh(0);
    EXPECT_TRUE(ViewExtentIsRed(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), c.probeX, c.probeY)));
    page.GetRoot()->RemoveChild(outline, true, nullptr);
  }
}

TEST_F(ViewExtent, TheSameLeafIsDrawnOnceScrolledIntoView) {
  // A filled square far to the right of the view: not drawn now, drawn where it lands in view.
  double right = 0, middle = 0;
  ViewToUnits(kViewExtentWidth, kViewExtentHeight / 2.0, right, middle);
  auto* square = new CDW_KoltObjectShape();
  const double box[4] = {right + 400, middle - 20, right + 440, middle + 20};
  square->GetPathList()->AddRect(box);
  square->UpdateBounds();
  square->SetFillType(kFillColor);
  square->SetFillColor(kViewExtentRed);
  square->SetStrokeType(kStrokeNone);
  owner.GetCurrentPage()->AddObject(square, 0, nullptr);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  mat.SetScroll(600, 0);
  mat.Refresh(0);
  double vx = 0, vy = 0;
  mat.DocumentToView((right + 420) / 96, middle / 96, vx, vy);
  ASSERT_GT(vx, 0);
  ASSERT_LT(vx, kViewExtentWidth);
  EXPECT_TRUE(ViewExtentIsRed(PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy))))
      << PixelAt(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer), int(vx), int(vy));
}

}  // namespace
