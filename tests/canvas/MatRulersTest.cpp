// The rulers: graduations by display unit and zoom, the pointer guides and the shaded extent of a
// selection being transformed.
#include <vector>

#include "tests/canvas/MatTestSupport.h"

using kolt::test::FilledRect;
using kolt::test::IsDark;
using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::PixelAt;
using kolt::test::Rgb;
using kolt::test::TestMat;

namespace {

// Columns of a ruler row that are dark.
std::vector<int> DarkColumns(const CDW_DrawContext& layer, int y) {
  // Reading a single row is enough to tell tick lengths apart: long ticks already cross row 12,
  // while short ones are met only from row 15 down.
  std::vector<int> out;
  for (int x = 0; x < layer.GetWidth(); ++x)
    if (IsDark(PixelAt(layer, x, y))) out.push_back(x);
  return out;
}

std::vector<int> DarkRows(const CDW_DrawContext& layer, int x) {
  std::vector<int> out;
  for (int y = 0; y < layer.GetHeight(); ++y)
    if (IsDark(PixelAt(layer, x, y))) out.push_back(y);
  return out;
}

// Groups of inked columns in the label band (rows 0 to 8), split by gaps wider than 8 pixels.
int LabelCount(const CDW_DrawContext& layer) {
  // The start value of -100 lies more than 8 pixels before column 0, so the first ink found opens
  // a group wherever it is. The digits of a number like "12" stand closer than that and count as
  // one label.
  int count = 0, last = -100;
  for (int x = 0; x < layer.GetWidth(); ++x) {
    bool ink = false;
    for (int y = 0; y <= 8; ++y) ink = ink || PixelAt(layer, x, y).r < 160;
    if (!ink) continue;
    if (x - last > 8) ++count;
    last = x;
  }
  return count;
}

class MatRulers : public MatPreferences {
 protected:
  void Draw(int unit, double zoom) {
    // Unit, zoom and mat size all decide the graduation, so they are set before DrawRulers.
    // Changing one of them later needs another DrawRulers call before the layers are read.
    owner.document->units = unit;
    mat.SetZoomFactor(zoom);
    mat.SetMatSize(12, 12, 1);
    mat.DrawRulers();
  }
  const CDW_DrawContext& Top() { return mat.Layer(CDW_KoltControlMatUI::kRulerH); }
  const CDW_DrawContext& Left() { return mat.Layer(CDW_KoltControlMatUI::kRulerV); }

  MatOwner owner;
  TestMat mat{&owner, 1300, 1300};
};

TEST_F(MatRulers, InchesLabelEveryInchAndTickEveryQuarter) {
  Draw(0, 1.0);
  std::vector<int> majors, all;
  // At zoom 1 the mat's zero lies at pixel 88 and an inch takes 96, so the last label stands at 88
  // + 1152 = 1240, still inside the 1300 pixel layer. Quarter inches are 24 pixels apart.
  for (int j = 0; j <= 12; ++j) majors.push_back(88 + 96 * j);
  for (int i = 0; i <= 48; ++i) all.push_back(88 + 24 * i);
  EXPECT_EQ(DarkColumns(Top(), 12), majors);  // long ticks start at 10
  EXPECT_EQ(DarkColumns(Top(), 17), all);     // short ones at 15
  EXPECT_EQ(DarkRows(Left(), 12), majors);
  EXPECT_EQ(DarkRows(Left(), 17), all);
  EXPECT_EQ(DarkColumns(Top(), 19).size(), 1300u);  // the base line
  EXPECT_EQ(LabelCount(Top()), 13);                 // "0" to "12"
}

TEST_F(MatRulers, MetricUnitsLabelEveryCentimetre) {
  struct Case {
    int unit;
    double zoom;
    int subdivisions;
  };
  for (const Case& c : {Case{2, 1.0, 5}, Case{1, 1.0, 5}, Case{2, 2.0, 10}, Case{1, 2.5, 10}}) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " zoom " << c.zoom);
    Draw(c.unit, c.zoom);
    // At zoom 1 a centimetre takes 37.8 pixels and a fifth of it 7.56. At zoom 2 there is room for
    // ten steps, again 7.56 pixels each.
    const double g = 96 * c.zoom / 2.54, d = g / c.subdivisions;
    const int origin = mat.GetMatOriginX();
    std::vector<int> majors{origin}, all{origin};
    double p = origin;
    for (int i = 1; i <= int(12 * 2.54 * c.subdivisions); ++i) {
      // Positions are summed unrounded and cut only when stored, so the error does not grow: the
      // first ticks after 88 fall at 95.56 and 103.12, stored as 95 and 103.
      p += d;
      // At zoom 2 and above the mat is wider than the layer, so ticks past its edge are not
      // expected.
      if (p >= 1300) break;
      all.push_back(int(p));
      if (i % c.subdivisions == 0) majors.push_back(int(p));
    }
    EXPECT_EQ(DarkColumns(Top(), 12), majors);
    EXPECT_EQ(DarkColumns(Top(), 17), all);
  }
  // At zoom 1 the whole mat is in view: 31 labels, "0" to "30" or "0" to "300".
  Draw(2, 1.0);
  // Twelve inches are 30.48 cm, so the last whole centimetre is 30, which makes 31 labels with the
  // zero.
  EXPECT_EQ(LabelCount(Top()), 31);
  std::vector<Rgb> centimetres;
  for (int x = 0; x < 1300; ++x) centimetres.push_back(PixelAt(Top(), x, 4));
  Draw(1, 1.0);
  EXPECT_EQ(LabelCount(Top()), 31);
  int differing = 0;
  for (int x = 0; x < 1300; ++x) differing += !(PixelAt(Top(), x, 4) == centimetres[x]);
  EXPECT_GT(differing, 0);  // "10" where centimetres show "1"
}

