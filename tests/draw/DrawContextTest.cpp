/*
 * Drives CDW_DrawContext through its public calls and judges the result by reading single pixels
 * back from the Cairo surface, or by asking Cairo for its matrix, dash pattern, path and status.
 * Colours go in as 0x00BBGGRR words but come back as premultiplied ARGB words, so red and blue
 * trade places between the two sides. Each test makes its own contexts, and Create has to come
 * before a pixel is read. The later tests move pixels between a context and images, other contexts
 * and PNG files. The preview sharpen filter is the one piece of state that outlives a context
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "draw/CDW_DrawContext.h"
#include "tests/support/TempDir.h"

namespace {

// The native ARGB word of a pixel.
std::uint32_t PixelAt(CDW_DrawContext& context, int x, int y) {
  // Cairo may still hold drawing back, so the surface has to be flushed before its memory is read
  // directly.
  context.Flush();
  bool flipped = true;
  const unsigned char* data = context.GetPixels(flipped);
  // The stride counts bytes, so it is applied to the byte pointer before the cast, and x then
  // counts 32-bit words. This suits ARGB32 and RGB24 surfaces but not 8-bit masks, and x and y
  // have to lie inside the surface.
  return reinterpret_cast<const std::uint32_t*>(data + y * context.GetStride())[x];
}

// The same red is 0xFFFF0000 when read as a pixel and 0x0000FF when passed as a colour, so the two
// sets of constants can't be interchanged.
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;  // ARGB word
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;
constexpr std::uint32_t kColourRed = 0x0000FF;  // 0x00BBGGRR
constexpr std::uint32_t kColourBlue = 0xFF0000;

TEST(DrawContext, CreateClampsSizeAndKeepsSurfaceOfSameSize) {
  CDW_DrawContext context;
  EXPECT_FALSE(context.IsValid());
  EXPECT_EQ(context.GetBitsPerPixel(), 24);
  // Zero and negative sizes are both raised to 1, which gives the bounds 0, 0, 1, 1.
  ASSERT_TRUE(context.Create(0, -5, CDW_DrawContext::kKindImage));
  EXPECT_EQ(context.GetBounds(), (TDW_Rect{0, 0, 1, 1}));
  EXPECT_EQ(cairo_image_surface_get_format(context.GetSurface()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(context.GetBitsPerPixel(), 32);

  ASSERT_TRUE(context.Create(20, 10, CDW_DrawContext::kKindImage));
  EXPECT_EQ(PixelAt(context, 5, 5), 0u) << "a new surface starts transparent";
  context.FillRect(TDW_Rect{0, 0, 20, 10}, kColourRed);
  cairo_surface_t* before = context.GetSurface();
  // The size is unchanged, so the red fill has to survive even though the recorded kind changes
  // from image to window.
  ASSERT_TRUE(context.Create(20, 10, CDW_DrawContext::kKindWindow));
  EXPECT_EQ(context.GetSurface(), before) << "same size keeps the surface whatever the kind";
  EXPECT_EQ(PixelAt(context, 5, 5), kOpaqueRed);
  EXPECT_EQ(context.GetKind(), CDW_DrawContext::kKindWindow);

  // One more column forces a new surface, and only now does the window kind show in the pixel
  // format.
  ASSERT_TRUE(context.Create(21, 10, CDW_DrawContext::kKindWindow));
  EXPECT_EQ(context.GetBitsPerPixel(), 24);
  // The top byte of an RGB24 word is unused and may hold anything, so it is masked off before
  // comparing.
  EXPECT_EQ(PixelAt(context, 5, 5) & 0x00FFFFFFu, 0u) << "a new RGB24 surface starts black";
}

TEST(DrawContext, KindsAndFailures) {
  struct Case {
    int kind;
    bool result;
    bool valid;
    int bits;
  };
  // Kinds 3 and 4 report success yet leave the context without a surface, so the result of Create
  // alone doesn't say that drawing is possible; IsValid does. Without a surface the depth reads as
  // 24.
  const Case cases[] = {{0, false, false, 24}, {7, false, false, 24}, {3, true, false, 24},
                        {4, true, false, 24},  {5, true, true, 8},    {6, true, true, 32}};
  for (const Case& c : cases) {
    CDW_DrawContext context;
    EXPECT_EQ(context.Create(8, 8, c.kind), c.result) << "kind " << c.kind;
    EXPECT_EQ(context.IsValid(), c.valid) << "kind " << c.kind;
    EXPECT_EQ(context.GetBitsPerPixel(), c.bits) << "kind " << c.kind;
    // Drawing without a surface does nothing and does not crash.
    context.FillRect(TDW_Rect{0, 0, 4, 4}, kColourRed);
    context.Save();
    context.Restore();
  }
  CDW_DrawContext huge;
  // Cairo image surfaces are limited to 32767 pixels a side, so a width of 100000 has to end in a
  // refusal and a context that is still invalid.
  EXPECT_FALSE(huge.Create(100000, 10, CDW_DrawContext::kKindImage));
  EXPECT_FALSE(huge.IsValid());
}

TEST(DrawContext, DefaultFillRuleIsEvenOddAndRuleAndDashValuesOutsideRangeChangeNothing) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(40, 40, CDW_DrawContext::kKindImage));
  // 2 is no valid rule, so the default has to stay in force for the fill below.
  context.SetFillRule(2);
  context.SetColor(kColourBlue);
  context.AddRect(0, 0, 40, 40);
  // Both rectangles go into one path. The pixel at 20, 20 lies inside both: the crossing count is
  // 2, which is even, so even-odd leaves it open. Both outlines run the same way round, so their
  // winding number is 2 and the winding rule fills it.
  context.AddRect(10, 10, 20, 20);
  context.Fill();
  EXPECT_EQ(PixelAt(context, 2, 2), kOpaqueBlue);
  EXPECT_EQ(PixelAt(context, 20, 20), 0u) << "even-odd leaves the inner rectangle open";

  context.SetFillRule(0);
  context.AddRect(0, 0, 40, 40);
  context.AddRect(10, 10, 20, 20);
  context.Fill();
  EXPECT_EQ(PixelAt(context, 20, 20), kOpaqueBlue) << "winding fills the nested rectangle";

  context.SetDashed(1);
  EXPECT_EQ(cairo_get_dash_count(context.GetContext()), 2);
  // 3 is outside the accepted values, so the two-entry pattern set by 1 has to remain; only 0
  // removes it.
  context.SetDashed(3);
  EXPECT_EQ(cairo_get_dash_count(context.GetContext()), 2);
  context.SetDashed(0);
  EXPECT_EQ(cairo_get_dash_count(context.GetContext()), 0);
  context.DashedLineTo(5, 5, 4.0);
  // cairo_get_dash writes as many entries as the current pattern has and doesn't know the array's
  // length, so the array must be at least as long as the pattern.
  double dashes[2] = {};
  cairo_get_dash(context.GetContext(), dashes, nullptr);
  EXPECT_EQ(dashes[0], 4.0);
}

TEST(DrawContext, RotateTakesDegreesAndSaveDepthFollowsSaves) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(10, 10, CDW_DrawContext::kKindImage));
  // Cairo rotates by radians, so the 90 has to become pi/2. The matrix then holds cos = 0 in xx
  // and sin = 1 in yx; an unconverted 90 would give about -0.45 in xx.
  context.Rotate(90);
  cairo_matrix_t m;
  cairo_get_matrix(context.GetContext(), &m);
  EXPECT_NEAR(m.xx, 0.0, 1e-12);
  EXPECT_NEAR(m.yx, 1.0, 1e-12);

  context.Save();
  context.AddRect(0, 0, 5, 5);
  // SaveAndClip counts as a save of its own, so the depth goes from 1 to 2, and RestoreClip has to
  // take it back before the outer Restore.
  context.SaveAndClip(false);
  EXPECT_EQ(context.GetSaveDepth(), 2);
  EXPECT_FALSE(cairo_has_current_point(context.GetContext())) << "clipping without preserve clears the path";
  context.FillGradient(TDW_GradientPaint{}, 1.0, false);
  EXPECT_EQ(context.GetSaveDepth(), 2) << "the gradient fill balances its own save";
  context.RestoreClip();
  context.Restore();
  EXPECT_EQ(context.GetSaveDepth(), 0);
  // A restore without a matching save puts a cairo_t into an error state that it never leaves, so
  // a clean status here shows that saves and restores were paired.
  EXPECT_EQ(cairo_status(context.GetContext()), CAIRO_STATUS_SUCCESS);
}

TEST(DrawContext, ColourWordsHoldRedInTheLowByte) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(4, 4, CDW_DrawContext::kKindImage));
  // 0xAA336699 splits into blue 0x33, green 0x66 and red 0x99, which read back as 0xFF996633 with
  // full alpha.
  context.FillAll(0xAA336699);  // top byte ignored
  EXPECT_EQ(PixelAt(context, 1, 1), 0xFF996633u);
  context.SetGray(0x1280);  // only the low byte
  context.AddRect(0, 0, 4, 4);
  context.Fill();
  EXPECT_EQ(PixelAt(context, 1, 1), 0xFF808080u);
  context.Clear();
  EXPECT_EQ(PixelAt(context, 1, 1), 0u);
  // Half alpha is stored as 0x80, and premultiplying scales the red from 0xFF to 0x80 as well.
  context.FillRectAlpha(TDW_Rect{0, 0, 4, 4}, kColourRed, 0.5);
  EXPECT_EQ(PixelAt(context, 1, 1), 0x80800000u);
}

TEST(DrawContext, DrawImagePremultipliesAndClipsAtEveryEdge) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 100, CDW_DrawContext::kKindImage));
  CDW_Image image;
  ASSERT_TRUE(image.Create(10, 10, 32, nullptr, false));
  // The image holds straight, not premultiplied, bytes in the order red, green, blue, alpha.
  // Stepping by i * 4 works because the ten pixels of a row take 40 bytes with no padding after
  // them.
  for (int i = 0; i < 100; ++i) {
    unsigned char* p = image.GetPixels() + i * 4;
    p[0] = 200;
    p[1] = 100;
    p[2] = 50;
    p[3] = 128;
  }
  // At 95, 95 only 5 x 5 of the 10 x 10 pixels fit. Alpha 128 makes every copied word nonzero, so
  // counting nonzero pixels counts the copied ones: 25.
  context.DrawImage(image, 95, 95, false);
  int copied = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) copied += PixelAt(context, x, y) != 0 ? 1 : 0;
  }
  EXPECT_EQ(copied, 25);
  const std::uint32_t word = PixelAt(context, 99, 99);
  // Premultiplied by 128/255: blue 50 gives 25.1, green 100 gives 50.2 and red 200 gives 100.4,
  // stored as 25, 50 and 100.
  EXPECT_EQ(word & 0xFF, 25u);           // blue
  EXPECT_EQ((word >> 8) & 0xFF, 50u);    // green
  EXPECT_EQ((word >> 16) & 0xFF, 100u);  // red
  EXPECT_EQ(word >> 24, 128u);

  context.Clear();
  // Image columns 7 to 9 land on x 0 to 2 and rows 8 to 9 on y 0 to 1, so 2, 1 is the last pixel
  // covered.
  context.DrawImage(image, -7, -8, false);
  EXPECT_NE(PixelAt(context, 2, 1), 0u);
  EXPECT_EQ(PixelAt(context, 3, 0), 0u) << "only the 3 x 2 visible part is copied";
  EXPECT_EQ(PixelAt(context, 0, 2), 0u);
}

TEST(DrawContext, DrawImageDepthsAndBottomUp) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(4, 4, CDW_DrawContext::kKindImage));
  CDW_Image rgb;
  ASSERT_TRUE(rgb.Create(1, 2, 24, nullptr, false));
  // Two rows of one RGB pixel each, without padding. 10, 20, 30 is 0x0A141E and 40, 50, 60 is
  // 0x28323C; a 24-bit image has no alpha, so the pixels come out opaque.
  const unsigned char rows[6] = {10, 20, 30, 40, 50, 60};
  std::copy(rows, rows + 6, rgb.GetPixels());
  context.DrawImage(rgb, 0, 0, false);
  EXPECT_EQ(PixelAt(context, 0, 0), 0xFF0A141Eu);
  context.DrawImage(rgb, 1, 0, true);
  EXPECT_EQ(PixelAt(context, 1, 0), 0xFF28323Cu) << "bottom-up takes the last row first";
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(1, 1, 8, nullptr, false));
  grey.GetPixels()[0] = 77;
  context.DrawImage(grey, 2, 0, false);
  EXPECT_EQ(PixelAt(context, 2, 0), 0xFF4D4D4Du);
}

TEST(DrawContext, ToImageUnpremultipliesAndCopyToImageDoesNot) {
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(3, 1, CDW_DrawContext::kKindImage));
  // Starts as true so that the check below proves GetPixels wrote it.
  bool flipped = true;
  auto* words = reinterpret_cast<std::uint32_t*>(context.GetPixels(flipped));
  EXPECT_FALSE(flipped);
  words[0] = 0x80643219u;  // alpha 128, red 100, green 50, blue 25
  words[1] = 0xFF010203u;
  words[2] = 0x00000000u;
  // The words were written without Cairo's knowledge, so it has to be told before the surface is
  // used again.
  context.MarkDirty();
  std::unique_ptr<CDW_Image> image(context.ToImage());
  ASSERT_EQ(image->GetWidth(), 3);
  const unsigned char* p = image->GetPixels();
  // Unpremultiplying divides by alpha and drops the fraction: 100 * 255 / 128 = 199.2 gives 199,
  // 50 gives 99 from 99.6, and 25 gives 49 from 49.8. Rounding to nearest would break the last
  // two.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{199, 99, 49, 128}));
  EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{1, 2, 3, 255}));
  EXPECT_EQ(p[11], 0);

  CDW_Image copy;
  ASSERT_TRUE(context.CopyIntoImage(copy));
  EXPECT_EQ(copy.GetBitsPerPixel(), 32);
  p = copy.GetPixels();
  // The colours stay premultiplied here; only the byte order changes, from an ARGB word to red,
  // green, blue, alpha.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{100, 50, 25, 128}));

  CDW_DrawContext window;
  ASSERT_TRUE(window.Create(1, 1, CDW_DrawContext::kKindWindow));
  window.FillAll(0x00030201);
  ASSERT_TRUE(window.CopyToImage(copy));
  EXPECT_EQ(copy.GetPixels()[3], 255) << "RGB24 surfaces give opaque pixels";

  CDW_DrawContext mask;
  ASSERT_TRUE(mask.Create(2, 2, CDW_DrawContext::kKindMask));
  // An 8-bit mask can't be converted: ToImage hands back an image of width 0, not null, which the
  // caller still has to delete, while CopyToImage reports false.
  std::unique_ptr<CDW_Image> none(mask.ToImage());
  EXPECT_EQ(none->GetWidth(), 0);
  EXPECT_FALSE(mask.CopyToImage(copy));
}

TEST(DrawContext, PaintAndBlitOntoAnotherContext) {
  CDW_DrawContext source;
  ASSERT_TRUE(source.Create(10, 10, CDW_DrawContext::kKindImage));
  // Right and bottom edges are exclusive: red covers columns 0 to 4 and blue columns 5 to 9.
  source.FillRect(TDW_Rect{0, 0, 5, 10}, kColourRed);
  source.FillRect(TDW_Rect{5, 0, 10, 10}, kColourBlue);

  CDW_DrawContext target;
  ASSERT_TRUE(target.Create(30, 30, CDW_DrawContext::kKindImage));
  // The numbers are the position in the target, so source pixel 1, 1 lands at 11, 11 and 6, 1 at
  // 16, 11.
  source.PaintOnto(10, 10, target);
  EXPECT_EQ(PixelAt(target, 11, 11), kOpaqueRed);
  EXPECT_EQ(PixelAt(target, 16, 11), kOpaqueBlue);
  EXPECT_EQ(PixelAt(target, 9, 9), 0u);

  target.Clear();
  source.PaintOntoWithAlpha(0, 0, target, 0.5);
  EXPECT_EQ(PixelAt(target, 1, 1), 0x80800000u);

  target.Clear();
  // Source columns 5.. (blue) land at x 20, limited to a 3 x 3 block.
  source.BlitRect(20, 20, 5, 0, 3, 3, target);
  EXPECT_EQ(PixelAt(target, 20, 20), kOpaqueBlue);
  EXPECT_EQ(PixelAt(target, 22, 22), kOpaqueBlue);
  EXPECT_EQ(PixelAt(target, 23, 20), 0u);

  target.Clear();
  // The source rectangle has no valid size, yet the blit succeeds: its left and top say where to
  // read, and the 2 x 2 size comes from the destination.
  const TDW_Rect from{5, 0, 0, 0};
  const TDW_Rect to{0, 0, 2, 2};
  source.BlitTo(&from, target, &to);
  EXPECT_EQ(PixelAt(target, 0, 0), kOpaqueBlue);
  EXPECT_EQ(PixelAt(target, 2, 0), 0u);
  // Without rectangles the source is drawn from its own origin at the target's origin, so red
  // replaces the blue.
  source.BlitTo(nullptr, target, nullptr);
  EXPECT_EQ(PixelAt(target, 0, 0), kOpaqueRed);
}

TEST(DrawContext, WritePngScaledSizes) {
  kolt::test::TempDir dir;
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  // The picture is fitted into 240 x 240 with its proportions kept: 480 x 240 is halved to 240 x
  // 120, and 100 x 200 is enlarged by 1.2 to 120 x 240.
  const Case cases[] = {{240, 240, 240, 240}, {480, 240, 240, 120}, {100, 200, 120, 240}};
  for (const Case& c : cases) {
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(c.width, c.height, CDW_DrawContext::kKindImage));
    context.FillAll(0x00FF8000);
    const std::string path = dir.File("preview.png");
    ASSERT_TRUE(context.WritePngScaled(CDW_FilePath(path.c_str()), 240, 240));
    CDW_ImagePng png;
    ASSERT_TRUE(png.LoadPngFile(CDW_FilePath(path.c_str())));
    EXPECT_EQ(png.GetWidth(), c.expectedWidth) << c.width << " x " << c.height;
    EXPECT_EQ(png.GetHeight(), c.expectedHeight) << c.width << " x " << c.height;
  }
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(4, 4, CDW_DrawContext::kKindImage));
  // Missing folders aren't created; the write just reports failure.
  EXPECT_FALSE(context.WritePng(CDW_FilePath((dir.path() + "/missing/x.png").c_str())));
  EXPECT_TRUE(context.WritePng(CDW_FilePath(dir.File("x.png").c_str())));
  CDW_DrawContext empty;
  EXPECT_FALSE(empty.WritePng(CDW_FilePath(dir.File("y.png").c_str())));
}

// Lives at namespace scope so that the filter lambda can count without a capture.
int gSharpenCalls = 0;

TEST(DrawContext, WritePngScaledSharpensOnlyResizedPreviews) {
  kolt::test::TempDir dir;
  // The filter is set through a free function and not on a context, so it stays in force until the
  // null at the end of the test removes it.
  SetPreviewSharpenFilter([](CDW_Image&) { ++gSharpenCalls; });
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(240, 240, CDW_DrawContext::kKindImage));
  ASSERT_TRUE(context.WritePngScaled(CDW_FilePath(dir.File("a.png").c_str()), 240, 240));
  EXPECT_EQ(gSharpenCalls, 0);
  ASSERT_TRUE(context.Create(480, 240, CDW_DrawContext::kKindImage));
  ASSERT_TRUE(context.WritePngScaled(CDW_FilePath(dir.File("b.png").c_str()), 240, 240));
  // The 240 x 240 surface needed no resizing and left the count at 0; the single resized preview
  // runs the filter three times.
  EXPECT_EQ(gSharpenCalls, 3);
  SetPreviewSharpenFilter(nullptr);
}

}  // namespace
