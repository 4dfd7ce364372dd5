// Text along a path: each glyph's baseline point sits at its arc length along the guide (measured
// here by walking the polyline independently) and turns to the direction of the segment there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupTextPath.h"
#include "text/TextLayouts.h"
#include "text/TextServices.h"

namespace {

struct PathTextPoint {
  double x, y;
};

// A guide whose polyline runs through the points (internal units).
std::unique_ptr<CDW_KoltObjectPath> PathTextGuide(const std::vector<PathTextPoint>& points) {
  auto guide = std::make_unique<CDW_KoltObjectPath>();
  auto* contour = new CDW_KoltPath;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      contour->MoveTo(points[i].x, points[i].y);
    } else {
      contour->LineTo(points[i].x, points[i].y);
    }
  }
  guide->GetPathList()->AppendPath(contour);
  return guide;
}

// A glyph with the stored values only: advance and em_xmin as given, no outline.
CDW_KoltObjectGlyph* PathTextPlainGlyph(double advance, double size = 1.0, double emXMin = 0) {
  auto* glyph = new CDW_KoltObjectGlyph;
  TDW_GlyphFileValues values;
  values.character = 'x';
  values.advanceWidth = advance;
  values.fontSize = size;
  values.ascent = 0.75 * size;
  values.descent = 0.25 * size;
  values.em = 96;
  values.emXMin = emXMin;
  values.emXMax = emXMin + 40;
  values.emYMax = 96;
  values.glyphType = 2;
  values.glyphTransform.m[0][0] = values.glyphTransform.m[1][1] = size;
  glyph->SetFileValues(values);
  glyph->ResetToGlyphTransform();
  return glyph;
}

// The point at distance d along the polyline and the segment's direction (degrees), walked here
// without the layout's code: past the end, one unit before the last node.
void PathTextExpected(const std::vector<PathTextPoint>& points, double d, double& x, double& y,
                      double& angle) {
  double walked = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const bool last = i + 2 == points.size();
    if (d < walked + length || last) {
      const double along = d < walked + length ? d - walked : length - 1.0;
      x = points[i].x + dx * along / length;
      y = points[i].y + dy * along / length;
      angle = std::atan2(dy, dx) * 180.0 / M_PI;
      if (angle < -90) angle += 360;
      return;
    }
    walked += length;
  }
}

// Baseline start of a glyph without outline offsets: its translation plus the ascent.
void PathTextBaselineStart(const CDW_KoltObjectGlyph* glyph, double& x, double& y) {
  x = glyph->GetObjectMatrix().m[2][0];
  y = glyph->GetObjectMatrix().m[2][1] + glyph->GetAscent() * 96;
}

struct PathTextGuideCase {
  const char* label;
  std::vector<PathTextPoint> guide;
  double start;
  double firstAngle;
  PathTextPoint second;  // baseline start of a second glyph after an advance of 0.5
};

class PathTextGuideCases : public ::testing::TestWithParam<PathTextGuideCase> {};

