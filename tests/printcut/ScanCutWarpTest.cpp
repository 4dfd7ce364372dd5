// Straightening a photographed mat: a picture made here is photographed through a known
// perspective (OpenCV's warp), straightened back from the corners the perspective gives, and
// compared with the original; sizes, corners and outputs that cannot work fail with their reason
// and leave no file.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "printcut/TDW_ScanCutWarp.h"
#include "tests/support/TempDir.h"

namespace {

// A mat picture of blue, green, red rows: coloured squares half an inch wide at 72 pixels per inch,
// a grid line three pixels wide between them, and a gradient across the whole picture.
cv::Mat ScanCutTestMat(int width, int height) {
  cv::Mat mat(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int cell = (x / 36) * 7 + (y / 36) * 3;
      const bool line = x % 36 < 3 || y % 36 < 3;
      cv::Vec3b& p = mat.at<cv::Vec3b>(y, x);
      p[0] = line ? 30 : static_cast<unsigned char>(60 + (cell * 37) % 180);
      p[1] = line ? 30 : static_cast<unsigned char>(40 + (cell * 53) % 200);
      p[2] = static_cast<unsigned char>(line ? 30 : 50 + x * 150 / width);
    }
  return mat;
}

// The picture as the importers give it: red, green, blue, alpha.
void ScanCutTestPicture(const cv::Mat& bgr, CDW_Image& picture) {
  ASSERT_TRUE(picture.Create(bgr.cols, bgr.rows, 32, nullptr, false));
  unsigned char* out = picture.GetPixels();
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x, out += 4) {
      const cv::Vec3b& p = bgr.at<cv::Vec3b>(y, x);
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      out[3] = 255;
    }
}

CDW_PointD ScanCutMapped(const cv::Matx33d& h, double x, double y) {
  const cv::Vec3d p = h * cv::Vec3d(x, y, 1);
  return {p[0] / p[2], p[1] / p[2]};
}

struct ScanCutWarpTest : ::testing::Test {
  void SetUp() override {
    warp = TDW_ScanCutWarp();
    warp.outputPath = std::make_unique<CDW_FilePath>(dir.File("scancut.jpg").c_str());
    // A plain square mat seen straight on.
    warp.topLeft = {10, 10};
    warp.topRight = {110, 10};
    warp.bottomLeft = {10, 110};
    warp.bottomRight = {110, 110};
    ScanCutTestPicture(ScanCutTestMat(120, 120), picture);
  }
  bool OutputExists() const { return warp.outputPath->Exists(); }

  kolt::test::TempDir dir;
  TDW_ScanCutWarp warp;
  CDW_Image picture;
};

