// The wrapper warp: its settings, every emitted point against the unrolled cone at its source
// point, the pattern and template of cones, cylinders and near-cylinders, sizes with no real cone,
// and the commit that gathers the warped shapes into one centred group (shared by the barrel
// distortion and the arch), checked on a page and undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "designtools/CDW_KoltFxArch.h"
#include "designtools/CDW_KoltFxBarrelDistortion.h"
#include "designtools/CDW_KoltFxWrapper.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/TDW_KoltPageTextServices.h"
#include "tests/designtools/WarpFormulaCheck.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

using warpcheck::XY;

// The unrolled cone written out from its description.
XY WrapperFormula(double x, double y, const double* b, const CDW_KoltFxWrapperSettings& s) {
  // x and y are document units, 96 to the inch, while the bounds b, the sizes and the offsets are
  // inches; the factor k brings them together.
  const double k = 96, pi = std::numbers::pi;
  const XY c = warpcheck::Centre(b);
  const double T = s.topDiameter, B = s.bottomDiameter, S = s.slantHeight, H = b[3] - b[1];
  const double R = std::max(T, B) / 2, r = std::min(T, B) / 2;
  // The sine of alpha is (R - r) / S: diameters 3 and 2 with slant 5 give 0.5 / 5 = 0.1, so Ro =
  // 15 and Ri = 10 inches. A slant equal to R - r makes the root zero and alpha 90 degrees; a
  // smaller one makes it NaN, so callers must not pass such sizes.
  const double alpha = std::atan((R - r) / std::sqrt(S * S - (R - r) * (R - r)));
  const double xs = (x - c.x) * s.scaleX, ys = (y - c.y) * s.scaleY;
  // Equal diameters unroll to a rectangle, so the artwork is only scaled about its centre and
  // moved to the origin. Returning here also avoids dividing by sin(0) below.
  if (alpha == 0) return {xs + s.offsetX * k, ys + s.offsetY * k};
  const double Ro = R / std::sin(alpha), Ri = Ro - S;
  // The margin m centres the artwork along the slant and turns negative when the artwork is taller
  // than the side. The horizontal distance a is laid out as arc length on the middle radius, so
  // widths hold there, shrink nearer the apex and grow farther out.
  const double m = (S - H) / 2 * k, mid = Ri + S / 2, a = s.offsetX * k + xs;
  double rho = 0, theta = 0;
  if (B > T) {
    // rho comes out negative in both branches: at the artwork's centre, without offset, it is -(H
    // / 2 + Ri + (S - H) / 2) = -mid inches. Here that puts the centre at (0, mid), below the
    // apex, and points lower in the artwork lie farther from it.
    const double o = b[1] * k - Ri * k - m;
    rho = -(c.y + ys - o + s.offsetY * k);
    theta = 3 * pi / 2 - a / (k * mid);
  } else {
    // Mirrored for a wide top: the centre lands at (0, -mid), above the apex, and lower points
    // come nearer to it. The opposite sign in theta keeps right on the right.
    const double o = b[3] * k + Ri * k + m;
    rho = c.y + ys - o + s.offsetY * k;
    theta = -3 * pi / 2 + a / (k * mid);
  }
  return {rho * std::cos(theta), rho * std::sin(theta)};
}

