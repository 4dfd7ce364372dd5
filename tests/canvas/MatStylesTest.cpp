// The mat pictures: the painter chosen by the maker id, labels, grid, circles, ticks, the material
// shade and the die-cutter's whole-inch body.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "tests/canvas/MatTestSupport.h"

using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::PixelAt;
using kolt::test::Rgb;
using kolt::test::TestMat;

namespace {

// Records which painter ran, with its label or variant.
class RecordingMat : public TestMat {
 public:
  using TestMat::TestMat;
  // The overrides only note their name and draw nothing, so the test sees the choice made by
  // PaintMatBackground apart from any picture.
  void PaintMatDefault(CDW_DrawContext&) override { painted = "Default"; }
  void PaintMatBlackCat(CDW_DrawContext&) override { painted = "BlackCat"; }
  void PaintMatCraftRobo(CDW_DrawContext&) override { painted = "CraftRobo"; }
  void PaintMatECraft(CDW_DrawContext&) override { painted = "ECraft"; }
  void PaintMatMarvid(CDW_DrawContext&) override { painted = "Marvid"; }
  void PaintMatGazelle(CDW_DrawContext&) override { painted = "Gazelle"; }
  void PaintMatKoala(CDW_DrawContext&) override { painted = "Koala"; }
  void PaintMatMyDigiDi(CDW_DrawContext&) override { painted = "MyDigiDi"; }
  void PaintMatPazzles(const char* label, CDW_DrawContext&) override {
    painted = std::string("Pazzles:") + label;
  }
  void PaintMatDieCutter(int variant, CDW_DrawContext&) override {
    painted = "DieCutter:" + std::to_string(variant);
  }
  void PaintMatSilhouette(CDW_DrawContext&) override { painted = "Silhouette"; }
  void PaintMatSilverBullet(CDW_DrawContext&) override { painted = "SilverBullet"; }
  void PaintMatPraskon(CDW_DrawContext&) override { painted = "Praskon"; }
  void PaintMatQelVantor(CDW_DrawContext&) override { painted = "QelVantor"; }
  void PaintMatGeneric(const char* label, CDW_DrawContext&) override {
    painted = std::string("Generic:") + label;
  }
  std::string painted;
};

class KindCutter : public CDW_KoltCutter {
 public:
  // The kind and model are all that the label lookup needs from a cutter. The model index is
  // inherited, so it is assigned in the body and cannot stand in the initializer list.
  KindCutter(int kind, int model) : kind_(kind) { modelIndex = model; }
  int GetKind() const override { return kind_; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return nullptr; }

 private:
  int kind_;
};

class MatStyles : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    // Grid lines and circles would cross some of the sampled points, so the tests that want them
    // switch them on themselves.
    GetAppSettings().showGrid = false;
    GetAppSettings().showMatCakeCircles = false;
  }
  Rgb MatAt(int x, int y) { return PixelAt(mat.Layer(CDW_KoltControlMatUI::kMatLayer), x, y); }
  void Paint(int maker, double width, double height) {
    // The maker must be set before SetMatSize, because the mat is painted from it and the tests
    // read the pixels right after this call.
    owner.document->companyId = maker;
    mat.SetMatSize(width, height, 1 | 4);
  }
  MatOwner owner;
  TestMat mat{&owner, 1300, 1300};
};

TEST_F(MatStyles, PainterByMakerId) {
  MatOwner owner;
  RecordingMat recording(&owner);
  // Besides the makers with a painter of their own, the table holds ids that must fall back to the
  // default, among them a negative one and one far beyond the rest.
  const std::pair<int, const char*> cases[] = {
      {0, "Default"},          {4, "Default"},
      {22, "Default"},         {40, "Default"},
      {-7, "Default"},         {999, "Default"},
      {3, "BlackCat"},         {5, "CraftRobo"},
      {6, "ECraft"},           {8, "Marvid"},
      {9, "Gazelle"},          {14, "QelVantor"},
      {20, "Koala"},           {23, "MyDigiDi"},
      {24, "Pazzles:Pazzles"}, {25, "Pazzles:Pazzles Vue"},
      {33, "Silhouette"},      {34, "Silhouette"},
      {35, "Silhouette"},      {36, "DieCutter:1"},
      {37, "DieCutter:2"},     {38, "SilverBullet"},
      {41, "Praskon"},         {2, "Generic:ASC365"},
      {10, "Generic:"},        {11, "Generic:Graphtec/CraftROBO"},
      {12, "Generic:QEL"},     {13, "Generic:QEL Vadav"},
      {19, "Generic:KNK"},     {31, "Generic:Roland"},
      {39, "Generic:SkyCut"},  {42, "Generic:VinylExpress"},
  };
  for (const auto& [maker, painter] : cases) {
    owner.document->companyId = maker;
    // Clearing the name first means that a maker for which no painter runs shows up as an empty
    // string, not as the previous maker's result.
    recording.painted.clear();
    recording.PaintMatBackground(recording.Layer(CDW_KoltControlMatUI::kMatLayer));
    EXPECT_EQ(recording.painted, painter) << "maker " << maker;
  }
  // The recorder notes only the variant number of the die cutter, so the labels for the two
  // variants are compared here.
  EXPECT_NE(std::string(CDW_KoltControlMatUI::DieCutterLabel(1)), CDW_KoltControlMatUI::DieCutterLabel(2));
}

