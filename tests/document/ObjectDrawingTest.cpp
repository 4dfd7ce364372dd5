// Object drawing into the cairo drawing context: a page of shapes and text compared with a
// reference image (per-channel fuzz and a cap on differing pixels), plus checks of single rules.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "geometry/CDW_KoltPathList.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Rect.h"
#include "geometry/CDW_KoltPath.h"
#include "document/ObjectDrawing.h"
#include "platform/FontCatalog.h"

namespace {

constexpr std::uint32_t kAll = kDrawStroke | kDrawFill | kDrawChildren;

// A fill of 0xFFFFFFFF means no fill; colours use the low 24 bits, so no real colour can be
// mistaken for it. The caller owns the new shape until it is handed to a group.
CDW_KoltObjectShape* Shape(std::uint32_t fill, std::uint32_t stroke, double width) {
  auto* shape = new CDW_KoltObjectShape;
  shape->SetFillType(fill == 0xFFFFFFFFu ? kFillNone : kFillColor);
  if (fill != 0xFFFFFFFFu) shape->SetFillColor(fill);
  shape->SetStrokeColor(stroke);
  shape->SetStrokeWidth(width);
  return shape;
}

// Leaves the bounds as they were, so callers run UpdateBounds once their last contour is in.
void AddRect(CDW_KoltPathList& list, double l, double t, double r, double b) {
  const double rect[4] = {l, t, r, b};
  list.AddRect(rect);
}

// The outline of a text in DejaVu Sans, straight from FreeType, as one shape (what a converted
// text object is): baseline at y, size in internal units per em.
struct OutlineSink {
  CDW_KoltPathList* list;
  double x0, y0, scale;
  // Font units become page units here. FreeType's y grows upwards and the page's downwards, hence
  // the minus in Y: with 2048 units per em and an em of 60 the scale is about 0.0293, and a point
  // 1000 units above a baseline at 140 lands near 110.7.
  double X(const FT_Vector* v) const { return x0 + v->x * scale; }
  double Y(const FT_Vector* v) const { return y0 - v->y * scale; }
};

// Returns null when the font is not installed or FreeType cannot open it. BuildPage then leaves
// the text out, and the page test stops at its child count.
CDW_KoltObjectShape* TextShape(const char* text, double x, double baseline, double em) {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  TDW_InstalledFont file;
  for (const TDW_InstalledFont& font : fonts) {
    // The suffix is 15 characters long; the length test keeps size() - 15 from wrapping below
    // zero. Matching the file name as well as the family picks the regular face, since bold and
    // other styles can share the family name.
    if (font.family == "DejaVu Sans" && font.path.size() > 15 &&
        font.path.compare(font.path.size() - 15, 15, "/DejaVuSans.ttf") == 0) {
      file = font;
    }
  }
  if (file.path.empty()) return nullptr;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  if (FT_New_Face(library, file.path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return nullptr;
  }
  auto* shape = Shape(0x603020, 0x000000, 0.5);
  shape->SetStrokeType(kStrokeNone);
  OutlineSink sink{shape->GetPathList(), x, baseline, em / face->units_per_EM};
  // Value initialisation also zeroes the shift and delta members, so FreeType passes the outline
  // coordinates on unchanged.
  FT_Outline_Funcs funcs{};
  // The lambdas capture nothing, as they must convert to plain function pointers; the sink travels
  // in the user pointer instead. Returning 0 tells FreeType to go on. It reports no end of a
  // contour, so the end flag is given with the next start and, for the last contour of a glyph, in
  // EndPath below.
  funcs.move_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<OutlineSink*>(u);
    s->list->MoveTo(s->X(to), s->Y(to), CDW_KoltPathList::kEndCloseIfEndsMeet);
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<OutlineSink*>(u);
    s->list->LineTo(s->X(to), s->Y(to));
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* s = static_cast<OutlineSink*>(u);
    s->list->QuadTo(s->X(c), s->Y(c), s->X(to), s->Y(to));
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* s = static_cast<OutlineSink*>(u);
    s->list->CurveTo(s->X(c1), s->Y(c1), s->X(c2), s->Y(c2), s->X(to), s->Y(to));
    return 0;
  };
  for (const char* p = text; *p != '\0'; ++p) {
    // FT_LOAD_NO_SCALE keeps everything in font units, so no pixel size has to be set and the sink
    // does all the scaling. The cast stops a negative char from turning into a huge character
    // code. A glyph that fails to load is skipped without moving the pen.
    if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) continue;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
    shape->GetPathList()->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
    // The pen moves only after the glyph's last contour is ended; the advance is in font units
    // like the outline and needs the same scale.
    sink.x0 += face->glyph->metrics.horiAdvance * sink.scale;
  }
  shape->GetPathList()->UpdateBounds();
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return shape;
}

