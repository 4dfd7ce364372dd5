// The engrave preview's build: raster boxes merged, the machine frame with its mirror, the
// inversion of the raster region (with the border), and the dither chosen from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltControlEngravePreview.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "raster/filters/CDW_ImageFilterGrayscale.h"
#include "windowing/QtApplication.h"

namespace {

// Derives from the preview only to set data_, so a test can build from objects it made itself. The
// pointer is stored as it is, so the data must outlive the preview.
class EngravePreviewUnderTest : public CDW_KoltControlCutEngravePreview {
 public:
  using CDW_KoltControlCutEngravePreview::CDW_KoltControlCutEngravePreview;
  void UseData(CDW_KoltControlCutPreviewData* data) { data_ = data; }
};

// A test adds its squares through AddFilled, sets the fields of settings, calls
// BuildEngravePreview and reads the result back. Coordinates are design units, 96 to the inch, and
// Dot reads the image at the same numbers.
class EngraveRunPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    document.SetMatSizeThousandths(12000, 12000);
    document.orientation = 1;
    preview = std::make_unique<EngravePreviewUnderTest>(&document);
    preview->UseData(&data);
    preview->SetupDesignSurface(12, 12);
  }
  // A filled square (engraved as raster) of the given corners, design units.
  void AddFilled(double x0, double y0, double x1, double y1, std::uint32_t colour = 0) {
    // The shape is kept alive by objects, because data gets only the raw pointer. Moving the
    // unique_ptr into the vector does not move the shape, so that pointer stays good.
    auto object = std::make_unique<CDW_KoltObjectShape>();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(x0, y0);
    contour->LineTo(x1, y0);
    contour->LineTo(x1, y1);
    contour->LineTo(x0, y1);
    contour->LineTo(x0, y0);
    contour->closed = 1;
    object->GetPathList()->AppendPath(contour);
    object->SetStrokeType(kStrokeNone);
    object->SetFillType(kFillColor);
    object->SetFillColor(colour);
    object->UpdateBoundsFromPaths();
    data.AddObject(object.get());
    objects.push_back(std::move(object));
  }
  // Steps down by the row stride, which may be wider than the image, at one byte per dot: 0 is
  // black, 255 white. x and y must lie inside the image, as nothing is checked.
  std::uint8_t Dot(int x, int y) const {
    const CDW_Image* dots = preview->GetDotImage();
    return dots->GetPixels()[static_cast<std::size_t>(y) * dots->GetRowBytes() + x];
  }

  TDW_KoltDocument document;
  CDW_KoltControlCutEngravePreviewData data;
  CDW_KoltEngravePreset settings{"preview", nullptr};
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;
  // Declared last so that it is destroyed first, while the document and data it points to still
  // exist.
  std::unique_ptr<EngravePreviewUnderTest> preview;
};

TEST(EngraveRunPreviewBoxes, OverlappingAndTouchingBoxesMergeInOnePass) {
  struct BoxCase {
    const char* name;
    std::vector<TDW_ObjectRect> boxes, merged;
  };
  // Edges that meet at x = 10 count as touching and merge, a gap from 10 to 11 does not, and a
  // merged box is the rectangle around both. In the last row 9..21 reaches into 0..10 and 20..30,
  // which do not meet each other, so all three must end as 0..30.
  const BoxCase cases[] = {
      {"touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"apart", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}, {40, 40, 50, 50}}, {{0, 0, 15, 15}, {40, 40, 50, 50}}},
      {"joined by a later box", {{0, 0, 10, 10}, {20, 0, 30, 10}, {9, 0, 21, 5}}, {{0, 0, 30, 10}}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TDW_ObjectRect> boxes = c.boxes;
    CDW_KoltControlCutEngravePreview::MergeBoxes(boxes);
    ASSERT_EQ(boxes.size(), c.merged.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].left, c.merged[i].left);
      EXPECT_EQ(boxes[i].top, c.merged[i].top);
      EXPECT_EQ(boxes[i].right, c.merged[i].right);
      EXPECT_EQ(boxes[i].bottom, c.merged[i].bottom);
    }
  }
}

TEST_F(EngraveRunPreview, AnEmptyDesignGivesAWhiteSurfaceWithNothingInverted) {
  // With no raster box there is no region to flip, so the surface must stay 255 although inversion
  // is on.
  settings.INVERT = true;
  preview->BuildEngravePreview(&settings, false);
  ASSERT_NE(preview->GetDotImage(), nullptr);
  EXPECT_TRUE(preview->GetRasterBoxes().empty());
  const CDW_Image* dots = preview->GetDotImage();
  EXPECT_TRUE(std::all_of(dots->GetPixels(), dots->GetPixels() + dots->GetWidth() * dots->GetHeight(),
                          [](unsigned char v) { return v == 255; }));
}