TEST_F(MatStyles, SilhouetteLabelByModel) {
  struct Case {
    int kind, model;
    const char* label;
  };
  // Kind 40 covers several models and is told apart by the model index. Indexes outside its list,
  // such as 7 and -1, give the plain name, while the unknown kind 43 gives an empty label.
  const Case cases[] = {{42, 0, "Silhouette Curio"},    {41, 3, "Silhouette CAMEO 3"},
                        {40, 0, "Silhouette SD"},       {40, 1, "Silhouette CAMEO"},
                        {40, 2, "Silhouette Portrait"}, {40, 7, "Silhouette"},
                        {40, -1, "Silhouette"},         {43, 0, ""}};
  SetCurrentCutter(nullptr);
  EXPECT_STREQ(CDW_KoltControlMatUI::SilhouetteLabel(), "Silhouette");
  for (const Case& c : cases) {
    KindCutter cutter(c.kind, c.model);
    SetCurrentCutter(&cutter);
    EXPECT_STREQ(CDW_KoltControlMatUI::SilhouetteLabel(), c.label) << c.kind << "/" << c.model;
    // The current cutter is kept as a global pointer and this one is a local of the loop body, so
    // it must be withdrawn before it is destroyed.
    SetCurrentCutter(nullptr);
  }
}

TEST_F(MatStyles, DefaultStyleBodyCuttingAreaAndBackground) {
  Paint(0, 12, 12);
  // The three samples go from the outside in: the background beyond the mat, the coloured body
  // that begins at 36 and the white cutting area that begins at 88.
  EXPECT_EQ(MatAt(5, 5), (Rgb{255, 248, 219}));
  EXPECT_EQ(MatAt(36 + 20, 600), (Rgb{195, 218, 234}));
  EXPECT_EQ(MatAt(88 + 300, 88 + 300), (Rgb{255, 255, 255}));
  // Scrolled: the picture moves with the content.
  mat.SetScroll(30, 0);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  EXPECT_EQ(MatAt(36 + 20 - 30, 600), (Rgb{195, 218, 234}));
  EXPECT_EQ(MatAt(88 + 300 - 30, 88 + 300), (Rgb{255, 255, 255}));
  // The background fills the view and does not scroll, so this corner keeps its colour while the
  // mat samples move left by 30.
  EXPECT_EQ(MatAt(5, 5), (Rgb{255, 248, 219}));
}

