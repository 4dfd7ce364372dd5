// Pictures and image objects for the image element tests: generated pixels, a private assets
// folder, and comparisons that print what differs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/TDW_Matrix3x3.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "tests/support/TempDir.h"

namespace imagetest {

// A 32-bit straight picture with a pattern that no two sizes share; alpha varies when asked.
inline void FillPicture(CDW_Image& image, int w, int h, int seed, bool varyAlpha) {
  ASSERT_TRUE(image.Create(w, h, 32, nullptr, false));
  unsigned char* p = image.GetPixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, p += 4) {
      p[0] = static_cast<unsigned char>(x * 7 + seed);
      p[1] = static_cast<unsigned char>(y * 5 + seed * 3);
      p[2] = static_cast<unsigned char>((x * y + seed) % 251);
      p[3] = varyAlpha ? static_cast<unsigned char>(255 - (x * 13 + y) % 200) : 255;
    }
  }
}

// A picture whose pixels look like noise, so that its JPEG stays large.
inline void FillNoise(CDW_Image& image, int w, int h) {
  ASSERT_TRUE(image.Create(w, h, 24, nullptr, false));
  std::uint32_t state = 12345;
  unsigned char* p = image.GetPixels();
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h * 3; ++i) {
    state = state * 1664525u + 1013904223u;
    p[i] = static_cast<unsigned char>(state >> 24);
  }
}

// A JPEG at path whose embedded text exceeds libxml2's usual limit of 10,000,000 bytes for one
// value, placed on a new page of document; bytes gets the file's bytes.
inline void MakeLargeJpegDocument(const std::string& path, TDW_KoltDocument& document, std::string& bytes) {
  CDW_Image noise;
  ASSERT_NO_FATAL_FAILURE(FillNoise(noise, 2600, 1700));
  TDW_JpegWriteSettings settings;
  settings.quality = 100;
  ASSERT_TRUE(WriteJpegFileFromImage(settings, noise, CDW_FilePath(path.c_str())));
  bytes = kolt::test::ReadFileBytes(path);
  ASSERT_GT(bytes.size() / 3 * 4, 10000000u) << "the fixture must exceed libxml2's usual limit";
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  auto image = std::make_unique<CDW_KoltObjectImage>();
  ASSERT_TRUE(image->LoadFromFile(CDW_FilePath(path.c_str()), nullptr));
  page->AddObject(image.release(), 1, nullptr);
}

// Rotation by degrees, then translation, as row-vector matrices.
inline TDW_Matrix3x3 Turn(double degrees, double dx, double dy) {
  const double a = degrees * M_PI / 180.0;
  TDW_Matrix3x3 m;
  m.m[0][0] = std::cos(a);
  m.m[0][1] = std::sin(a);
  m.m[1][0] = -std::sin(a);
  m.m[1][1] = std::cos(a);
  m.m[2][0] = dx;
  m.m[2][1] = dy;
  return m;
}

inline bool Near(double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(a)); }

inline ::testing::AssertionResult SameMatrix(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!Near(a.m[i][j], b.m[i][j]))
        return ::testing::AssertionFailure()
               << "entry " << i << "," << j << ": " << a.m[i][j] << " vs " << b.m[i][j];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SamePixels(const CDW_Image& a, const CDW_Image& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
      a.GetBitsPerPixel() != b.GetBitsPerPixel())
    return ::testing::AssertionFailure()
           << a.GetWidth() << "x" << a.GetHeight() << "x" << a.GetBitsPerPixel() << " vs " << b.GetWidth()
           << "x" << b.GetHeight() << "x" << b.GetBitsPerPixel();
  for (std::int32_t i = 0; i < a.GetByteLength(); ++i)
    if (a.GetPixels()[i] != b.GetPixels()[i])
      return ::testing::AssertionFailure()
             << "byte " << i << ": " << int(a.GetPixels()[i]) << " vs " << int(b.GetPixels()[i]);
  return ::testing::AssertionSuccess();
}

// Everything the image element carries: picture, size, resolution, kind, matrices, bounds.
inline ::testing::AssertionResult SameImage(CDW_KoltObjectImage& a, CDW_KoltObjectImage& b) {
  CDW_Image pa, pb;
  if (!a.LoadImage(pa)) return ::testing::AssertionFailure() << "first picture does not load";
  if (!b.LoadImage(pb)) return ::testing::AssertionFailure() << "second picture does not load";
  auto pixels = SamePixels(pa, pb);
  if (!pixels) return pixels;
  if (a.GetPixelWidth() != b.GetPixelWidth() || a.GetPixelHeight() != b.GetPixelHeight())
    return ::testing::AssertionFailure() << "pixel size " << a.GetPixelWidth() << "x" << a.GetPixelHeight()
                                         << " vs " << b.GetPixelWidth() << "x" << b.GetPixelHeight();
  if (a.GetHorizontalResolution() != b.GetHorizontalResolution() ||
      a.GetVerticalResolution() != b.GetVerticalResolution())
    return ::testing::AssertionFailure() << "resolution differs";
  if (a.GetImageType() != b.GetImageType()) return ::testing::AssertionFailure() << "data kind differs";
  auto matrix = SameMatrix(a.GetObjectMatrix(), b.GetObjectMatrix());
  if (!matrix) return matrix << " (object matrix)";
  matrix = SameMatrix(a.GetImageMatrix(), b.GetImageMatrix());
  if (!matrix) return matrix << " (image matrix)";
  const auto &ba = a.GetBounds(), &bb = b.GetBounds();
  if (!Near(ba.left, bb.left) || !Near(ba.top, bb.top) || !Near(ba.right, bb.right) ||
      !Near(ba.bottom, bb.bottom))
    return ::testing::AssertionFailure()
           << "bounds " << ba.left << "," << ba.top << "," << ba.right << "," << ba.bottom << " vs "
           << bb.left << "," << bb.top << "," << bb.right << "," << bb.bottom;
  return ::testing::AssertionSuccess();
}

// Each test gets its own assets folder and an empty file registry.
class ImageElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    TDW_ImageFileRegistry::Get().Clear();
  }

  // A PNG picture placed by pixels (as the importers and effects do), scaled, turned and moved.
  CDW_KoltObjectImage* MakePngImage(int w, int h, int seed) {
    CDW_Image picture;
    FillPicture(picture, w, h, seed, true);
    picture.SetResolution(150, 200);
    auto image = std::make_unique<CDW_KoltObjectImage>();
    EXPECT_TRUE(image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    image->Transform(Turn(30, 120.5, 40.25), kTransformStore);
    return image.release();
  }

  // A JPEG file placed from disk (its bytes are kept as they are).
  CDW_KoltObjectImage* MakeJpegImage(int w, int h, const std::string& name, std::string* bytes = nullptr) {
    CDW_Image picture;
    FillPicture(picture, w, h, 11, false);
    const std::string path = sources_.File(name);
    TDW_JpegWriteSettings settings;
    settings.quality = 90;
    settings.horizontalDensity = 300;
    settings.verticalDensity = 300;
    EXPECT_TRUE(WriteJpegFileFromImage(settings, picture, CDW_FilePath(path.c_str())));
    if (bytes != nullptr) *bytes = kolt::test::ReadFileBytes(path);
    auto image = std::make_unique<CDW_KoltObjectImage>();
    EXPECT_TRUE(image->LoadFromFile(CDW_FilePath(path.c_str()), nullptr));
    image->Transform(Turn(-12, 10, 300), kTransformStore);
    return image.release();
  }

  kolt::test::TempDir assets_;
  kolt::test::TempDir sources_;
};

}  // namespace imagetest
