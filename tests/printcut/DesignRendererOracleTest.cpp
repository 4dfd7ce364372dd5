// The design renderer against outside judges: its PNG, TIFF and JPEG files as pngcheck, tiffinfo
// and djpeg read them, and its drop shadow against OpenCV's Gaussian blur of the same sharp shadow.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "printcut/TDW_DesignRenderer.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/printcut/DesignRendererTestSupport.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/support/TempDir.h"

namespace {

class DesignRendererOracleTest : public kolt::test::DesignRendererFixture {
 protected:
  DesignRendererOracleTest() : DesignRendererFixture(6000) {}

  // The rendered surface as four float channels (blue, green, red, alpha; premultiplied).
  cv::Mat Surface() {
    CDW_DrawContext& context = renderer.GetContext();
    context.Flush();
    bool flipped = false;
    const cv::Mat pixels(context.GetHeight(), context.GetWidth(), CV_8UC4, context.GetPixels(flipped),
                         static_cast<std::size_t>(context.GetStride()));
    cv::Mat out;
    pixels.convertTo(out, CV_32FC4);
    return out;
  }
};

TEST_F(DesignRendererOracleTest, ShadowFollowsTheGaussianBlurOfTheSharpShadow) {
  struct Case {
    const char* name;
    double opacity;
    std::uint32_t colour;
  };
  const Case cases[] = {{"opaque black", 1.0, 0x00000000u}, {"half blue", 0.5, 0x00FF0000u},
                        {"faint green", 0.2, 0x0000FF00u}};
  // The design at 0.5 .. 1.5 inches, its shadow two inches to the right and a quarter inch down,
  // far enough away that neither blur reaches the other.
  Add({0.5, 0.5, 1.5, 1.5}, 0x000000FFu);
  options.transparentBackground = true;
  options.shadow = true;
  options.shadowOffsetX = 2;
  options.shadowOffsetY = 0.25;
  const cv::Rect around(200, 30, 180, 180);  // the shadow at 240 .. 336 x 72 .. 168, and its spread
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.shadowOpacity = c.opacity;
    options.shadowColor = c.colour;
    options.shadowBlur = 0;
    ASSERT_TRUE(Render());
    cv::Mat expected;
    cv::GaussianBlur(Surface()(around), expected, cv::Size(0, 0), 5.0, 5.0, cv::BORDER_REPLICATE);
    options.shadowBlur = 5;
    ASSERT_TRUE(Render());
    EXPECT_EQ(renderer.blurBoxes, (std::array<int, 3>{9, 9, 11}));
    const cv::Mat blurred = Surface()(around);

    cv::Mat difference;
    cv::absdiff(blurred, expected, difference);
    double worst = 0;
    cv::Point where;
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst, nullptr, &where);
    // Three boxes each way stand in for the bell curve: within 2.5 % of the shadow's alpha along
    // every edge alike, plus the six truncated means.
    EXPECT_LE(worst, 0.025 * 255 * c.opacity + 3) << "at column " << where.x / 4 << ", row " << where.y;
    const cv::Scalar mean = cv::mean(difference);
    for (int channel = 0; channel < 4; ++channel) EXPECT_LT(mean[channel], 1.0) << "channel " << channel;
  }
}

TEST_F(DesignRendererOracleTest, RasterFilesPassTheOutsideReaders) {
  for (const char* tool : {"pngcheck", "tiffinfo", "djpeg"})
    ASSERT_TRUE(kolt::test::OracleToolExists(tool)) << tool << " is installed by the dependency script";
  Add({1, 1, 2, 2}, 0x000000FFu);  // red
  options.horizontalResolution = options.verticalResolution = 150;
  options.cropToDesign = true;
  options.marginX = options.marginY = 0.5;
  options.shadow = true;
  kolt::test::TempDir dir;
  ASSERT_TRUE(renderer.Setup(&document, &page, options));
  // 2 inches of design and margins, the shadow's offset, the blur and two pixels.
  const int width = int(int(300 + 150 * 0.5) + 5 + 2), height = int(int(300 + 150 * 0.1) + 5 + 2);

  const std::string png = dir.File("design.png");
  ASSERT_TRUE(renderer.RenderToPng(png.c_str()));
  const std::string pngReport = kolt::test::OracleRun("pngcheck -v '" + png + "'");
  EXPECT_NE(pngReport.find("No errors detected"), std::string::npos) << pngReport;
  EXPECT_NE(pngReport.find(std::to_string(width) + " x " + std::to_string(height)), std::string::npos) << pngReport;

  const std::string tiff = dir.File("design.tif");
  ASSERT_TRUE(renderer.ExportTiff(tiff.c_str()));
  const std::string tiffReport = kolt::test::OracleRun("tiffinfo '" + tiff + "'");
  EXPECT_NE(tiffReport.find("Image Width: " + std::to_string(width) + " Image Length: " + std::to_string(height)),
            std::string::npos)
      << tiffReport;
  EXPECT_NE(tiffReport.find("Resolution: 150, 150 pixels/inch"), std::string::npos) << tiffReport;

  const std::string jpeg = dir.File("design.jpg");
  ASSERT_TRUE(renderer.ExportJpeg(jpeg.c_str()));
  kolt::test::OraclePicture decoded;
  ASSERT_TRUE(kolt::test::OracleParsePnm(kolt::test::OracleRun("djpeg -pnm '" + jpeg + "'"), decoded));
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
  // The middle of the design is red, the margin's corner white.
  const auto at = [&decoded](int x, int y) { return &decoded.rgb[(std::size_t(y) * decoded.width + x) * 3]; };
  const unsigned char* middle = at(150, 150);
  EXPECT_GT(middle[0], 220);
  EXPECT_LT(middle[1], 40);
  EXPECT_LT(middle[2], 40);
  const unsigned char* corner = at(3, 3);
  for (int c = 0; c < 3; ++c) EXPECT_GT(corner[c], 235);
}

}  // namespace