// The dashed frame of the cutting area runs round the mat as it is laid out: the 8.5 x 11 mat lies
// 8.5 across and 11 down when vertical, 11 across and 8.5 down when horizontal. The canvas is given
// the mat as the window gives it, height first. Both painters that draw the frame.
TEST_F(MatStyles, TheCuttingAreaFrameRunsRoundTheMatInEitherOrientation) {
  ASSERT_TRUE(owner.document->SetMatSize(8.5, 11));
  const int k = 36 + 40 + 12;  // the cutting area's top left corner at zoom 1
  // Frame pixels (darker than the light cutting area, antialiased over two pixels) along a column or
  // a row of the layer.
  auto darkAlong = [&](bool column, int at, int from, int to) {
    int dark = 0;
    // Either of the two neighbouring pixels may hold the antialiased line. The break counts each
    // position once even when both are dark, so the result can be compared with the length of the
    // edge.
    for (int i = from; i < to; ++i)
      for (int d : {-1, 0}) {
        const Rgb p = column ? MatAt(at + d, i) : MatAt(i, at + d);
        if (p.r < 230 && p.g < 230 && p.b < 230) {
          ++dark;
          break;
        }
      }
    return dark;
  };
  for (const int maker : {12, 0, 36}) {
    owner.document->companyId = maker;
    for (const std::int32_t orientation : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "maker " << maker << (orientation == 1 ? ", vertical" : ", horizontal"));
      owner.document->SetMatOrientation(orientation, false);
      const int flags = orientation == 1 ? 2 : 1;
      mat.SetMaterialSize(11, 8.5, flags);
      // Only this last call carries the bit 4, after the material size is already in place, so the
      // picture that is read belongs to the complete setup.
      mat.SetMatSize(11, 8.5, flags | 4);
      const double across = orientation == 1 ? 8.5 : 11, down = orientation == 1 ? 11 : 8.5;
      // For the vertical mat the edges fall at 88 + 816 = 904 and 88 + 1056 = 1144. Horizontally
      // the two numbers change places.
      const int right = k + static_cast<int>(across * 96), bottom = k + static_cast<int>(down * 96);
      // Dashes of 2 on and 2 off: about half of each edge. The die cutter shades the half inch that
      // its whole-inch body has beyond the mat, which the scans leave out.
      const int from = k + 60;
      // About half of the positions should be dark, so a third leaves room for where the dashes
      // begin while still ruling out stray marks.
      EXPECT_GT(darkAlong(true, right, from, bottom - 4), (bottom - from) / 3) << "right edge";
      EXPECT_GT(darkAlong(false, bottom, from, right - 4), (right - from) / 3) << "bottom edge";
      // Nothing of a frame with the sides exchanged.
      const int wrongRight = k + static_cast<int>(down * 96), wrongBottom = k + static_cast<int>(across * 96);
      // The scan stops 4 pixels short of the smaller of the two ends, here 900. Going on would
      // cross the real frame, whose pixels would wrongly be counted as part of an exchanged one.
      EXPECT_EQ(darkAlong(true, wrongRight, from, std::min(bottom, wrongBottom) - 4), 0) << "exchanged right edge";
      EXPECT_EQ(darkAlong(false, wrongBottom, from, std::min(right, wrongRight) - 4), 0) << "exchanged bottom edge";
    }
  }
}

TEST_F(MatStyles, DieCutterDrawsTheBodyToWholeInches) {
  Paint(0, 8.5, 4);
  // The body has 52 pixels of border on each side of the cutting area, hence 104. It ends at 956
  // for 8.5 inches and at 1004 when rounded up to 9, so column 976 is background in the first case
  // and body in the second.
  const int beyond = 36 + 104 + 816 + 20;  // past 8.5 inches, before 9
  EXPECT_EQ(MatAt(beyond, 250), (Rgb{255, 248, 219}));
  Paint(36, 8.5, 4);
  EXPECT_NE(MatAt(beyond, 250), (Rgb{255, 248, 219}));
}

TEST_F(MatStyles, DieCutterShadesTheMaterialFreeStrip) {
  owner.document->companyId = 37;
  mat.SetMatSize(12, 12, 1);
  // The material is half the height of the mat. The samples lie six inches apart in the same
  // column: the upper one at row 388 falls in the dark strip without material, the lower one at
  // row 964 on the light part.
  mat.SetMaterialSize(12, 6, 1 | 4);
  const Rgb covered = MatAt(88 + 300, 88 + 6 * 96 + 300);
  const Rgb free = MatAt(88 + 300, 88 + 300);
  EXPECT_EQ(covered, (Rgb{242, 245, 241}));
  EXPECT_LT(free.r, 150);
}

TEST_F(MatStyles, TicksByUnitOnTheGenericStyle) {
  struct Case {
    int unit;
    double zoom;
    int ticks;
  };
  // The ends of the scale carry no tick: twelve inches in quarters give 48 steps and 47 ticks
  // between them. In metric units 30.48 cm in steps of 2 mm give 152.4, so 152 ticks fit.
  for (const Case& c : {Case{0, 1.0, 47}, Case{1, 1.0, 152}, Case{2, 1.0, 152}}) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit);
    owner.document->units = c.unit;
    Paint(2, 12, 12);
    const int row = 36 + 40 + 1 + 3;  // inside the top ticks
    std::vector<int> columns;
    for (int x = 80; x < 88 + 1152; ++x)  // inside the mat body
      if (MatAt(x, row).r < 60) columns.push_back(x);
    EXPECT_EQ(int(columns.size()), c.ticks) << "last " << (columns.empty() ? -1 : columns.back());
    if (!columns.empty()) {
      // The first tick is one step from the zero at 88: a quarter inch is 24 pixels, and 2 mm are
      // 7.56, cut to 7.
      EXPECT_EQ(columns.front(), c.unit == 0 ? 88 + 24 : 88 + 7);
    }
  }
}