// The page: a filled square with a hole, a blackout copy whose hole is filled, an open path in a
// filled object (stroked on its own), a dashed stroke, a draw-type line in cut preview and text.
std::unique_ptr<CDW_KoltObjectGroup> BuildPage() {
  // Tests pick children by index, 0 for the holed square and 2 for the open path, so the order
  // matters. The text comes last because it may be missing, which then shifts no other index.
  auto page = std::make_unique<CDW_KoltObjectGroup>();
  CDW_KoltObjectShape* holed = Shape(0x2040E0, 0x000000, 2);
  AddRect(*holed->GetPathList(), 10, 10, 70, 70);
  AddRect(*holed->GetPathList(), 25, 25, 55, 55);
  holed->GetPathList()->MarkInnerPaths();
  holed->GetPathList()->UpdateBounds();
  page->AddChild(holed);

  CDW_KoltObjectShape* blackout = Shape(0x40A020, 0x000000, 1);
  // The same square and hole as above, 80 units further right, so the differing centre pixel comes
  // from the blackout style.
  AddRect(*blackout->GetPathList(), 90, 10, 150, 70);
  AddRect(*blackout->GetPathList(), 105, 25, 135, 55);
  blackout->GetPathList()->MarkInnerPaths();
  blackout->GetPathList()->UpdateBounds();
  blackout->SetStyle(kStyleBlackout, false);
  page->AddChild(blackout);

  CDW_KoltObjectShape* open = Shape(0xE06040, 0x802080, 3);
  CDW_KoltPathList& openList = *open->GetPathList();
  openList.MoveTo(170, 70, 0);
  // The arch peaks at x 200, y 17.5, since (70 + 0 + 0 + 70) / 8 = 17.5. The point (200, 50) thus
  // lies under the curve, where a fill would show.
  openList.CurveTo(180, 0, 220, 0, 230, 70);
  openList.EndPath(0);
  openList.UpdateBounds();
  page->AddChild(open);

  CDW_KoltObjectShape* text = TextShape("Kolt", 12, 140, 60);
  if (text != nullptr) page->AddChild(text);
  return page;
}

// Compares all four channels, alpha included. A difference equal to the fuzz still passes: with
// 24, values 200 and 224 match but 200 and 225 do not.
bool Near(const unsigned char* a, const unsigned char* b, int fuzz) {
  for (int c = 0; c < 4; ++c) {
    if (std::abs(int(a[c]) - int(b[c])) > fuzz) return false;
  }
  return true;
}