TEST_F(ScanCutWarpTest, PhotographedMatStraightensBackToTheOriginal) {
  // A 4 x 3 inch mat at 72 pixels per inch, photographed from an angle: tilted, turned a little
  // and seen in perspective.
  const cv::Mat original = ScanCutTestMat(288, 216);
  const cv::Matx33d perspective(0.92, 0.14, 40, -0.06, 1.04, 34, 0.0004, 0.0003, 1);
  cv::Mat photo;
  cv::warpPerspective(original, photo, cv::Mat(perspective), cv::Size(420, 360), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(90, 120, 100));
  ScanCutTestPicture(photo, picture);
  warp.topLeft = ScanCutMapped(perspective, 0, 0);
  warp.topRight = ScanCutMapped(perspective, 288, 0);
  warp.bottomRight = ScanCutMapped(perspective, 288, 216);
  warp.bottomLeft = ScanCutMapped(perspective, 0, 216);
  warp.widthInches = 4;
  warp.heightInches = 3;

  TDW_ScanCutError error = TDW_ScanCutError::kWriteFailed;
  ASSERT_TRUE(RectifyScannedImage(picture, warp, &error));
  EXPECT_EQ(error, TDW_ScanCutError::kNone);
  const cv::Mat straight = cv::imread(warp.outputPath->GetPosixText(), cv::IMREAD_COLOR);
  ASSERT_EQ(straight.cols, 288);
  ASSERT_EQ(straight.rows, 216);

  // Inside each square, away from the grid lines whose sharp edges two resamplings soften, the
  // picture is the original up to the JPEG coding.
  double total[3] = {0, 0, 0};
  int count = 0, worst = 0;
  for (int y = 0; y < 216; ++y)
    for (int x = 0; x < 288; ++x) {
      if (x % 36 < 6 || x % 36 > 32 || y % 36 < 6 || y % 36 > 32) continue;
      const cv::Vec3b got = straight.at<cv::Vec3b>(y, x), want = original.at<cv::Vec3b>(y, x);
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(got[c]) - int(want[c]));
        total[c] += d;
        worst = std::max(worst, d);
      }
      ++count;
    }
  ASSERT_GT(count, 0);
  for (int c = 0; c < 3; ++c) EXPECT_LT(total[c] / count, 2.0) << "channel " << c;
  EXPECT_LE(worst, 16);
  // The grid lines stay where they were: a shift of a pixel or two would move them off.
  for (int k = 1; k < 8; ++k) {
    const cv::Vec3b down = straight.at<cv::Vec3b>(18 + 36 * (k % 6), 36 * k + 1);
    const cv::Vec3b across = straight.at<cv::Vec3b>(36 * (k % 6) + 1, 18 + 36 * k);
    for (int c = 0; c < 3; ++c) {
      EXPECT_LT(down[c], 90) << "vertical line " << k;
      EXPECT_LT(across[c], 90) << "horizontal line " << k;
    }
  }
}

TEST_F(ScanCutWarpTest, OutputSizeIsTheMatAtTheResolution) {
  struct Case {
    double width, height, resolution;
    int columns, rows;
  };
  const Case cases[] = {{12, 12, 72, 864, 864}, {12, 24, 72, 864, 1728}, {8.5, 11, 72, 612, 792},
                        {1, 72, 72, 72, 5184},   {2.5, 1.01, 10, 25, 10}};
  // Corners on the picture's corners: a plain resampling of the whole picture.
  warp.topLeft = {0, 0};
  warp.topRight = {120, 0};
  warp.bottomLeft = {0, 120};
  warp.bottomRight = {120, 120};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in at " << c.resolution);
    warp.widthInches = c.width;
    warp.heightInches = c.height;
    warp.resolution = c.resolution;
    ASSERT_TRUE(RectifyScannedImage(picture, warp));
    const cv::Mat straight = cv::imread(warp.outputPath->GetPosixText(), cv::IMREAD_COLOR);
    EXPECT_EQ(straight.cols, c.columns);
    EXPECT_EQ(straight.rows, c.rows);
  }
}