TEST(WrapperSettings, SizesInEveryForm) {
  CDW_KoltFxWrapperSettings s;
  EXPECT_TRUE(s.SetTopRadius(1));
  EXPECT_DOUBLE_EQ(s.GetTopDiameter(), 2);
  EXPECT_DOUBLE_EQ(s.GetTopCircumference(), 2 * std::numbers::pi);
  EXPECT_TRUE(s.SetBottomCircumference(std::numbers::pi));
  EXPECT_DOUBLE_EQ(s.GetBottomDiameter(), 1);
  EXPECT_DOUBLE_EQ(s.GetBottomRadius(), 0.5);
  EXPECT_TRUE(s.SetVerticalHeight(3));
  // The height is turned into a slant with the diameters of that moment: the radii 1 and 0.5
  // differ by 0.5, whose square is the 0.25.
  EXPECT_DOUBLE_EQ(s.GetSlantHeight(), std::sqrt(9 + 0.25));
  EXPECT_NEAR(s.GetVerticalHeight(), 3, 1e-12);
  using Setter = bool (CDW_KoltFxWrapperSettings::*)(double);
  const Setter refusing[] = {
      &CDW_KoltFxWrapperSettings::SetTopDiameter,      &CDW_KoltFxWrapperSettings::SetBottomDiameter,
      &CDW_KoltFxWrapperSettings::SetTopRadius,        &CDW_KoltFxWrapperSettings::SetBottomRadius,
      &CDW_KoltFxWrapperSettings::SetTopCircumference, &CDW_KoltFxWrapperSettings::SetBottomCircumference,
      &CDW_KoltFxWrapperSettings::SetSlantHeight,      &CDW_KoltFxWrapperSettings::SetVerticalHeight,
      &CDW_KoltFxWrapperSettings::SetSizeFactorX,      &CDW_KoltFxWrapperSettings::SetSizeFactorY};
  for (Setter setter : refusing)
    for (double bad : {0.0, -1.0, std::nan("")}) {
      // Fresh settings for each refusal, so the defaults below show that a refused value left no
      // trace in any size or scale. NaN is tried as well because it fails every ordering
      // comparison and would slip past a plain test for value <= 0.
      CDW_KoltFxWrapperSettings t;
      EXPECT_FALSE((t.*setter)(bad)) << bad;
      EXPECT_DOUBLE_EQ(t.topDiameter, 2.25);
      EXPECT_DOUBLE_EQ(t.bottomDiameter, 1.5);
      EXPECT_DOUBLE_EQ(t.slantHeight, 2.25);
      EXPECT_DOUBLE_EQ(t.scaleX, 1);
      EXPECT_DOUBLE_EQ(t.scaleY, 1);
    }
  // Linked scales follow each other; unlinked ones do not.
  CDW_KoltFxWrapperSettings u;
  EXPECT_TRUE(u.SetSizeFactorX(1.5));
  EXPECT_DOUBLE_EQ(u.scaleY, 1.5);
  u.keepProportions = false;
  EXPECT_TRUE(u.SetSizeFactorY(0.5));
  EXPECT_DOUBLE_EQ(u.scaleX, 1.5);
  EXPECT_TRUE(u.SetOffsetX(-3));
  EXPECT_FALSE(u.SetOffsetY(std::nan("")));
  // A slant height below half the diameters' difference has no real cone.
  CDW_KoltFxWrapperSettings flat;
  // The setter accepts 0.3 because it is positive; whether the sizes fit together is a separate
  // question for HasRealCone. The limit is (2.25 - 1.5) / 2 = 0.375, which itself still counts.
  // Below it the square of the height would be negative, and 0 is returned.
  EXPECT_TRUE(flat.SetSlantHeight(0.3));
  EXPECT_FALSE(flat.HasRealCone());
  EXPECT_DOUBLE_EQ(flat.GetVerticalHeight(), 0);
  EXPECT_TRUE(flat.SetSlantHeight(0.375));
  EXPECT_TRUE(flat.HasRealCone());
}

struct WrapperCase {
  const char* what;
  double top, bottom, slant, ox, oy, sx, sy;
};

// Writes the fields directly, since the setters would keep the scales linked: the row with 0.8 and
// 1.25 would end up with 1.25 twice.
void WrapperApply(CDW_KoltFxWrapperSettings& s, const WrapperCase& c) {
  s.topDiameter = c.top;
  s.bottomDiameter = c.bottom;
  s.slantHeight = c.slant;
  s.offsetX = c.ox;
  s.offsetY = c.oy;
  s.scaleX = c.sx;
  s.scaleY = c.sy;
}

TEST(WrapperWarp, EveryOutputPointFollowsTheUnrolledCone) {
  // The rows reach both branches of WrapperFormula and its early return. For the lamp shade
  // sin(alpha) = 2 / 2.5 = 0.8, a sector of 288 degrees that reaches past the horizontal.
  const WrapperCase cases[] = {
      {"default", 2.25, 1.5, 2.25, 0, 0, 1, 1},
      {"wide end at the bottom", 1.5, 2.25, 2.25, 0, 0, 1, 1},
      {"cylinder", 3, 3, 4, 0, 0, 1, 1},
      {"offsets and scales", 3, 2, 5, 0.4, -0.3, 0.8, 1.25},
      {"steep lamp shade", 6, 2, 2.5, -1, 0.2, 1, 1},
      {"tall artwork on a short side", 4, 3.5, 1, 0, 0, 2, 2},
  };
  const auto objects = warpcheck::Outlines();
  for (const WrapperCase& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFxWrapper effect;
    warpcheck::GiveSources(effect, objects);
    WrapperApply(effect.settings, c);
    ASSERT_TRUE(effect.Update());
    ASSERT_TRUE(effect.IsValidPattern());
    const double* bounds = effect.GetBounds();
    const int points = warpcheck::CheckAll(
        effect, [&](double x, double y) { return WrapperFormula(x, y, bounds, effect.settings); });
    EXPECT_GT(points, 500);
  }
}