TEST(ObjectDrawingTest, PageOfShapesAndTextMatchesTheReference) {
  std::unique_ptr<CDW_KoltObjectGroup> page = BuildPage();
  ASSERT_EQ(page->GetChildCount(), 4) << "DejaVu Sans (fonts-dejavu-core) is needed for the text";
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(240, 160, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  for (CDW_KoltObject* child : page->GetChildren()) DrawOutline(*child, context, kAll, 0, 0);

  // A cut preview of a draw-type line over everything: translucent halo under a thin blue line.
  CDW_KoltObjectShape line;
  line.GetPathList()->MoveTo(160, 110, 0);
  line.GetPathList()->LineTo(230, 150);
  line.GetPathList()->EndPath(0);
  line.SetCutDrawType(kCutDrawDraw);
  line.SetStrokeColor(0x00A0FF);
  DrawOutline(line, context, kDrawStroke | kDrawCutPreview, 0, 0);

  std::unique_ptr<CDW_Image> actual(context.ToImage());
  ASSERT_NE(actual, nullptr);
  const std::string actualPath = std::string(KOLT_TEST_BINARY_DIR) + "/object-page-actual.png";
  // Written before the reference is loaded, so the picture exists even when the test stops there;
  // the failure message names its path.
  WritePngFile(actual->GetWidth(), actual->GetHeight(), 32, actual->GetPixels(), CDW_FilePath(actualPath.c_str()));

  CDW_ImagePng expected;
  const std::string referencePath = std::string(KOLT_TEST_DATA_DIR) + "/object-page.png";
  ASSERT_TRUE(expected.LoadPngFile(CDW_FilePath(referencePath.c_str()))) << "missing reference; actual: " << actualPath;
  // The loop below uses one byte offset, taken from the actual image's row size, for both images,
  // so size and depth have to agree first.
  ASSERT_EQ(expected.GetWidth(), actual->GetWidth());
  ASSERT_EQ(expected.GetHeight(), actual->GetHeight());
  ASSERT_EQ(expected.GetBitsPerPixel(), 32);
  // Of the 38400 pixels, 60 may be off by more than 24 in some channel, less than 0.2 percent of
  // the page.
  constexpr int kFuzz = 24, kMaxDiffering = 60;
  int differing = 0;
  CDW_Image diff;
  std::vector<unsigned char> diffPixels(static_cast<std::size_t>(actual->GetRowBytes()) * actual->GetHeight(), 255);
  for (int y = 0; y < actual->GetHeight(); ++y) {
    for (int x = 0; x < actual->GetWidth(); ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * actual->GetRowBytes() + x * 4;
      if (!Near(actual->GetPixels() + at, expected.GetPixels() + at, kFuzz)) {
        ++differing;
        // The buffer starts as opaque white, so clearing the second and third bytes turns the
        // pixel red and leaves its alpha alone.
        diffPixels[at] = 255, diffPixels[at + 1] = 0, diffPixels[at + 2] = 0;
      }
    }
  }
  if (differing > kMaxDiffering) {
    const std::string diffPath = std::string(KOLT_TEST_BINARY_DIR) + "/object-page-diff.png";
    WritePngFile(actual->GetWidth(), actual->GetHeight(), 32, diffPixels.data(), CDW_FilePath(diffPath.c_str()));
  }
  EXPECT_LE(differing, kMaxDiffering) << "actual " << actualPath << ", expected " << referencePath;
}

// The pixel at (x, y) as 0x00BBGGRR, the form object colours take (red in the lowest byte).
std::uint32_t PixelAt(const CDW_DrawContext& context, int x, int y) {
  // A fresh image is made on each call, so the result includes whatever was drawn since the last
  // one. Bytes E0 40 20 give 0x2040E0; alpha is dropped.
  std::unique_ptr<CDW_Image> image(context.ToImage());
  const unsigned char* p = image->GetPixels() + static_cast<std::size_t>(y) * image->GetRowBytes() + x * 4;
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

TEST(ObjectDrawingTest, FillRulesAndFlags) {
  std::unique_ptr<CDW_KoltObjectGroup> page = BuildPage();
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(240, 160, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  for (CDW_KoltObject* child : page->GetChildren()) DrawOutline(*child, context, kAll, 0, 0);
  // The sampled points lie clear of the strokes and their blended edges, so exact colours can be
  // expected: the ring spans 10 to 25 and its stroke of 2 reaches only to about 11.
  EXPECT_EQ(PixelAt(context, 15, 15), 0x2040E0u) << "filled ring";
  EXPECT_EQ(PixelAt(context, 40, 40), 0xFFFFFFu) << "the hole stays empty";
  EXPECT_EQ(PixelAt(context, 120, 40), 0x40A020u) << "blackout fills its hole";
  EXPECT_EQ(PixelAt(context, 200, 50), 0xFFFFFFu) << "an open contour is not filled";

  // Fill colour override and hidden objects.
  CDW_KoltObject* holed = page->ChildAt(0);
  // The context is not cleared between these draws, so each check also shows what the previous one
  // left. The hidden draw must leave 0x0000FF in place, and only kDrawForce gets past the hidden
  // state.
  DrawOutline(*holed, context, kDrawFill | kDrawFillColourOverride, 0x0000FF, 0);
  EXPECT_EQ(PixelAt(context, 15, 15), 0x0000FFu);
  holed->SetVisible(false);
  DrawOutline(*holed, context, kDrawFill | kDrawFillColourOverride, 0x00FF00, 0);
  EXPECT_EQ(PixelAt(context, 15, 15), 0x0000FFu);
  DrawOutline(*holed, context, kDrawFill | kDrawFillColourOverride | kDrawForce, 0x00FF00, 0);
  EXPECT_EQ(PixelAt(context, 15, 15), 0x00FF00u);

  // Without fill_closed_only the open contour is filled too.
  SetFillClosedOnly(false);
  DrawOutline(*page->ChildAt(2), context, kDrawFill, 0, 0);
  // The setting lives outside the context and the object, so it is put back right after the draw,
  // before later drawing can pick it up.
  SetFillClosedOnly(true);
  EXPECT_EQ(PixelAt(context, 200, 50), 0xE06040u);
}

TEST(ObjectDrawingTest, DrawInRectCentresAWideObject) {
  CDW_KoltObjectShape wide;
  wide.SetFillColor(0x000000);
  wide.SetStrokeType(kStrokeNone);
  AddRect(*wide.GetPathList(), 0, 0, 192, 96);
  wide.GetPathList()->UpdateBounds();
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 100, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  // The scale is 100 / 192, which turns the height of 96 into 50. The samples at 20 and 30 sit
  // either side of the top edge at 25, those at 70 and 80 either side of the bottom edge at 75.
  DrawInRect(wide, context, TDW_Rect{0, 0, 100, 100}, kDrawFill, 0, 0);
  // Fitted to 100 x 50: equal bands of 25 pixels above and below.
  EXPECT_EQ(PixelAt(context, 50, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(context, 50, 30), 0x000000u);
  EXPECT_EQ(PixelAt(context, 50, 70), 0x000000u);
  EXPECT_EQ(PixelAt(context, 50, 80), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(context, 1, 50), 0x000000u);
}

// Drawing a list at once gives the very pixels of drawing its objects one by one, whatever the
// mix: groups, hidden, dashed, blackout and open shapes, at a zoom, in outline mode and not.
TEST(ObjectDrawingTest, DrawOutlinesMatchesDrawingEachObject) {
  std::unique_ptr<CDW_KoltObjectGroup> page = BuildPage();
  auto* group = new CDW_KoltObjectGroup;
  CDW_KoltObjectShape* inner = Shape(0x808080, 0x0000FF, 1);
  AddRect(*inner->GetPathList(), 20, 100, 60, 150);
  inner->GetPathList()->UpdateBounds();
  group->AddChild(inner);
  page->AddChild(group);
  CDW_KoltObjectShape* hidden = Shape(0x00FF00, 0x00FF00, 1);
  AddRect(*hidden->GetPathList(), 70, 100, 110, 150);
  hidden->GetPathList()->UpdateBounds();
  hidden->SetVisible(false);
  page->AddChild(hidden);
  CDW_KoltObjectShape* dashed = Shape(0xFFFFFFFFu, 0x000000, 1);
  AddRect(*dashed->GetPathList(), 120, 100, 230, 150);
  dashed->GetPathList()->UpdateBounds();
  TDW_DashStyle dash;
  dash.dash[0] = 6, dash.gap[0] = 3, dash.segmentCount = 1;
  dashed->SetCustomStroke(&dash, false);
  page->AddChild(dashed);
  std::vector<CDW_KoltObject*> objects = page->GetChildren();
  // The vector is a copy, so the page itself is untouched. A null entry must be passed over by
  // DrawOutlines just as the loop below skips it.
  objects.insert(objects.begin() + 1, nullptr);

  // The sets vary the outline mode by one or two flags at a time, then end with normal filled
  // drawing. The colour arguments are the same throughout, though just the first set carries an
  // override flag.
  const std::uint32_t flagSets[] = {
      kDrawStroke | kDrawChildren | kDrawOutlineMode | kDrawNoRhinestoneDelegation | kDrawStrokeColourOverride,
      kDrawStroke | kDrawChildren | kDrawOutlineMode,
      kDrawStroke | kDrawChildren | kDrawOutlineMode | kDrawForce,
      kDrawStroke | kDrawChildren | kDrawOutlineMode | kDrawNodeMarks,
      kAll,
  };
  for (const std::uint32_t flags : flagSets) {
    for (const double zoom : {1.0, 0.75}) {
      CDW_DrawContext one, all;
      ASSERT_TRUE(one.Create(240, 160, CDW_DrawContext::kKindImage));
      ASSERT_TRUE(all.Create(240, 160, CDW_DrawContext::kKindImage));
      for (CDW_DrawContext* context : {&one, &all}) {
        context->FillAll(0xFFFFFF);
        context->Scale(zoom, zoom);
        // The zoom is given both as a transform and in this field, and the two contexts must get
        // the same pair or the comparison would mean nothing.
        context->scale = zoom;
      }
      for (CDW_KoltObject* object : objects)
        if (object != nullptr) DrawOutline(*object, one, flags, 0x00C000, 0x00C000);
      DrawOutlines(objects, all, flags, 0x00C000, 0x00C000);
      std::unique_ptr<CDW_Image> a(one.ToImage()), b(all.ToImage());
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      const std::size_t bytes = static_cast<std::size_t>(a->GetRowBytes()) * a->GetHeight();
      // No fuzz is allowed here: even a change in blending or drawing order that the reference
      // test would tolerate counts as a failure.
      EXPECT_EQ(std::memcmp(a->GetPixels(), b->GetPixels(), bytes), 0) << "flags " << flags << " zoom " << zoom;
    }
  }
}

}  // namespace
