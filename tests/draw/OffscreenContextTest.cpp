/*
 * Tests CDW_OffscreenContext together with the fonts and font lookup behind its text. The context
 * starts with y pointing up from the bottom-left corner, while pixels are read from the top-left,
 * so many tests call FlipVertically first to make the two agree. Fills, copies and strokes are
 * checked by single pixels, and text by measuring it or by comparing the whole bitmap with a
 * stored picture. The font tests depend on what fontconfig finds on the machine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GoldenImage.h"
#include "base/CDW_String.h"
#include "draw/CDW_OffscreenContext.h"
#include "draw/FontLookup.h"
#include "draw/TDW_Font.h"

namespace {

// The 0x00RRGGBB value of a pixel, counted from the top-left of the bitmap.
std::uint32_t RgbAt(const CDW_OffscreenContext& context, int x, int y) {
  // The flush finishes pending drawing before memory is read. The top byte is dropped below so
  // that bitmaps with and without alpha compare alike.
  cairo_surface_flush(cairo_get_target(context.GetContext()));
  const unsigned char* row = context.GetPixels() + y * context.GetBytesPerRow();
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFFu;
}

bool HaveFontFile(const char* family, const char* fileName) {
  TDW_FontFile file;
  // With the slash in front, the whole file name has to match and not just its ending. The size
  // test comes first because the subtraction after it is unsigned and would wrap for a shorter
  // path.
  const std::string name = std::string("/") + fileName;
  return FindFontFile(family, false, false, file) && file.path.size() >= name.size() &&
         file.path.compare(file.path.size() - name.size(), name.size(), name) == 0;
}

TEST(OffscreenContext, CreateMakesAtLeastOnePixel) {
  CDW_OffscreenContext context;
  EXPECT_EQ(context.GetBitsPerPixel(), 24);
  ASSERT_TRUE(context.Create(0, 0, 24));
  int width = 0;
  int height = 0;
  context.GetSize(width, height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  // One pixel takes 4 bytes even at 24 bits per pixel, since Cairo stores RGB24 in 32-bit words.
  EXPECT_EQ(context.GetBytesPerRow(), 4);
  ASSERT_TRUE(context.Create(30, 20, 32));
  EXPECT_EQ(context.GetBitsPerPixel(), 32);
  EXPECT_EQ(context.GetBytesPerRow(), 120);
  EXPECT_EQ(RgbAt(context, 3, 3), 0u);
  // 40000 is beyond Cairo's limit of 32767 pixels a side. The failed call also gives up the
  // earlier 30 x 20 bitmap, so no context is left to draw on.
  EXPECT_FALSE(context.Create(40000, 10, 32));
  EXPECT_EQ(context.GetContext(), nullptr);
  context.FillAll(0x0000FF);  // no bitmap: nothing happens
}

TEST(OffscreenContext, OriginIsBottomLeftUntilFlipped) {
  CDW_OffscreenContext context;
  ASSERT_TRUE(context.Create(20, 10, 32));
  // In a bitmap 10 high, y 0 to 2 counted from the bottom covers rows 8 and 9.
  context.FillRect(TDW_Rect{0, 0, 5, 2}, 0x0000FF);  // red
  EXPECT_EQ(RgbAt(context, 1, 9), 0xFF0000u) << "y 0 is the bottom row";
  EXPECT_EQ(RgbAt(context, 1, 0), 0u);
  ASSERT_TRUE(context.FlipVertically());
  // The same rectangle now lands on rows 0 and 1, in another colour so that it can't be mistaken
  // for the first.
  context.FillRect(TDW_Rect{0, 0, 5, 2}, 0xFF0000);  // blue
  EXPECT_EQ(RgbAt(context, 1, 0), 0x0000FFu) << "after the flip y 0 is the top row";
}

TEST(OffscreenContext, CopyRectPlacesTheSourceRectangleOnTheDestination) {
  CDW_OffscreenContext source;
  ASSERT_TRUE(source.Create(66, 10, 32));
  source.FlipVertically();
  source.FillRect(TDW_Rect{0, 0, 33, 10}, 0x0000FF);
  source.FillRect(TDW_Rect{33, 0, 66, 10}, 0x00FF00);

  CDW_OffscreenContext target;
  ASSERT_TRUE(target.Create(66, 10, 32));
  target.FlipVertically();
  // Source columns 33 to 65, the green half, move to 0 to 32. Column 33 of the target has to stay
  // black, which shows that the copy ends at the destination's right edge.
  const TDW_Rect from{33, 0, 66, 10};
  const TDW_Rect to{0, 0, 33, 10};
  source.CopyRectToContext(&from, target, &to);
  EXPECT_EQ(RgbAt(target, 0, 5), 0x00FF00u) << "column 33 appears at x 0";
  EXPECT_EQ(RgbAt(target, 32, 5), 0x00FF00u);
  EXPECT_EQ(RgbAt(target, 33, 5), 0u) << "clipped to the destination";

  CDW_OffscreenContext whole;
  ASSERT_TRUE(whole.Create(80, 12, 32));
  whole.FlipVertically();
  const TDW_Rect same{0, 0, 66, 10};
  // Same size as the source but moved by 4, 2, so nothing is scaled and the red corner lands
  // exactly there.
  const TDW_Rect moved{4, 2, 70, 12};
  // A null source rectangle stands for the whole bitmap.
  source.CopyRectToContext(nullptr, whole, &moved);
  EXPECT_EQ(RgbAt(whole, 4, 2), 0xFF0000u) << "top-left of the bitmap at the destination's top-left";
  EXPECT_EQ(RgbAt(whole, 3, 2), 0u);
  whole.FillAll(0);
  source.CopyRectToContext(&same, whole, &same);
  EXPECT_EQ(RgbAt(whole, 0, 0), 0xFF0000u);
  EXPECT_EQ(RgbAt(whole, 70, 0), 0u);
}

TEST(OffscreenContext, StrokeAndFillColoursAreSeparateAndSavedWithTheState) {
  CDW_OffscreenContext context;
  ASSERT_TRUE(context.Create(20, 20, 32));
  context.FlipVertically();
  context.SetColor(0x00FF00);
  context.SaveState();
  // A Cairo context has a single source for strokes and fills, so the stroke colour that FrameRect
  // changes has to be brought back by RestoreState, or the line below would be red.
  context.FrameRect(TDW_Rect{2, 2, 18, 18}, 0x0000FF);  // stroke becomes red
  context.RestoreState();
  // Passed on to Cairo, this extra restore would leave the context in a lasting error state, which
  // the status check at the end would reveal.
  context.RestoreState();  // unmatched: ignored
  context.SetLineWidth(2);
  context.MoveTo(0, 10);
  context.LineTo(20, 10);
  context.StrokePath();
  EXPECT_EQ(RgbAt(context, 10, 10), 0x00FF00u) << "the stroke colour came back with the state";
  EXPECT_EQ(cairo_status(context.GetContext()), CAIRO_STATUS_SUCCESS);
}

TEST(OffscreenContext, MeasureTextUsesTheContextFont) {
  CDW_OffscreenContext context;
  int width = -1;
  int height = -1;
  // Without a bitmap there is nothing to measure with, but the width is still set, from -1 to 0.
  EXPECT_FALSE(context.MeasureText(CDW_String("x"), width, height));
  EXPECT_EQ(width, 0);
  ASSERT_TRUE(context.Create(100, 40, 32));
  EXPECT_TRUE(context.MeasureText(CDW_String(""), width, height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  int small = 0;
  ASSERT_TRUE(context.MeasureText(CDW_String("Measure me"), small, height));
  EXPECT_GT(small, 30);
  EXPECT_GT(height, 5);
  TDW_Font font;
  // Twice the default size of 12. The check asks for only one and a half times the width, as
  // rounding and hinting keep text from growing exactly in step.
  font.SetSize(24);
  context.SetFont(font);
  int large = 0;
  ASSERT_TRUE(context.MeasureText(CDW_String("Measure me"), large, height));
  EXPECT_GT(large, small * 3 / 2) << "measured in the font the text is drawn in";
  EXPECT_EQ(RgbAt(context, 50, 20), 0u) << "measuring draws nothing";
}

TEST(OffscreenContext, TextIsDrawnUprightInEitherOrientation) {
  // The stored picture depends on the exact glyph shapes, so another font standing in for this one
  // would fail for no fault of the drawing.
  if (!HaveFontFile("DejaVu Sans", "DejaVuSans.ttf"))
    GTEST_SKIP() << "DejaVu Sans is not what fontconfig finds";
  CDW_OffscreenContext context;
  ASSERT_TRUE(context.Create(120, 50, 32));
  context.FillAll(0xFFFFFF);
  TDW_Font font;
  font.SetFamilyName("DejaVu Sans");
  font.SetSize(13);
  context.SetFont(font);
  context.SetColor(0x800000);
  context.DrawTextAt(CDW_String("Bottom"), 4, 8);  // y up: 8 above the bottom edge
  // Flips the axes between two drawings on one bitmap: the text above was placed from the bottom
  // edge, the text below is placed from the top, and both have to read upright.
  context.FlipVertically();
  context.DrawText(CDW_String("Top"), TDW_Rect{4, 16, 100, 30});
  font.SetItalic(true);
  context.SetFont(font);
  // The string comes from a Create function, so the test owns it and releases it once it is drawn.
  CFStringRef text = CFStringCreateWithCString(nullptr, "Italic", kCFStringEncodingUTF8);
  context.SetColor(0x0000C0);
  context.DrawCFTextAt(text, 60, 16);
  CFRelease(text);
  // Looser than the default tolerance: a channel may be off by 24, and up to 40 pixels by more
  // than that, before the comparison fails.
  EXPECT_EQ(kolt::test::CompareWithGolden(cairo_get_target(context.GetContext()), "offscreen-text",
                                          kolt::test::GoldenTolerance{24, 40}),
            "");
}

TEST(Font, DefaultsStyleBitsAndNames) {
  TDW_Font font;
  EXPECT_STREQ(font.GetFamilyName(), TDW_Font::kSystemFamily);
  EXPECT_EQ(font.GetSize(), 12);
  // 0x10 is a bit that SetItalic has no business with; it has to survive italic being switched on
  // and off.
  font.style = TDW_Font::kStyleBold | 0x10;
  font.SetItalic(true);
  EXPECT_EQ(font.style, TDW_Font::kStyleBold | TDW_Font::kStyleItalic | 0x10);
  font.SetItalic(false);
  EXPECT_EQ(font.style, TDW_Font::kStyleBold | 0x10);

  std::string longName(300, 'a');
  // The two bytes sit at offsets 254 and 255. A plain cut at 255 bytes would keep half a
  // character, so the name has to end at 254.
  longName.replace(254, 2, "\xC3\xA9");  // a two-byte character across the cut
  font.SetFamilyName(longName.c_str());
  EXPECT_EQ(std::string(font.GetFamilyName()).size(), 254u);
  // Null leaves the name as it was.
  font.SetFamilyName(nullptr);
  EXPECT_EQ(std::string(font.GetFamilyName()).size(), 254u);

  struct Case {
    const char* name;
    CFStringEncoding encoding;
    const char* expected;
  };
  // The Latin-1 literal is split before its last letter because a hex escape takes in every hex
  // digit after it, and e is one. A name with no ASCII form has to come back unchanged.
  const Case cases[] = {
      {"Caf\xC3\xA9 Sans", kCFStringEncodingUTF8, "Cafe Sans"},
      {"Stra\xDF"
       "e",
       kCFStringEncodingISOLatin1, "Strasse"},
      {"\xE6\x98\x8E\xE6\x9C\x9D", kCFStringEncodingUTF8, "\xE6\x98\x8E\xE6\x9C\x9D"},  // no ASCII form
      {"Plain", kCFStringEncodingUTF8, "Plain"}};
  for (const Case& c : cases) {
    char name[256] = {};
    // The name is rewritten in place and can grow, as when one Latin-1 byte becomes ss, so it
    // needs a buffer with room to spare and not the literal itself.
    std::snprintf(name, sizeof name, "%s", c.name);
    TDW_Font::TransliterateFontName(name, c.encoding);
    EXPECT_STREQ(name, c.expected) << c.name;
  }
}

TEST(FontLookup, FindsTheInstalledFamiliesByFile) {
  struct Case {
    const char* family;
    bool bold;
    bool italic;
    const char* file;
  };
  // These families have to be installed; a substitute chosen by fontconfig would show up as a
  // different file name.
  const Case cases[] = {{"DejaVu Sans", false, false, "DejaVuSans.ttf"},
                        {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
                        {"Liberation Serif", false, false, "LiberationSerif-Regular.ttf"},
                        {"Liberation Sans", true, true, "LiberationSans-BoldItalic.ttf"}};
  for (const Case& c : cases) {
    TDW_FontFile file;
    ASSERT_TRUE(FindFontFile(c.family, c.bold, c.italic, file)) << c.family;
    EXPECT_NE(file.path.find(c.file), std::string::npos) << c.family << " gave " << file.path;
    cairo_font_face_t* face = AcquireFontFace(c.family, c.bold, c.italic);
    ASSERT_NE(face, nullptr);
    // The second call returns the same face but counts as a reference of its own, so both are
    // destroyed below.
    cairo_font_face_t* again = AcquireFontFace(c.family, c.bold, c.italic);
    EXPECT_EQ(face, again) << "faces are cached";
    cairo_font_face_destroy(face);
    cairo_font_face_destroy(again);
  }
  EXPECT_EQ(CreateFontFaceFromFile(nullptr, 0), nullptr);
  EXPECT_EQ(CreateFontFaceFromFile("", 0), nullptr);
}

}  // namespace