TEST_F(EngraveRunPreview, InvertingFlipsTheRectangleSpanningBothImagesGapIncluded) {
  AddFilled(96, 96, 192, 192);
  AddFilled(576, 96, 672, 192);
  settings.INVERT = true;
  preview->BuildEngravePreview(&settings, false);
  // The squares stay two boxes, 96..192 and 576..672, yet the inverted region is the one rectangle
  // from 96 to 672. x = 380 lies between them, and y = 300 lies below both.
  ASSERT_EQ(preview->GetRasterBoxes().size(), 2u);
  const TDW_ObjectRect& inverted = preview->GetInvertedBox();
  EXPECT_NEAR(inverted.left, 96, 1);
  EXPECT_NEAR(inverted.right, 672, 1);
  EXPECT_EQ(Dot(380, 140), 0) << "the white gap between the images is inverted";
  EXPECT_EQ(Dot(140, 140), 255) << "the black image becomes white";
  EXPECT_EQ(Dot(380, 300), 255) << "outside the region nothing changes";
}

TEST_F(EngraveRunPreview, TheBorderGrowsTheRegionButNotPastTheImage) {
  AddFilled(0, 0, 96, 96);
  settings.INVERT = true;
  settings.BORDER_CHECK = true;
  // Margins are in inches: 0.3937 * 96 is about 37.8 units. The square starts at 0, so left and
  // top would become -37.8 and are held at 0, while right and bottom reach 133.8.
  settings.BORDER_HORIZONTAL_MARGIN = 0.3937;
  settings.BORDER_VERTICAL_MARGIN = 0.3937;
  preview->BuildEngravePreview(&settings, false);
  const TDW_ObjectRect& inverted = preview->GetInvertedBox();
  EXPECT_EQ(inverted.left, 0);
  EXPECT_EQ(inverted.top, 0);
  EXPECT_NEAR(inverted.right, 96 + 37.8, 0.1);
  EXPECT_NEAR(inverted.bottom, 96 + 37.8, 0.1);
}

TEST_F(EngraveRunPreview, AMirroredDesignOnAVerticalMatStaysInPlace) {
  AddFilled(0, 96, 96, 192);
  AddFilled(200, 96, 240, 150);
  settings.MIRROR = true;
  preview->BuildEngravePreview(&settings, false);
  double left = 1e9, right = -1e9;
  for (const TDW_ObjectRect& box : preview->GetRasterBoxes()) {
    left = std::min(left, box.left);
    right = std::max(right, box.right);
  }
  // x becomes 240 - x, so the design still spans 0..240: the large square moves from 0..96 to
  // 144..240 and the small one from 200..240 to 0..40.
  EXPECT_NEAR(left, 0, 0.5);
  EXPECT_NEAR(right, 240, 0.5);
  // Mirrored: the larger square now lies at the right end of the design, the small one (96..150
  // high) at the left.
  EXPECT_EQ(Dot(220, 170), 0);
  EXPECT_EQ(Dot(20, 110), 0);
  // y = 170 is below the small square, and x = 120 falls in the gap 40..144.
  EXPECT_EQ(Dot(20, 170), 255);
  EXPECT_EQ(Dot(120, 140), 255);
}

TEST_F(EngraveRunPreview, ErrorDiffusionTypeTwoIsJarvis) {
  // Mid grey is needed: pure black or white leaves no error to spread, so the methods could not be
  // told apart.
  AddFilled(96, 96, 288, 288, 0x00808080);
  settings.HALFTONE = 1;
  settings.ERR_DIFFU_TYPE = 2;
  preview->BuildEngravePreview(&settings, false);
  const CDW_Image* raster = preview->GetRasterImage();
  ASSERT_NE(raster, nullptr);
  // Dithers the preview's own raster image again with a given method, at two levels and the same
  // matrix size, to get a picture to compare with.
  auto dither = [&](int method) {
    CDW_ImageFilterGrayscale grey;
    grey.SetLevelCount(2);
    grey.SetMatrixSize(settings.DITHER_MX);
    grey.SetDitherMethod(method);
    auto out = std::make_unique<CDW_Image>();
    EXPECT_TRUE(out->Create(raster->GetWidth(), raster->GetHeight(), 8, nullptr, false));
    EXPECT_TRUE(grey.Convert(*raster, *out));
    return std::vector<unsigned char>(out->GetPixels(), out->GetPixels() + raster->GetWidth() * raster->GetHeight());
  };
  const CDW_Image* dots = preview->GetDotImage();
  const std::vector<unsigned char> shown(dots->GetPixels(), dots->GetPixels() + dots->GetWidth() * dots->GetHeight());
  // Type 2 in the settings must come out as filter method 3. The comparison with method 4 shows
  // that the picture does depend on the method.
  EXPECT_TRUE(shown == dither(3)) << "Jarvis";
  EXPECT_FALSE(shown == dither(4)) << "not Stucki";
}

}  // namespace
