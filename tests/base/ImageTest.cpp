/*
 * Checks the image class on small pictures whose expected bytes can be worked out by hand.
 * MakeGradient gives neighbouring pixels different values and At finds a pixel's first byte, so a
 * shifted row or column shows. Colour pixels are held as red, green, blue and, at 32 bits, alpha,
 * with rows running from the top. The clipping tests walk the whole target, which also catches
 * writes outside the expected area. The last test compares words read back from cairo surfaces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <cairo.h>

#include "base/image/CDW_Image.h"

namespace {

// A w x h image whose pixel (x, y) has channel c = (x * 10 + y * 3 + c) & 0xFF.
void MakeGradient(CDW_Image& image, int w, int h, int depth) {
  // A failed ASSERT leaves only this helper, so the calling test runs on. A null source gives the
  // image a buffer of its own, filled below.
  ASSERT_TRUE(image.Create(w, h, depth, nullptr, false));
  const int step = depth / 8;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < step; ++c) {
        image.GetPixels()[(y * w + x) * step + c] = static_cast<unsigned char>(x * 10 + y * 3 + c);
      }
    }
  }
}

const unsigned char* At(const CDW_Image& image, int x, int y) {
  return image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + static_cast<std::size_t>(x) * (image.GetBitsPerPixel() / 8);
}

TEST(ImageTest, CreateCopyAndDetach) {
  CDW_Image image;
  EXPECT_EQ(image.GetHorizontalResolution(), 72);
  EXPECT_EQ(image.GetBitsPerPixel(), 0);
  unsigned char source[6] = {1, 2, 3, 4, 5, 6};
  // With true as the last argument the pixels are copied, so a stack array will do. With false, as
  // further down, the image adopts the array itself.
  ASSERT_TRUE(image.Create(2, 1, 24, source, true));
  EXPECT_NE(image.GetPixels(), source);
  EXPECT_EQ(image.GetByteLength(), 6);
  EXPECT_EQ(image.GetRowBytes(), 6);
  image.SetResolution(300, 150);

  CDW_Image copy;
  ASSERT_TRUE(copy.CopyFrom(image));
  EXPECT_EQ(copy.GetVerticalResolution(), 150);
  EXPECT_EQ(std::memcmp(copy.GetPixels(), source, 6), 0);

  auto* adopted = new unsigned char[4]{9, 9, 9, 9};
  ASSERT_TRUE(copy.Create(1, 1, 32, adopted, false));
  EXPECT_EQ(copy.GetPixels(), adopted);
  // DetachPixels hands the array to the caller, who must free it with delete[]. The byte length
  // drops to 0 while the width stays.
  std::unique_ptr<unsigned char[]> detached(copy.DetachPixels());
  EXPECT_EQ(detached.get(), adopted);
  EXPECT_EQ(copy.GetByteLength(), 0);
  EXPECT_EQ(copy.GetWidth(), 1);
}

TEST(ImageTest, AbsurdSizesAreRefusedBeforeAllocating) {
  CDW_Image image;
  EXPECT_FALSE(image.Create(0, 10, 24, nullptr, false));
  EXPECT_FALSE(image.Create(-5, 10, 24, nullptr, false));
  // One long side is enough for a refusal, since this picture needs only 300,000 bytes. The next
  // one would need 60000 * 60000 * 4 = 14.4 billion, more than 32 bits can count.
  EXPECT_FALSE(image.Create(100000, 1, 24, nullptr, false));
  EXPECT_FALSE(image.Create(60000, 60000, 32, nullptr, false));
  EXPECT_FALSE(image.Create(4, 4, 16, nullptr, false));
  EXPECT_EQ(image.GetPixels(), nullptr);
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_FALSE(image.Resize(10, 10, false));
}

TEST(ImageTest, PixelsFillAndAlpha) {
  CDW_Image image;
  MakeGradient(image, 3, 2, 32);
  std::uint32_t colour = 0;
  EXPECT_FALSE(image.GetPixel(3, 0, colour));
  EXPECT_FALSE(image.GetPixel(0, -1, colour));
  ASSERT_TRUE(image.GetPixel(1, 1, colour));
  // The lowest byte is red. The stored alpha is 10 + 3 + 3 = 16, yet the top byte comes back as
  // 0xFF.
  EXPECT_EQ(colour, 0xFF0F0E0Du);  // red 13, green 14, blue 15
  image.Fill(0x00332211);
  // 0.5 * 255 = 127.5 is cut to 127.
  image.SetAlpha(0.5);
  EXPECT_EQ(std::vector<unsigned char>(At(image, 2, 1), At(image, 2, 1) + 4), (std::vector<unsigned char>{0x11, 0x22, 0x33, 127}));

  CDW_Image rgb;
  MakeGradient(rgb, 2, 2, 24);
  rgb.Fill(0x00030201);
  EXPECT_EQ(std::vector<unsigned char>(At(rgb, 1, 1), At(rgb, 1, 1) + 3), (std::vector<unsigned char>{1, 2, 3}));
  CDW_Image grey;
  MakeGradient(grey, 2, 2, 8);
  EXPECT_FALSE(grey.GetPixel(1, 1, colour));
}

TEST(ImageTest, AlphaMaskUsesTheThreshold) {
  CDW_Image image;
  ASSERT_TRUE(image.Create(3, 1, 32, nullptr, false));
  const unsigned char pixels[] = {0, 0, 0, 255, 0, 0, 0, 200, 0, 0, 0, 100};
  std::memcpy(image.GetPixels(), pixels, sizeof pixels);
  for (int depth : {8, 24, 32}) {
    CDW_Image mask;
    // The mask is inverted: alpha 255 gives 0 and 200 gives 55. Alpha 100 is under the threshold
    // of 120 and gives 255, not 155.
    ASSERT_TRUE(image.MakeAlphaMask(depth, mask, nullptr, 120));
    ASSERT_EQ(mask.GetBitsPerPixel(), depth);
    EXPECT_EQ(*At(mask, 0, 0), 0);
    EXPECT_EQ(*At(mask, 1, 0), 55);
    EXPECT_EQ(*At(mask, 2, 0), 255);
    EXPECT_EQ(At(mask, 2, 0)[depth / 8 - 1], 255);
  }
  CDW_Image part;
  // Columns 1 and 2 of row 0 remain, so the first mask pixel comes from image pixel 1.
  const TDW_PixelRect rect{1, -4, 9, 9};  // clipped to the image
  ASSERT_TRUE(image.MakeAlphaMask(8, part, &rect, 120));
  EXPECT_EQ(part.GetWidth(), 2);
  EXPECT_EQ(*At(part, 0, 0), 55);

  CDW_Image opaque;
  MakeGradient(opaque, 2, 2, 24);
  CDW_Image zeros;
  ASSERT_TRUE(opaque.MakeAlphaMask(8, zeros, nullptr, 120));
  EXPECT_EQ(*At(zeros, 1, 1), 0);
}

TEST(ImageTest, ResizeKeepsTheAspectWhenAsked) {
  struct Case {
    int w, h;
    bool keep;
    int ew, eh;
  };
  // With the aspect kept, the smaller ratio decides. From 200 x 100, a box of 50 x 50 has ratios
  // 0.25 and 0.5 and gives 50 x 25; 100 x 20 has 0.5 and 0.2 and gives 40 x 20.
  for (const Case& c : {Case{50, 50, true, 50, 25}, Case{100, 20, true, 40, 20}, Case{30, 70, false, 30, 70}}) {
    CDW_Image image;
    MakeGradient(image, 200, 100, 24);
    ASSERT_TRUE(image.Resize(c.w, c.h, c.keep));
    EXPECT_EQ(image.GetWidth(), c.ew);
    EXPECT_EQ(image.GetHeight(), c.eh);
    EXPECT_EQ(image.GetByteLength(), c.ew * c.eh * 3);
  }
  CDW_Image image;
  MakeGradient(image, 200, 100, 32);
  ASSERT_TRUE(image.ResizeToHeight(50, true));
  EXPECT_EQ(image.GetWidth(), 100);
  ASSERT_TRUE(image.ResizeToHeight(10, false));
  EXPECT_EQ(image.GetWidth(), 100);
  EXPECT_EQ(image.GetHeight(), 10);
}

// Blending at offsets partly outside the image (left, above, right, below) stays inside it.
TEST(ImageTest, BlendClipsOnEverySide) {
  CDW_Image source;
  MakeGradient(source, 4, 4, 24);
  source.Fill(0x00C8C8C8);  // 200
  // The third rectangle misses the target and the call still succeeds. The last one is 8 x 8, so
  // the source is enlarged and only its upper left 4 x 4 part falls inside.
  const TDW_PixelRect rects[] = {{-2, -2, 2, 2}, {3, 3, 7, 7}, {-10, 1, -6, 5}, {1, 1, 9, 9}};
  for (const TDW_PixelRect& rect : rects) {
    CDW_Image target;
    MakeGradient(target, 5, 5, 24);
    target.Fill(0x00000000);
    ASSERT_TRUE(target.BlendResizedInto(source, rect, 0.5));
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        // Opacity 0.5 becomes 127, so the covered pixels hold 25400 / 255 = 99 after integer
        // division.
        EXPECT_EQ(*At(target, x, y), inside ? 200 * 127 / 255 : 0) << x << "," << y;
      }
    }
  }
}

TEST(ImageTest, BlendWeighsBySourceAlphaAndOpacity) {
  CDW_Image source;
  ASSERT_TRUE(source.Create(1, 1, 32, nullptr, false));
  const unsigned char pixel[] = {255, 0, 100, 128};
  std::memcpy(source.GetPixels(), pixel, 4);
  CDW_Image target;
  ASSERT_TRUE(target.Create(2, 2, 32, nullptr, false));
  target.Fill(0x00646464);  // 100 each, alpha 255
  ASSERT_TRUE(target.BlendResizedInto(source, TDW_PixelRect{1, 1, 2, 2}, 1.0));
  // a = 128: (255 * 128 + 100 * 127) / 255 = 177, (0 + 12700) / 255 = 49, 100.
  EXPECT_EQ(std::vector<unsigned char>(At(target, 1, 1), At(target, 1, 1) + 4), (std::vector<unsigned char>{177, 49, 100, 255}));
  EXPECT_EQ(*At(target, 0, 0), 100);
  CDW_Image empty;
  EXPECT_FALSE(target.BlendResizedInto(empty, TDW_PixelRect{0, 0, 1, 1}, 1.0));
}

TEST(ImageTest, CopyIntoClipsToTheDestination) {
  CDW_Image source;
  MakeGradient(source, 3, 3, 24);
  // At (-1, -2) source pixel (1, 2) lands on (0, 0). At (-5, 0) nothing reaches the target, which
  // still counts as success.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, -2}, {2, 2}, {-5, 0}, {0, 0}}) {
    CDW_Image target;
    MakeGradient(target, 4, 4, 24);
    target.Fill(0);
    ASSERT_TRUE(source.CopyInto(target, x, y));
    for (int ty = 0; ty < 4; ++ty) {
      for (int tx = 0; tx < 4; ++tx) {
        const int sx = tx - x, sy = ty - y;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
        EXPECT_EQ(*At(target, tx, ty), inside ? *At(source, sx, sy) : 0) << tx << "," << ty;
      }
    }
  }
  CDW_Image alpha;
  MakeGradient(alpha, 2, 2, 32);
  EXPECT_FALSE(source.CopyInto(alpha, 0, 0));
}

// The flush completes pending drawing before the memory is read directly. Rows are a stride apart,
// which may exceed width * 4. The word is read in machine order, as cairo defines its pixels, with
// alpha on top.
std::uint32_t SurfaceWord(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  std::uint32_t word;
  std::memcpy(&word, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
  return word;
}

TEST(ImageTest, CairoSurfacesReceiveTheRightPixels) {
  CDW_Image image;
  ASSERT_TRUE(image.Create(2, 2, 32, nullptr, false));
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
  std::memcpy(image.GetPixels(), pixels, sizeof pixels);

  unsigned char* buffer = nullptr;
  cairo_surface_t* context = image.CreateBitmapContext(&buffer, false);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(context), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(SurfaceWord(context, 0, 0), 0xFFFF0000u);
  // Alpha 40 is 0x28, and the colours 10, 20, 30 appear unchanged, so they are not multiplied by
  // alpha.
  EXPECT_EQ(SurfaceWord(context, 1, 1), 0x280A141Eu);
  // The buffer is the caller's to delete, after the surface that may still point to it.
  cairo_surface_destroy(context);
  delete[] buffer;
  context = image.CreateBitmapContext(&buffer, true);
  EXPECT_EQ(cairo_image_surface_get_format(context), CAIRO_FORMAT_RGB24);
  // Blue is the image's pixel (0, 1), so this variant also turns the rows upside down.
  EXPECT_EQ(SurfaceWord(context, 0, 0), 0xFF0000FFu);
  cairo_surface_destroy(context);
  delete[] buffer;

  cairo_surface_t* world = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 3);
  image.CopyToGWorld(world, -1, 2);  // only pixel (1, 0) lands, at (0, 2)
  EXPECT_EQ(SurfaceWord(world, 0, 2), 0xFF00FF00u);
  EXPECT_EQ(SurfaceWord(world, 1, 2), 0u);
  EXPECT_EQ(SurfaceWord(world, 0, 1), 0u);
  cairo_surface_destroy(world);

  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(target);
  image.DrawInContext(cr, 1, 1, false);
  EXPECT_EQ(SurfaceWord(target, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(SurfaceWord(target, 2, 1), 0xFF00FF00u);
  EXPECT_EQ(SurfaceWord(target, 0, 0), 0u);
  // Both rows hold opaque pixels in column 0, so they replace the first drawing and the two
  // colours there trade places.
  image.DrawInContext(cr, 1, 1, true);  // upside down in the same rectangle
  EXPECT_EQ(SurfaceWord(target, 1, 2), 0xFFFF0000u);
  EXPECT_EQ(SurfaceWord(target, 1, 1), 0xFF0000FFu);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

}  // namespace