TEST_F(MatStyles, GridLinesAndHostileGridSettings) {
  GetAppSettings().showGrid = true;
  GetAppSettings().userGridHDistance = 6.0;
  // Six inches in six parts put a minor line every 96 pixels and a major one at 576.
  GetAppSettings().userGridHSubdivisions = 6;
  Paint(0, 12, 12);
  EXPECT_EQ(MatAt(88 + 96, 300), (Rgb{195, 218, 234}));   // minor line every inch
  EXPECT_EQ(MatAt(88 + 576, 300), (Rgb{114, 162, 197}));  // major line every six
  EXPECT_EQ(MatAt(88 + 100, 300), (Rgb{255, 255, 255}));

  // Zero subdivisions must not be used as a divisor. The minor lines go, and the major line at six
  // inches stays.
  GetAppSettings().userGridHSubdivisions = 0;
  Paint(0, 12, 12);
  EXPECT_EQ(MatAt(88 + 96, 300), (Rgb{255, 255, 255}));
  EXPECT_EQ(MatAt(88 + 576, 300), (Rgb{114, 162, 197}));

  // Spacings of nothing, below a pixel or not a number draw no grid and end at once.
  for (double distance : {0.0, -1.0, 1e-9, std::nan("")}) {
    GetAppSettings().userGridHDistance = distance;
    GetAppSettings().userGridHSubdivisions = 1000000;
    Paint(0, 12, 12);
    EXPECT_EQ(MatAt(88 + 576, 300), (Rgb{255, 255, 255})) << distance;
  }
}

TEST_F(MatStyles, CakeCirclesBySmallerSide) {
  GetAppSettings().showMatCakeCircles = true;
  // The mat of 24 inches reaches down to 88 + 2304 = 2392, so the view is made taller to have the
  // lower circles on the layer.
  mat.SetViewSize(1300, 2600);
  Paint(0, 12, 24);
  // The circles share the centre of the mat and are sampled straight below it. The width of 12
  // inches is the smaller side, so a radius above 6 would run over the sides although the height
  // has room for it.
  const int cx = 88 + 6 * 96, cy = 88 + 12 * 96;
  EXPECT_NE(MatAt(cx, cy + 6 * 96), (Rgb{255, 255, 255}));       // the largest full circle, 6 inches
  EXPECT_NE(MatAt(cx, cy + 96 * 5 + 48), (Rgb{255, 255, 255}));  // 5.5 inches
  EXPECT_EQ(MatAt(cx, cy + 96 * 6 + 48), (Rgb{255, 255, 255}));  // none at 6.5
  Paint(0, 3, 6);
  const int sx = 88 + 144, sy = 88 + 288;
  EXPECT_NE(MatAt(sx, sy + 96), (Rgb{255, 255, 255}));
  // For a mat 3 inches wide the limit is a radius of 1.5, so the circle of 1 inch is there and one
  // of 2 inches is not.
  EXPECT_EQ(MatAt(sx, sy + 192), (Rgb{255, 255, 255}));
}

TEST_F(MatStyles, EveryPainterCopesWithEmptyAndLargeMats) {
  GetAppSettings().showGrid = true;
  GetAppSettings().showMatCakeCircles = true;
  mat.SetViewSize(200, 150);
  // The range goes one past the ids 0 to 42 of the painter table at both ends, so the fallback is
  // run as well.
  for (int maker = -1; maker <= 43; ++maker)
    for (const auto& size : {std::pair{0.0, 0.0}, std::pair{72.0, 0.5}}) {
      owner.document->orientation = maker % 2 == 0 ? 0 : 1;
      // The remainder takes the sign of the left operand, so maker -1 also sets a unit of -1,
      // outside the 0 to 2 used elsewhere.
      owner.document->units = maker % 3;
      Paint(maker, size.first, size.second);
      EXPECT_TRUE(mat.Layer(CDW_KoltControlMatUI::kMatLayer).IsValid());
    }
}

TEST_F(MatStyles, PrintAreaNeedsAPrinter) {
  CDW_DrawContext layer;
  ASSERT_TRUE(layer.Create(100, 100, CDW_DrawContext::kKindWindow));
  layer.FillAll(0xFFFFFF);
  mat.SetMatSize(12, 12, 1);
  // The layer is a separate white one, so a single pixel is enough to show that nothing is drawn
  // while the owner has no printer.
  mat.DrawPrintArea(layer, nullptr);
  EXPECT_EQ(PixelAt(layer, 10, 50), (Rgb{255, 255, 255}));
  owner.hasPrinter = true;
  owner.printer.paperWidth = 0.5;
  owner.printer.paperHeight = 0.5;
  owner.document->orientation = 1;
  mat.DrawPrintArea(layer, nullptr);  // portrait on a vertical mat: (0, 0) to (48, 48)
  int dark = 0;
  // Half an inch of paper is 48 pixels, so the right edge of the print area runs down column 48.
  // Asking for more than 10 dark pixels of 50 allows for gaps in the line.
  for (int y = 0; y < 50; ++y) dark += PixelAt(layer, 48, y).r < 128;
  EXPECT_GT(dark, 10);
}

}  // namespace