TEST_P(PathTextGuideCases, GlyphsStartAtTheirDistanceTurnedToTheSegment) {
  const PathTextGuideCase& c = GetParam();
  std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide(c.guide);
  CDW_KoltObjectGroupTextPath text;
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  EXPECT_EQ(guide->GetOwner(), &text);
  ASSERT_TRUE(text.SetPathStart(c.start));
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  const auto glyphs = text.Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  double x = 0, y = 0, ex = 0, ey = 0, angle = 0;
  PathTextBaselineStart(glyphs[0], x, y);
  PathTextExpected(c.guide, c.start, ex, ey, angle);
  EXPECT_NEAR(x, ex, 1e-9) << c.label;
  EXPECT_NEAR(y, ey, 1e-9) << c.label;
  EXPECT_NEAR(glyphs[0]->GetPathAngle(), c.firstAngle, 1e-9) << c.label;
  PathTextBaselineStart(glyphs[1], x, y);
  EXPECT_NEAR(x, c.second.x, 1e-4) << c.label;
  EXPECT_NEAR(y, c.second.y, 1e-4) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Guides, PathTextGuideCases,
    ::testing::Values(PathTextGuideCase{"right", {{0, 0}, {960, 0}}, 0, 0, {48, 0}},
                      PathTextGuideCase{"left", {{960, 0}, {0, 0}}, 0, 180, {912, 0}},
                      PathTextGuideCase{"down", {{0, 0}, {0, 960}}, 0, 90, {0, 48}},
                      PathTextGuideCase{"up", {{0, 960}, {0, 0}}, 0, -90, {0, 912}},
                      // Past the end the glyphs pile up one unit before the last node.
                      PathTextGuideCase{"past the end", {{0, 0}, {960, 0}}, 950, 0, {959, 0}},
                      PathTextGuideCase{"up and left",
                                        {{960, 960}, {0, 0}},
                                        0,
                                        225,
                                        {960 - 48 / std::sqrt(2.0), 960 - 48 / std::sqrt(2.0)}}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(PathTextTest, RealGlyphsFollowABentGuide) {
  const std::string file = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(file.empty()) << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(file.c_str())));
  const std::vector<PathTextPoint> points = {{0, 0}, {200, 0}, {300, 100}, {300, 400}, {100, 600}};
  std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide(points);
  CDW_KoltObjectGroupTextPath text;
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  ASSERT_TRUE(text.SetPathStart(30));
  const std::u32string typed = U"Along the guide";
  for (char32_t ch : typed) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = ch;
    format.font = &font;
    format.size = 0.4;
    format.glyphType = 2;
    ASSERT_TRUE(glyph->LoadGlyph(format));
    ASSERT_TRUE(text.InsertCharacter(glyph, nullptr));
    text.RebuildGuide();
  }
  double advance = 0;
  int checked = 0;
  for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    glyph->GetEmBox(xmin, xmax, ymin, ymax);
    const double s = glyph->GetFontSize();
    const double ink = xmin / 1024.0 * s;  // the ink start the layout measures (em 1024)
    double px = 0, py = 0, angle = 0;
    PathTextExpected(points, 30 + (advance + ink) * 96, px, py, angle);
    EXPECT_NEAR(glyph->GetPathAngle(), angle, 1e-6);
    // Unturned, the outline is scaled and moved so that (ink, baseline) lands on the guide point;
    // it is then turned about its baseline at em_xmin.
    const double tx = px - ink * 96, ty = py - glyph->GetAscent() * 96;
    const double cx = xmin * s + tx, cy = py;
    const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
    const CDW_KoltPathList* list = glyph->GetPathList();
    for (int p = 0; p < list->PathCount(); ++p) {
      for (const CDW_KoltPathNode* node : list->PathAt(p)->nodes) {
        const double ux = node->localX * s + tx - cx, uy = node->localY * s + ty - cy;
        EXPECT_NEAR(node->x, cx + ux * ca - uy * sa, 1e-6);
        EXPECT_NEAR(node->y, cy + ux * sa + uy * ca, 1e-6);
        ++checked;
      }
    }
    advance += glyph->GetAdvanceWidth();
  }
  EXPECT_GT(checked, 100);
}

TEST(PathTextTest, StartLengthRulesAndTheMissingGuide) {
  CDW_KoltObjectGroupTextPath text;
  EXPECT_EQ(text.GetPathStart(), 0.0);
  EXPECT_TRUE(text.SetPathStart(40));  // no guide: accepted, nothing to do
  EXPECT_FALSE(text.SetGuidePath(nullptr));
  std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide({{0, 0}, {960, 0}});
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  const struct {
    double offset;
    bool accepted;
    double kept;
  } cases[] = {{-1, false, 0}, {NAN, false, 0}, {INFINITY, false, 0}, {96, true, 96}, {0, true, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(text.SetPathStart(c.offset), c.accepted) << c.offset;
    EXPECT_EQ(text.GetPathStart(), c.kept) << c.offset;
  }
  // The same length again does not lay the text out: a glyph moved by hand stays.
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  CDW_KoltObjectGlyph* glyph = text.Glyphs()[0];
  glyph->Translate(1, 0, kTransformKeepPoints | kTransformStore);
  EXPECT_TRUE(text.SetPathStart(0));
  EXPECT_NEAR(glyph->GetObjectMatrix().m[2][0], 96, 1e-9);
  EXPECT_TRUE(text.SetPathStart(10));
  EXPECT_NEAR(glyph->GetObjectMatrix().m[2][0], 10, 1e-9);
}

TEST(PathTextTest, TypingInTheMiddleWaitsForTheRebuildAndDeletingRebuilds) {
  std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide({{0, 0}, {960, 0}});
  CDW_KoltObjectGroupTextPath text;
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  text.SetCaretIndex(1);
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.25), nullptr));
  auto glyphs = text.Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(text.GetCaretIndex(), 2);
  EXPECT_NEAR(glyphs[1]->GetObjectMatrix().m[2][0], 48, 1e-9);
  EXPECT_NEAR(glyphs[2]->GetObjectMatrix().m[2][0], 48, 1e-9);  // not moved yet
  text.RebuildGuide();
  const double expected[] = {0, 48, 72, 120};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(glyphs[i]->GetObjectMatrix().m[2][0], expected[i], 1e-9) << i;
  EXPECT_EQ(text.GetCaretIndex(), 2);
  // Backspace removes the short glyph and lays the text out again at once.
  EXPECT_EQ(text.DeleteAtCaret(1, nullptr), 1);
  glyphs = text.Glyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(glyphs[i]->GetObjectMatrix().m[2][0], 48.0 * i, 1e-9) << i;
  // A selection typed over is replaced.
  text.SetCaretIndex(0);
  text.SetSelectionEnd(2);
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(1.0), nullptr));
  text.RebuildGuide();
  glyphs = text.Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_NEAR(glyphs[1]->GetObjectMatrix().m[2][0], 96, 1e-9);
}