// The distances of an outline's anchors from the apex (document units).
std::pair<double, double> WrapperRadii(const CDW_KoltPathList& list) {
  // The apex is the origin, so hypot is the distance. Handles are skipped because a curve's
  // control points need not lie on it. A list without anchors returns the starting pair, 1e300 and
  // 0.
  double low = 1e300, high = 0;
  for (const CDW_KoltPath* c : list.paths)
    for (const CDW_KoltPathNode* n : c->nodes)
      if (!n->IsHandle()) {
        low = std::min(low, std::hypot(n->x, n->y));
        high = std::max(high, std::hypot(n->x, n->y));
      }
  return {low, high};
}

TEST(WrapperWarp, ConePatternAndTemplate) {
  // Artwork exactly as tall as the side: its top row on one arc, its bottom row on the other.
  std::vector<std::unique_ptr<CDW_KoltObject>> art;
  // 216 units are 2.25 inches, the default slant height, so no margin remains at either rim.
  art.emplace_back(warpcheck::Polygon({{0, 0}, {150, 0}, {150, 216}, {0, 216}}));
  struct Case {
    const char* what;
    double top, bottom;
    double sign;  // of the pattern's y: below (1) or above (-1) the apex
    bool topOnOuter;
  };
  for (const Case& c : {Case{"narrow end at the bottom", 2.25, 1.5, -1, true},
                        Case{"narrow end at the top", 1.5, 2.25, 1, false}}) {
    SCOPED_TRACE(c.what);
    CDW_KoltFxWrapper effect;
    warpcheck::GiveSources(effect, art);
    effect.settings.topDiameter = c.top;
    effect.settings.bottomDiameter = c.bottom;
    ASSERT_TRUE(effect.Update());
    // sin(alpha) = 0.375 / 2.25: Ro = 1.125 * 6 = 6.75 in, Ri = 4.5 in, 60 degrees of sector.
    EXPECT_NEAR(effect.GetOuterRadius(), 6.75, 1e-12);
    EXPECT_NEAR(effect.GetInnerRadius(), 4.5, 1e-12);
    // The sector is the wide rim's circumference laid along the outer radius: 2 pi * 1.125 / 6.75
    // radians, which is 360 / 6 degrees.
    EXPECT_NEAR(effect.GetSectorAngle(), 60, 1e-12);
    const CDW_KoltPathList* pattern = effect.GetTemplate();
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->PathCount(), 1);
    const CDW_KoltPath* contour = pattern->PathAt(0);
    EXPECT_FALSE(contour->closed);
    const CDW_KoltPathNode* first = contour->NodeAt(0);
    const CDW_KoltPathNode* last = contour->NodeAt(contour->NodeCount() - 1);
    EXPECT_NEAR(first->x, last->x, 1e-9);
    EXPECT_NEAR(first->y, last->y, 1e-9);
    EXPECT_NEAR(first->y, c.sign * 6.75 * 96, 1e-9);
    const auto [inner, outer] = WrapperRadii(*pattern);
    EXPECT_NEAR(inner, 4.5 * 96, 0.2);
    EXPECT_NEAR(outer, 6.75 * 96, 0.2);
    // The cut ends lie half the sector off the vertical.
    double widest = 0;
    for (const CDW_KoltPathNode* n : contour->nodes)
      if (!n->IsHandle()) {
        EXPECT_GE(n->y * c.sign, -1e-9);
        widest = std::max(widest, std::fabs(std::atan2(n->x, std::fabs(n->y))));
      }
    EXPECT_NEAR(widest * 180 / std::numbers::pi, 30, 0.05);
    // Rows keep their distance from the apex, centred on the side's middle radius: the artwork's
    // top row lies farther out with the wide end at the top, nearer in otherwise.
    const double* bounds = effect.GetBounds();
    // With artwork 2.25 inches tall, middle is 5.625 * 96 = 540 and half is 108, so the rows must
    // land at 432 and 648, the pattern's own arcs.
    const double middle = (4.5 + 2.25 / 2) * 96, half = (bounds[3] - bounds[1]) * 96 / 2;
    const CDW_KoltPathList* warped = effect.GetSources().begin()->second->warped;
    ASSERT_NE(warped, nullptr);
    const auto [nearest, farthest] = WrapperRadii(*warped);
    EXPECT_NEAR(nearest, middle - half, 1e-6);
    EXPECT_NEAR(farthest, middle + half, 1e-6);
    double tx = 0, ty = 0;
    // The extremes above cannot tell which row went to which arc, so the middle of the top edge is
    // warped by itself. The centre column stays on the vertical through the apex, hence x = 0.
    effect.warp.TranslatePoint(warpcheck::Centre(bounds).x, bounds[1] * 96, tx, ty);
    EXPECT_NEAR(std::hypot(tx, ty), c.topOnOuter ? middle + half : middle - half, 1e-9);
    EXPECT_NEAR(tx, 0, 1e-9);
  }
}

