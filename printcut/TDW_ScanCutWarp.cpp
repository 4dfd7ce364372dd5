#include "printcut/TDW_ScanCutWarp.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc/imgproc_c.h>

#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/ImageLimits.h"
#include "platform/LateLibrary.h"

namespace {

// OpenCV (its core with LAPACK, BLAS, Fortran and TBB behind it: seven libraries, 3 MB resident
// and a sixth of the loader's symbol lookups) is loaded by the first straightening instead of at
// every start. Null when it cannot be loaded.
struct OpenCvCalls {
  decltype(&cvGetPerspectiveTransform) getPerspectiveTransform = nullptr;
  decltype(&cvCheckArr) checkArr = nullptr;
  decltype(&cvWarpPerspective) warpPerspective = nullptr;
  decltype(&cvCvtColor) cvtColor = nullptr;
};

const OpenCvCalls* OpenCv() {
  static const OpenCvCalls* calls = []() -> const OpenCvCalls* {
    static OpenCvCalls loaded;
    // The core's calls come through the image processing library, which needs it.
    const bool all = LoadLateLibrary(KOLT_OPENCV_IMGPROC_LIBRARY,
                                     LateCall{"cvGetPerspectiveTransform", loaded.getPerspectiveTransform},
                                     LateCall{"cvCheckArr", loaded.checkArr},
                                     LateCall{"cvWarpPerspective", loaded.warpPerspective},
                                     LateCall{"cvCvtColor", loaded.cvtColor});
    return all ? &loaded : nullptr;
  }();
  return calls;
}

// Blue, green, red rows of three bytes, as OpenCV reads and writes them.
struct ScanCutPixels3 {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
  void Create(int w, int h) {
    width = w;
    height = h;
    bytes.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
  }
  unsigned char* Row(int y) { return bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }
  CvMat Header() { return cvMat(height, width, CV_8UC3, bytes.data()); }
};

// Float coordinates beyond this lose whole pixels; no picture the limits allow comes near it.
constexpr double kScanCutLargestCoordinate = 1e6;
// The smallest turn between two edges, in square pixels: below it three corners are as good as
// on one line.
constexpr double kScanCutSmallestTurn = 1.0;
// The quality the straightened picture has always been written at.
constexpr int kScanCutJpegQuality = 95;

bool ScanCutIsFinitePoint(const CDW_PointD& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kScanCutLargestCoordinate &&
         std::fabs(p.y) <= kScanCutLargestCoordinate;
}

bool ScanCutIsMatSize(double inches) {
  return std::isfinite(inches) && inches >= kScanCutMinMatInches && inches <= kScanCutMaxMatInches;
}

int ScanCutPixels(double inches, double resolution) {
  const double pixels = inches * resolution;
  if (!std::isfinite(pixels) || pixels < 0 || pixels > static_cast<double>(kMaxImageDimension) + 1) return 0;
  return static_cast<int>(pixels);
}

// The picture as OpenCV's blue, green, red rows; premultiplied colour is made straight first.
bool ScanCutPictureToMat(const CDW_Image& picture, ScanCutPixels3& out) {
  const int width = picture.GetWidth(), height = picture.GetHeight(), depth = picture.GetBitsPerPixel();
  const unsigned char* pixels = picture.GetPixels();
  if (pixels == nullptr || width <= 0 || height <= 0 || (depth != 24 && depth != 32)) return false;
  const int step = depth / 8;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.GetRowBytes());
  const bool premultiplied = picture.IsPremultiplied();
  out.Create(width, height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = pixels + rowBytes * static_cast<std::size_t>(y);
    unsigned char* row = out.Row(y);
    for (int x = 0; x < width; ++x, in += step, row += 3) {
      const int alpha = step == 4 ? in[3] : 255;
      for (int c = 0; c < 3; ++c) {
        int value = in[2 - c];
        if (premultiplied && alpha > 0 && alpha < 255) value = std::min(255, value * 255 / alpha);
        row[c] = static_cast<unsigned char>(value);
      }
    }
  }
  return true;
}

// The picture is only ever written as JPEG; any other extension names a format that is not written.
bool IsJpegPath(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == "jpg" || extension == "jpeg" || extension == "jpe";
}

TDW_ScanCutError ScanCutFail(TDW_ScanCutError reason, TDW_ScanCutError* error) {
  if (error != nullptr) *error = reason;
  return reason;
}

}  // namespace

int TDW_ScanCutWarp::OutputWidth() const { return ScanCutPixels(widthInches, resolution); }
int TDW_ScanCutWarp::OutputHeight() const { return ScanCutPixels(heightInches, resolution); }

bool IsUsableScanCutOutline(const CDW_PointD& topLeft, const CDW_PointD& topRight, const CDW_PointD& bottomRight,
                            const CDW_PointD& bottomLeft) {
  const CDW_PointD outline[4] = {topLeft, topRight, bottomRight, bottomLeft};
  for (const CDW_PointD& p : outline)
    if (!ScanCutIsFinitePoint(p)) return false;
  // Convex without a fold: every turn goes the same way and none is straight.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const CDW_PointD a = outline[(i + 1) % 4] - outline[i];
    const CDW_PointD b = outline[(i + 2) % 4] - outline[(i + 1) % 4];
    const double turn = a.x * b.y - a.y * b.x;
    if (std::fabs(turn) < kScanCutSmallestTurn) return false;
    const int turnSign = turn > 0 ? 1 : -1;
    if (sign != 0 && turnSign != sign) return false;
    sign = turnSign;
  }
  // Four corners that all turn the same way cannot cross: that needs five or more.
  return true;
}