TEST(PathTextTest, HostileGuidesGiveAPlainResult) {
  struct HostileCase {
    const char* label;
    std::vector<PathTextPoint> points;
  };
  const HostileCase cases[] = {
      {"one node", {{5, 5}}},
      {"zero length", {{5, 5}, {5, 5}, {5, 5}}},
      {"last segment of no length", {{0, 0}, {100, 0}, {100, 0}}},
      {"no nodes", {}},
  };
  for (const HostileCase& c : cases) {
    std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide(c.points);
    CDW_KoltObjectGroupTextPath text;
    ASSERT_TRUE(text.SetGuidePath(guide.get()));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr)) << c.label;
    text.RebuildGuide();
    EXPECT_TRUE(text.SetFontSize(2.0, 0, true)) << c.label;
    for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) {
      EXPECT_TRUE(std::isfinite(glyph->GetPathAngle())) << c.label;
      EXPECT_TRUE(std::isfinite(glyph->GetObjectMatrix().m[2][0])) << c.label;
      EXPECT_TRUE(std::isfinite(glyph->GetObjectMatrix().m[2][1])) << c.label;
    }
  }
  // A last segment of no length reads along the segment before it.
  std::unique_ptr<CDW_KoltObjectPath> guide = PathTextGuide({{0, 0}, {0, 100}, {0, 100}});
  CDW_KoltObjectGroupTextPath text;
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  ASSERT_TRUE(text.SetPathStart(500));
  ASSERT_TRUE(text.InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  EXPECT_NEAR(text.Glyphs()[0]->GetPathAngle(), 90, 1e-9);
  // An empty text has no caret segment to give: the outputs keep their values.
  CDW_KoltObjectGroupTextPath empty;
  double x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  empty.GetCaretRect(x0, y0, x1, y1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 28);
  EXPECT_EQ(empty.DeleteAtCaret(1, nullptr), 0);
  empty.RebuildGuide();
  EXPECT_TRUE(empty.Glyphs().empty());
}