TEST(WrapperWarp, CylindersNearCylindersAndSidesWithoutACone) {
  std::vector<std::unique_ptr<CDW_KoltObject>> art;
  art.emplace_back(warpcheck::Polygon({{0, 0}, {150, 0}, {150, 100}, {0, 100}}));
  struct Case {
    const char* what;
    double top, bottom, slant;
    bool pattern;   // a real cone or cylinder
    bool cylinder;  // laid out as a cylinder
  };
  // The rows bracket the taper that is small enough to be laid out as a cylinder: 0.001 inch is,
  // 0.1 inch is not. The flat ring sits exactly on the limit, slant 1 against (3 - 1) / 2 = 1, and
  // still has a pattern.
  const Case cases[] = {
      {"equal diameters", 2, 2, 3, true, true},
      {"a thousandth of taper", 2.25, 2.251, 2.25, true, true},
      {"a tenth of taper", 2.25, 2.35, 2.25, true, false},
      {"slant below half the difference", 2.25, 1.5, 0.3, false, false},
      {"flat ring", 3, 1, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFxWrapper effect;
    warpcheck::GiveSources(effect, art);
    effect.settings.topDiameter = c.top;
    effect.settings.bottomDiameter = c.bottom;
    effect.settings.slantHeight = c.slant;
    ASSERT_TRUE(effect.Update());
    EXPECT_EQ(effect.IsValidPattern(), c.pattern);
    EXPECT_EQ(effect.GetTemplate() != nullptr, c.pattern);
    // A sector angle of 0 marks a cylinder. It counts only where a pattern is expected, so the row
    // without a cone compares false with false.
    EXPECT_EQ(c.pattern && effect.GetSectorAngle() == 0, c.cylinder);
    const double* bounds = effect.GetBounds();
    const XY centre = warpcheck::Centre(bounds);
    // No point is lost or left unusable; without a cone the design keeps its place; a cylinder
    // moves it onto the pattern's middle.
    const int points = warpcheck::CheckAll(effect, [&](double x, double y) {
      // This has to come before WrapperFormula, whose square root is NaN for such a slant.
      if (!c.pattern) return XY{x, y};
      // The slight taper expects this plain shift too, not the outer radius of about 5065 inches
      // that the formula would give it.
      if (c.cylinder) return XY{x - centre.x, y - centre.y};
      return WrapperFormula(x, y, bounds, effect.settings);
    });
    EXPECT_GT(points, 4);
    if (c.cylinder) {
      std::unique_ptr<CDW_KoltObjectGroup> preview(effect.BuildResult());
      // The template is the last child of the group. Its width follows the top diameter: 2 pi
      // inches for 2, and 2.25 pi rather than 2.251 pi for the slight taper.
      const CDW_KoltObject* outline = preview->ChildAt(preview->GetChildCount() - 1);
      EXPECT_NEAR(outline->GetWidth(), c.top * std::numbers::pi, 1e-9);
      EXPECT_NEAR(outline->GetHeight(), c.slant, 1e-9);
    }
  }
}

// ---- The gathering commit of the wrapper, the barrel distortion and the arch ----------------

// Texts among the sources: the page snapshots read and write them through the text services.
class GatheredCommit : public warpcheck::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Taken before the registrations below replace the services, and put back in TearDown so that
    // they do not leak into later tests.
    savedText_ = TextServices();
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
  }
  void TearDown() override {
    PageTest::TearDown();
    SetTextServices(savedText_);
  }

 private:
  TDW_TextServices savedText_;
};

