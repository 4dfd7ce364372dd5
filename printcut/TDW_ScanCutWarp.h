// Straightening a scanned or photographed mat picture: the four mat corners the user placed in the
// picture are mapped onto a rectangle of the mat's size at the output resolution (a perspective
// warp with linear interpolation, black outside the picture), and the result is written as a
// picture file whose format follows the output path's extension (".jpg" in use).
//
// Units: corners in picture pixels, x to the right and y down; mat sizes in inches; the
// resolution in pixels per inch. Nothing here shows a message; failures come back as
// TDW_ScanCutError. Any thread, one call at a time per record.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/CDW_Point.h"

class CDW_Image;

// The mat sizes that can be straightened, inches (both ends included).
constexpr double kScanCutMinMatInches = 1.0;
constexpr double kScanCutMaxMatInches = 72.0;

enum class TDW_ScanCutError : std::int32_t {
  kNone = 0,
  kNoOutputPath,        // the record names no file to write
  kNoPicture,           // no pixels, or a depth other than 24 or 32 bits
  kMatSizeOutOfRange,   // a width or height outside 1 to 72 inches, or not a number
  kBadResolution,       // not a positive number, or a result beyond the image limits
  kDegenerateCorners,   // not numbers, or not the corners of a convex four-sided outline
  kWarpFailed,          // the perspective warp could not be computed or made
  kWriteFailed,         // the output file could not be written
};

struct TDW_ScanCutWarp {
  // The mat's corners in the picture.
  CDW_PointD topLeft;
  CDW_PointD topRight;
  CDW_PointD bottomLeft;
  CDW_PointD bottomRight;
  double widthInches = 1.0;
  double heightInches = 1.0;
  std::unique_ptr<CDW_FilePath> outputPath;  // none by default
  double resolution = 72.0;                  // pixels per inch

  // The output size in pixels: int(inches x resolution) each way.
  int OutputWidth() const;
  int OutputHeight() const;
};

// Whether the four corners, taken top-left, top-right, bottom-right, bottom-left, are finite and
// bound a convex outline with a real area (a mirrored outline counts: it straightens mirrored).
bool IsUsableScanCutOutline(const CDW_PointD& topLeft, const CDW_PointD& topRight, const CDW_PointD& bottomRight,
                            const CDW_PointD& bottomLeft);

// The checks of the record that need no pixels, in this order: mat size, resolution, corners.
TDW_ScanCutError CheckScanCutWarp(const TDW_ScanCutWarp& warp);

// Warps the picture (24 or 32 bits, red first) so that its corners fill the output size and
// writes the result to the record's path. True when the file was written; otherwise false with the
// reason in error (when given), and no file made by this call.
bool RectifyScannedImage(const CDW_Image& picture, const TDW_ScanCutWarp& warp, TDW_ScanCutError* error = nullptr);