TEST(PathTextTest, GroupPathAdoptsReadGlyphsAlongTheShape) {
  RegisterTextServices();
  RegisterTextLayouts();
  auto* group = new CDW_KoltObjectGroupPath;
  std::unique_ptr<CDW_KoltObject> owner(group);
  auto* shape = new CDW_KoltObjectShape;
  auto* line = new CDW_KoltPath;
  line->MoveTo(0, 0);
  line->LineTo(480, 0);
  shape->GetPathList()->AppendPath(line);
  shape->UpdateBoundsFromPaths();
  CDW_KoltObjectGroupText* made = NewLayoutText(2, nullptr);
  auto* text = dynamic_cast<CDW_KoltObjectGroupTextPath*>(made);
  ASSERT_NE(text, nullptr);
  // The project reader's way in: glyphs wait until the guide exists.
  TDW_PathTextFields* fields = text;
  fields->AddPendingGlyph(PathTextPlainGlyph(0.5));
  fields->AddPendingGlyph(PathTextPlainGlyph(0.5));
  fields->AddPendingGlyph(new CDW_KoltObjectShape);  // not a glyph: dropped
  EXPECT_EQ(text->GetPendingGlyphs().size(), 2u);
  group->AddChild(shape);
  group->AddChild(text);
  ASSERT_TRUE(group->SetStartLength(24));
  ASSERT_NE(text->GetGuidePath(), nullptr);
  EXPECT_EQ(text->GetPathStart(), 24);
  const auto glyphs = text->Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_NEAR(glyphs[0]->GetObjectMatrix().m[2][0], 24, 1e-6);
  EXPECT_NEAR(glyphs[1]->GetObjectMatrix().m[2][0], 72, 1e-6);
  // A negative length is refused by the text (the group itself answers true).
  EXPECT_TRUE(group->SetStartLength(-1));
  EXPECT_EQ(text->GetPathStart(), 24);
  // The followed object's outline changes: its guide is built again and the text follows it.
  shape->GetPathList()->Clear();
  auto* down = new CDW_KoltPath;
  down->MoveTo(0, 0);
  down->LineTo(0, 480);
  shape->GetPathList()->AppendPath(down);
  ASSERT_TRUE(text->GetGuidePath()->BuildFromObject(shape));
  EXPECT_NEAR(glyphs[1]->GetPathAngle(), 90, 1e-9);
  EXPECT_NEAR(glyphs[1]->GetObjectMatrix().m[2][1] + glyphs[1]->GetAscent() * 96, 72, 1e-6);
  // A copy of the group follows a guide of its own, from the same start length.
  std::unique_ptr<CDW_KoltObject> copy(group->Clone(kCloneGeometry, 0xFFFF));
  ASSERT_NE(copy, nullptr);
  auto* copiedText = dynamic_cast<CDW_KoltObjectGroupTextPath*>(
      static_cast<CDW_KoltObjectGroupPath*>(copy.get())->GetTextChild());
  ASSERT_NE(copiedText, nullptr);
  ASSERT_NE(copiedText->GetGuidePath(), nullptr);
  EXPECT_NE(copiedText->GetGuidePath(), text->GetGuidePath());
  EXPECT_EQ(copiedText->GetGuidePath()->GetOwner(), copiedText);
  EXPECT_EQ(copiedText->GetPathStart(), 24);
  const auto copiedGlyphs = copiedText->Glyphs();
  ASSERT_EQ(copiedGlyphs.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(copiedGlyphs[i]->GetObjectMatrix().m[2][0], glyphs[i]->GetObjectMatrix().m[2][0], 1e-6) << i;
    EXPECT_NEAR(copiedGlyphs[i]->GetObjectMatrix().m[2][1], glyphs[i]->GetObjectMatrix().m[2][1], 1e-6) << i;
  }
  // The page's makers: a vertical and an arched text, and none along an object of two contours.
  const TDW_TextServices& services = TextServices();
  ASSERT_NE(services.newText, nullptr);
  for (int layout = 1; layout <= 3; layout += 2) {
    std::unique_ptr<CDW_KoltObject> other(services.newText(layout, nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TextLayoutOf(other.get()), layout);
  }
  CDW_KoltObjectShape twoContours;
  for (double y : {0.0, 20.0}) {
    auto* contour = new CDW_KoltPath;
    contour->MoveTo(0, y);
    contour->LineTo(10, y);
    twoContours.GetPathList()->AppendPath(contour);
  }
  EXPECT_EQ(services.newText(2, &twoContours), nullptr);
}

}  // namespace

namespace {

TEST(PathTextTest, AGuideOutlivingItsTextDoesNotReachIt) {
  RegisterTextLayouts();
  CDW_KoltObjectShape shape;
  auto* line = new CDW_KoltPath;
  line->MoveTo(0, 0);
  line->LineTo(480, 0);
  shape.GetPathList()->AppendPath(line);
  std::unique_ptr<CDW_KoltObjectGroupText> text(NewLayoutText(2, &shape));
  ASSERT_NE(text, nullptr);
  CDW_KoltObjectPath* guide = CDW_KoltObjectPath::GuideOf(shape);
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->GetOwner(), text.get());
  ASSERT_TRUE(text->InsertCharacter(PathTextPlainGlyph(0.5), nullptr));
  // The text goes (broken apart, say) while the followed object keeps its guide; rebuilding the
  // guide afterwards must leave the former text alone.
  text.reset();
  EXPECT_TRUE(guide->BuildFromObject(&shape));
}

}  // namespace