TDW_ScanCutError CheckScanCutWarp(const TDW_ScanCutWarp& warp) {
  if (!ScanCutIsMatSize(warp.widthInches) || !ScanCutIsMatSize(warp.heightInches))
    return TDW_ScanCutError::kMatSizeOutOfRange;
  if (!std::isfinite(warp.resolution) || warp.resolution <= 0) return TDW_ScanCutError::kBadResolution;
  const int width = warp.OutputWidth(), height = warp.OutputHeight();
  if (width < 1 || height < 1 || !IsImageSizeAllowed(width, height, 24)) return TDW_ScanCutError::kBadResolution;
  if (!IsUsableScanCutOutline(warp.topLeft, warp.topRight, warp.bottomRight, warp.bottomLeft))
    return TDW_ScanCutError::kDegenerateCorners;
  return TDW_ScanCutError::kNone;
}

bool RectifyScannedImage(const CDW_Image& picture, const TDW_ScanCutWarp& warp, TDW_ScanCutError* error) {
  if (error != nullptr) *error = TDW_ScanCutError::kNone;
  if (warp.outputPath == nullptr || warp.outputPath->GetPosixText().empty()) {
    ScanCutFail(TDW_ScanCutError::kNoOutputPath, error);
    return false;
  }
  const TDW_ScanCutError check = CheckScanCutWarp(warp);
  if (check != TDW_ScanCutError::kNone) {
    ScanCutFail(check, error);
    return false;
  }
  bool writing = false;
  // OpenCV reports its failures as exceptions; none may leave this library.
  try {
    ScanCutPixels3 source;
    if (!ScanCutPictureToMat(picture, source)) {
      ScanCutFail(TDW_ScanCutError::kNoPicture, error);
      return false;
    }
    const OpenCvCalls* opencv = OpenCv();
    if (opencv == nullptr) {
      ScanCutFail(TDW_ScanCutError::kWarpFailed, error);
      return false;
    }
    const CvPoint2D32f from[4] = {
        {static_cast<float>(warp.topLeft.x), static_cast<float>(warp.topLeft.y)},
        {static_cast<float>(warp.topRight.x), static_cast<float>(warp.topRight.y)},
        {static_cast<float>(warp.bottomRight.x), static_cast<float>(warp.bottomRight.y)},
        {static_cast<float>(warp.bottomLeft.x), static_cast<float>(warp.bottomLeft.y)}};
    const int w = warp.OutputWidth(), h = warp.OutputHeight();
    ScanCutPixels3 output;
    output.Create(w, h);
    const CvPoint2D32f to[4] = {{0.0f, 0.0f},
                                {static_cast<float>(w), 0.0f},
                                {static_cast<float>(w), static_cast<float>(h)},
                                {0.0f, static_cast<float>(h)}};
    double transform[9] = {};
    CvMat m = cvMat(3, 3, CV_64FC1, transform);
    opencv->getPerspectiveTransform(from, to, &m);
    if (opencv->checkArr(&m, CV_CHECK_QUIET, 0, 0) == 0) {
      ScanCutFail(TDW_ScanCutError::kWarpFailed, error);
      return false;
    }
    CvMat sourceHeader = source.Header(), outputHeader = output.Header();
    // Bilinear, the outside filled with black.
    constexpr int kBilinearFilled = int(CV_INTER_LINEAR) | int(CV_WARP_FILL_OUTLIERS);
    opencv->warpPerspective(&sourceHeader, &outputHeader, &m, kBilinearFilled, cvScalarAll(0));
    // An earlier result must not stand in for this one when the write fails.
    if (warp.outputPath->Exists()) warp.outputPath->DeleteFile(false);
    writing = true;
    // The program's own JPEG writer: OpenCV's image codecs would load some hundred libraries at start-up.
    ScanCutPixels3 rgb;
    rgb.Create(w, h);
    CvMat rgbHeader = rgb.Header();
    opencv->cvtColor(&outputHeader, &rgbHeader, CV_BGR2RGB);
    TDW_JpegWriteSettings settings;
    settings.quality = kScanCutJpegQuality;
    if (!IsJpegPath(warp.outputPath->GetPosixText()) ||
        !WriteJpegFile(settings, w, h, 24, rgb.bytes.data(), *warp.outputPath)) {
      warp.outputPath->DeleteFile(false);
      ScanCutFail(TDW_ScanCutError::kWriteFailed, error);
      return false;
    }
  } catch (const std::exception&) {
    // A half-written file must not pass for a straightened picture.
    if (writing) warp.outputPath->DeleteFile(false);
    ScanCutFail(writing ? TDW_ScanCutError::kWriteFailed : TDW_ScanCutError::kWarpFailed, error);
    return false;
  }
  return true;
}