TEST_F(MatRulers, GraduationScrollsWithTheMat) {
  Draw(0, 1.0);
  // The two offsets differ so that a mix-up of the axes would show.
  mat.SetScroll(50, 70);
  mat.DrawRulers();
  EXPECT_EQ(DarkColumns(Top(), 12).front(), 88 - 50);
  EXPECT_EQ(DarkRows(Left(), 12).front(), 88 - 70);
}

TEST_F(MatRulers, WithoutADocumentTheInchGraduationApplies) {
  MatOwner empty(false);
  TestMat bare(&empty, 400, 300);
  bare.SetMatSize(12, 12, 1);
  bare.DrawRulers();
  const std::vector<int> majors{88, 184, 280, 376};
  EXPECT_EQ(DarkColumns(bare.Layer(CDW_KoltControlMatUI::kRulerH), 12), majors);
}

class MatRulerFlush : public MatRulers {
 protected:
  void SetUp() override {
    MatRulers::SetUp();
    // The view is made smaller before Draw, so the rulers are laid out for the 400 by 300 size
    // that the pixel checks use.
    mat.SetViewSize(400, 300);
    Draw(0, 1.0);
  }
  CDW_DrawContext& Display() { return mat.Layer(CDW_KoltControlMatUI::kDisplayLayer); }
  // Counts strongly red pixels, the colour of the pointer guides. The right and bottom limits are
  // not included, so (20, 0, 21, 20) is just column 20.
  int RedIn(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb c = PixelAt(Display(), x, y);
        n += c.r > 200 && c.g < 80 && c.b < 80;
      }
    return n;
  }
};

TEST_F(MatRulerFlush, HiddenRulersNeitherDrawNorInvalidate) {
  mat.SetRulersVisible(false, false);
  // A blank display makes any ruler pixel copied by Flush visible as a change from white.
  Display().FillAll(0xFFFFFF);
  mat.Flush(true);
  EXPECT_EQ(mat.GetDrawMode(), 0);
  EXPECT_EQ(PixelAt(Display(), 100, 15), (Rgb{255, 255, 255}));
  // The hidden layers are still repainted.
  mat.SetScroll(24, 0);
  mat.DrawRulers();
  // Scrolling by 24 moves the zero from 88 to 64. Keeping the hidden layers current means that
  // showing the rulers again needs only a Flush, as the check of column 64 below confirms.
  EXPECT_EQ(DarkColumns(Top(), 12).front(), 64);
  mat.SetRulersVisible(true, false);
  mat.Flush(true);
  EXPECT_EQ(mat.GetDrawMode(), 3);
  EXPECT_TRUE(IsDark(PixelAt(Display(), 64, 15)));
}

TEST_F(MatRulerFlush, PointerGuidesStayOffTheOtherRuler) {
  mat.mouseX = 5;  // over the left ruler
  mat.mouseY = 150;
  // The guides follow the pointer plus the hot spot: 150 + 2 gives row 152 and, later, 300 + 3
  // gives column 303.
  mat.SetCursorHotSpot(3, 2);
  mat.Flush(false);
  EXPECT_GT(RedIn(20, 0, 21, 20), 4);  // the top ruler's guide stays at x 20.5
  EXPECT_EQ(RedIn(21, 0, 400, 20), 0);
  EXPECT_GT(RedIn(0, 152, 20, 153), 4);  // the left ruler's guide follows the pointer and hot spot
  mat.mouseX = 300;
  mat.Flush(false);
  EXPECT_GT(RedIn(303, 0, 304, 20), 4);
}

TEST_F(MatRulerFlush, SelectionExtentIsShadedOnlyDuringTransforms) {
  TDW_KoltPage& page = *owner.GetCurrentPage();
  CDW_KoltObject* rect = FilledRect(2, 1, 1, 1, 0x0000FF);
  page.AddObject(rect, 0, nullptr);
  page.GetSelection().Add(rect, false, false);
  // The listed kinds 2, 5 and 8 are shaded, while 0, 1, 9 and 25 are not, so both sides of the
  // limits at 2 and 8 are covered.
  const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true},  {5, true},
                                        {8, true},  {9, false}, {25, false}};
  for (const auto& [kind, shaded] : cases) {
    SCOPED_TRACE(testing::Message() << "feedback kind " << kind);
    mat.SetFeedbackKind(kind);
    mat.Flush(false);
    // The rectangle covers x from 280 to 376 and y from 184 to 280 in the view, so 320 on the top
    // ruler and 224 on the left one lie within its extent.
    const Rgb top = PixelAt(Display(), 88 + 2 * 96 + 40, 3);
    const Rgb left = PixelAt(Display(), 3, 88 + 96 + 40);
    EXPECT_EQ(top.r < 230, shaded) << top;
    EXPECT_EQ(left.r < 230, shaded) << left;
    // Repainting the rulers and blanking the display removes the shade of this case, so kind 9 is
    // not judged by what kind 8 left behind.
    mat.DrawRulers();
    Display().FillAll(0xFFFFFF);
  }
}

}  // namespace