TEST_F(GatheredCommit, OneCentredGroupReplacesTheSourcesAndUndoesExactly) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CDW_KoltFx>()> make;
    const char* name;
    int extra;  // members besides the warped shapes
  };
  const Case cases[] = {
      {"wrapper with template", [] { return std::unique_ptr<CDW_KoltFx>(new CDW_KoltFxWrapper); },
       "<wrapper>", 1},
      {"wrapper without template",
       [] {
         auto* wrapper = new CDW_KoltFxWrapper;
         wrapper->settings.templateFlag = false;
         return std::unique_ptr<CDW_KoltFx>(wrapper);
       },
       "<wrapper>", 0},
      {"barrel distortion", [] { return std::unique_ptr<CDW_KoltFx>(new CDW_KoltFxBarrelDistortion); },
       "<barreldistort>", 0},
      {"arch", [] { return std::unique_ptr<CDW_KoltFx>(new CDW_KoltFxArch); }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture has already set up a page for the first row; taking it down and building it
    // again gives each row a page of its own.
    TearDown();
    SetUp();
    Add(warpcheck::Polygon({{500, 0}, {560, 0}, {560, 40}, {500, 40}}), "Other");
    auto tagged = [](CDW_KoltObject* leaf) {
      leaf->AddTag(41, true);
      return leaf;
    };
    auto* group = new CDW_KoltObjectGroup;
    group->AddChild(tagged(warpcheck::Polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}})));
    group->AddChild(tagged(warpcheck::Polygon({{0, 60}, {100, 60}, {100, 110}, {0, 110}})));
    Add(group, "Pair");
    Add(warpcheck::Ring(200, 150, 60, 20), "Ring");
    // A real typed text, so that the page snapshots carry its glyphs.
    CDW_KoltFont font;
    ASSERT_TRUE(font.SetFileFont(CDW_FilePath(kolt::test::DejaVuSansFile().c_str())));
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(font, U"Wr", 0.5);
    for (CDW_KoltObject* glyph : text->GetChildren()) tagged(glyph);
    Add(text, "Words");
    // Child 0 is the other polygon and stays unselected; 1 to 3 are the group, the ring and the
    // text.
    for (int i = 1; i < 4; ++i) page_->GetSelection().Add(page_->GetRoot()->ChildAt(i), false, false);
    double selection[4] = {0, 0, 0, 0};
    page_->GetSelection().GetBoundsInUnits(selection, 0);
    const std::string before = Dump();

    std::unique_ptr<CDW_KoltFx> effect = c.make();
    ASSERT_TRUE(effect->SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
    // Flattening counts leaves: two polygons from the group, the ring and the two glyphs of the
    // text make five.
    ASSERT_EQ(effect->GetSources().size(), 5u);
    CommitInStep(*effect);
    EXPECT_TRUE(effect->GetSources().empty());

    // The unselected object, then the group: the sources, their group and the text are gone.
    ASSERT_EQ(page_->GetRoot()->GetChildCount(), 2);
    EXPECT_STREQ(page_->GetRoot()->ChildAt(0)->GetName().GetText(), "Other");
    const CDW_KoltObject* result = page_->GetRoot()->ChildAt(1);
    EXPECT_EQ(result->GetKind(), kKindGroup);
    EXPECT_STREQ(result->GetName().GetText(), c.name);
    ASSERT_EQ(result->GetChildCount(), 5 + c.extra);
    for (int i = 0; i < 5; ++i) {
      // Each leaf carried tag 41, so exactly that one tag must come through on its warped shape. A
      // template comes after these five and is not examined here.
      std::vector<std::int32_t> tags;
      result->ChildAt(i)->CollectTags(tags, false);
      EXPECT_EQ(tags, std::vector<std::int32_t>{41}) << i;
      for (const CDW_KoltPath* contour : result->ChildAt(i)->GetPathList()->paths)
        for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_TRUE(warpcheck::Usable(node->x, node->y));
    }
    double cx = 0, cy = 0;
    result->GetCenter(cx, cy);
    EXPECT_NEAR(cx, (selection[0] + selection[2]) / 2, 1e-6);
    EXPECT_NEAR(cy, (selection[1] + selection[3]) / 2, 1e-6);
    const std::string after = Dump();
    ASSERT_TRUE(document_->GetUndoManager()->Undo());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(document_->GetUndoManager()->Redo());
    EXPECT_EQ(Dump(), after);
  }
}

TEST_F(GatheredCommit, NothingSelectedAddsNothing) {
  Add(warpcheck::Polygon({{0, 0}, {60, 0}, {60, 40}}), "Alone");
  const std::string before = Dump();
  CDW_KoltFxWrapper wrapper;
  // An empty selection is no error: SetSources still returns true. The commit must then add
  // nothing, not even the template, which is on by default.
  ASSERT_TRUE(wrapper.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  CommitInStep(wrapper);
  EXPECT_EQ(Dump(), before);
}

}  // namespace