TEST_F(ScanCutWarpTest, UnusableRecordsFailWithTheirReasonAndWriteNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<void(TDW_ScanCutWarp&)> change;
    TDW_ScanCutError error;
  };
  const Case cases[] = {
      {"mat narrower than an inch", [](TDW_ScanCutWarp& w) { w.widthInches = 0.99; },
       TDW_ScanCutError::kMatSizeOutOfRange},
      {"mat taller than 72 inches", [](TDW_ScanCutWarp& w) { w.heightInches = 72.01; },
       TDW_ScanCutError::kMatSizeOutOfRange},
      {"mat of no size", [](TDW_ScanCutWarp& w) { w.widthInches = 0; }, TDW_ScanCutError::kMatSizeOutOfRange},
      {"negative mat", [](TDW_ScanCutWarp& w) { w.heightInches = -12; }, TDW_ScanCutError::kMatSizeOutOfRange},
      {"mat size not a number", [nan](TDW_ScanCutWarp& w) { w.widthInches = nan; },
       TDW_ScanCutError::kMatSizeOutOfRange},
      {"no resolution", [](TDW_ScanCutWarp& w) { w.resolution = 0; }, TDW_ScanCutError::kBadResolution},
      {"resolution beyond the image limits", [](TDW_ScanCutWarp& w) { w.resolution = 1e6; },
       TDW_ScanCutError::kBadResolution},
      {"resolution below a pixel", [](TDW_ScanCutWarp& w) { w.resolution = 0.5; }, TDW_ScanCutError::kBadResolution},
      {"all corners on one point", [](TDW_ScanCutWarp& w) { w.topRight = w.bottomLeft = w.bottomRight = w.topLeft; },
       TDW_ScanCutError::kDegenerateCorners},
      {"three corners on a line", [](TDW_ScanCutWarp& w) { w.topRight = {60, 60}; },
       TDW_ScanCutError::kDegenerateCorners},
      {"crossed corners", [](TDW_ScanCutWarp& w) { std::swap(w.topRight, w.bottomRight); },
       TDW_ScanCutError::kDegenerateCorners},
      {"dented outline", [](TDW_ScanCutWarp& w) { w.bottomRight = {40, 40}; }, TDW_ScanCutError::kDegenerateCorners},
      {"corner not a number", [nan](TDW_ScanCutWarp& w) { w.topLeft.x = nan; }, TDW_ScanCutError::kDegenerateCorners},
      {"corner at infinity", [inf](TDW_ScanCutWarp& w) { w.bottomLeft.y = inf; },
       TDW_ScanCutError::kDegenerateCorners},
      {"corner far beyond any picture", [](TDW_ScanCutWarp& w) { w.bottomRight = {1e12, 1e12}; },
       TDW_ScanCutError::kDegenerateCorners},
      {"no output path", [](TDW_ScanCutWarp& w) { w.outputPath.reset(); }, TDW_ScanCutError::kNoOutputPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.change(warp);
    TDW_ScanCutError error = TDW_ScanCutError::kNone;
    EXPECT_FALSE(RectifyScannedImage(picture, warp, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(CDW_FilePath(dir.File("scancut.jpg").c_str()).Exists());
  }
}

TEST_F(ScanCutWarpTest, MirroredCornersStraightenMirrored) {
  std::swap(warp.topLeft, warp.topRight);
  std::swap(warp.bottomLeft, warp.bottomRight);
  warp.widthInches = warp.heightInches = 2;
  EXPECT_EQ(CheckScanCutWarp(warp), TDW_ScanCutError::kNone);
  ASSERT_TRUE(RectifyScannedImage(picture, warp));
}

TEST_F(ScanCutWarpTest, PicturesThatCannotBeReadFail) {
  struct Case {
    const char* name;
    int width, height, depth;
  };
  const Case cases[] = {{"no pixels", 0, 0, 0}, {"grey picture", 120, 120, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_Image empty;
    if (c.depth != 0) {
      ASSERT_TRUE(empty.Create(c.width, c.height, c.depth, nullptr, false));
    }
    TDW_ScanCutError error = TDW_ScanCutError::kNone;
    EXPECT_FALSE(RectifyScannedImage(empty, warp, &error));
    EXPECT_EQ(error, TDW_ScanCutError::kNoPicture);
    EXPECT_FALSE(OutputExists());
  }
}

TEST_F(ScanCutWarpTest, WritesThatFailLeaveNoFile) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A folder that is not there; an extension other than JPEG.
  const Case cases[] = {{"missing folder", "missing/scancut.jpg"}, {"unknown format", "scancut.nothing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warp.outputPath = std::make_unique<CDW_FilePath>(dir.File(c.file).c_str());
    TDW_ScanCutError error = TDW_ScanCutError::kNone;
    EXPECT_FALSE(RectifyScannedImage(picture, warp, &error));
    EXPECT_EQ(error, TDW_ScanCutError::kWriteFailed);
    EXPECT_FALSE(OutputExists());
  }
}

TEST_F(ScanCutWarpTest, TheJpegDecodesAsOpenCVsOwnWriterWouldWriteIt) {
  // The same warp written by OpenCV's image writer at its default quality is the reference.
  const cv::Mat photo = ScanCutTestMat(120, 120);
  warp.widthInches = 2;
  warp.heightInches = 1.5;
  ASSERT_TRUE(RectifyScannedImage(picture, warp));
  const std::vector<cv::Point2f> from = {{10, 10}, {110, 10}, {110, 110}, {10, 110}};
  const std::vector<cv::Point2f> to = {{0, 0}, {144, 0}, {144, 108}, {0, 108}};
  cv::Mat warped;
  cv::warpPerspective(photo, warped, cv::getPerspectiveTransform(from, to), cv::Size(144, 108), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(0));
  const std::string reference = dir.File("reference.jpg");
  ASSERT_TRUE(cv::imwrite(reference, warped));

  const cv::Mat ours = cv::imread(warp.outputPath->GetPosixText(), cv::IMREAD_COLOR);
  const cv::Mat theirs = cv::imread(reference, cv::IMREAD_COLOR);
  ASSERT_EQ(ours.size(), theirs.size());
  ASSERT_EQ(ours.type(), theirs.type());
  // Colours in their order (a swap of red and blue shows at once) and no more than coding noise.
  cv::Mat difference;
  cv::absdiff(ours, theirs, difference);
  double worst = 0;
  cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
  EXPECT_LE(worst, 6.0);
  EXPECT_LE(cv::mean(difference)[0] + cv::mean(difference)[1] + cv::mean(difference)[2], 1.5);
}

TEST_F(ScanCutWarpTest, TheFileHoldsOpenCVsWarpToTheByte) {
  // Corners that reach past the picture, so the black fill shows along two edges; the reference is
  // OpenCV's own warp of the same picture, written by the same JPEG writer at the same quality.
  const cv::Mat photo = ScanCutTestMat(120, 120);
  warp.topLeft = {-6.5, 4.25};
  warp.topRight = {113.75, 12.5};
  warp.bottomRight = {104.25, 126.5};
  warp.bottomLeft = {8.5, 109.75};
  warp.widthInches = 2;
  warp.heightInches = 1.75;
  ASSERT_TRUE(RectifyScannedImage(picture, warp));
  const std::vector<cv::Point2f> from = {{-6.5f, 4.25f}, {113.75f, 12.5f}, {104.25f, 126.5f}, {8.5f, 109.75f}};
  const std::vector<cv::Point2f> to = {{0, 0}, {144, 0}, {144, 126}, {0, 126}};
  cv::Mat warped = cv::Mat::zeros(126, 144, CV_8UC3);
  cv::warpPerspective(photo, warped, cv::getPerspectiveTransform(from, to), cv::Size(144, 126), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(0));
  cv::Mat rgb;
  cv::cvtColor(warped, rgb, cv::COLOR_BGR2RGB);
  TDW_JpegWriteSettings settings;
  settings.quality = 95;
  const CDW_FilePath reference(dir.File("reference.jpg").c_str());
  ASSERT_TRUE(WriteJpegFile(settings, 144, 126, 24, rgb.ptr<unsigned char>(0), reference));
  const std::string ours = kolt::test::ReadFileBytes(warp.outputPath->GetPosixText());
  ASSERT_FALSE(ours.empty());
  EXPECT_TRUE(ours == kolt::test::ReadFileBytes(reference.GetPosixText()));
}

TEST_F(ScanCutWarpTest, ASecondRunReplacesTheEarlierResult) {
  ASSERT_TRUE(RectifyScannedImage(picture, warp));
  warp.widthInches = 3;
  ASSERT_TRUE(RectifyScannedImage(picture, warp));
  const cv::Mat straight = cv::imread(warp.outputPath->GetPosixText(), cv::IMREAD_COLOR);
  EXPECT_EQ(straight.cols, 216);
  EXPECT_EQ(straight.rows, 72);
}

}  // namespace
