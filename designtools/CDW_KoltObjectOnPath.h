// Copies of objects laid along a path. The first source is the path; the other sources, copied
// into one strip of outline shapes, are repeated along the path's contour, either as rigid copies
// that may turn with the path or warped so that every point follows it. The result may be cropped
// by the path's outline or welded into one shape.
//
// Units: settings in inches, geometry in internal units (96 per inch). The sources are only read:
// the strip is made of outline copies (texts laid on a path included), so the document never
// changes while a result is built. Copies that would lie past the end of an open path are left
// out. Calling order: construct, AddObjects (path first), Build, destroy. What Build returns
// belongs to the caller. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_Point.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltPath;

struct TDW_ObjectOnPathSettings {
  std::int32_t repeatMode = 0;     // 0: repeatCount + 1 strips; 1: as many strips as fit
  std::int32_t repeatCount = 0;    // extra strips in mode 0
  std::int32_t align = 1;          // 0 top edge, 1 middle, 2 bottom edge of the strip on the path
  std::int32_t crop = 0;           // 0 none; 1 keep what lies inside the path; 2 remove it
  double start = 0.0;              // distance before the first strip, inches
  double spacing = 0.0;            // gap between strips, inches
  double offset = 0.0;             // shift along the path's normal, inches
  std::uint8_t follow = 1;         // placed copies turn with the path
  std::uint8_t stretch = 0;        // mode 0: widen the strip so that the strips fill the path
  std::uint8_t warp = 0;           // bend every point along the path
  std::uint8_t weld = 0;           // unite the result into one shape
  std::uint8_t reverse = 0;        // run along the path the other way
  std::uint8_t removePath = 0;     // the dialog deletes the path object when applying
  std::uint8_t removeSources = 1;  // the dialog deletes the copied objects when applying

  bool operator==(const TDW_ObjectOnPathSettings&) const = default;
};

// A flattened contour with its running lengths, for finding points by distance along it.
class TDW_PathWalker {
 public:
  // Consecutive repeated points are dropped.
  TDW_PathWalker(const std::vector<CDW_PointD>& polyline, bool closed);

  double Length() const { return length_; }
  bool IsUsable() const { return points_.size() >= 2; }
  // P at the distance along the contour and N, 10 units from P along the right-hand normal of the
  // direction of travel. A closed contour is walked round again as often as needed; on an open
  // one a distance past the end fails, and a negative one extends the first segment backwards.
  // False for fewer than two distinct points or a distance that is not finite.
  bool At(double distance, CDW_PointD& p, CDW_PointD& n) const;

 private:
  std::vector<CDW_PointD> points_;
  std::vector<double> ends_;  // running length at the end of each segment
  double length_ = 0;
  bool closed_ = false;
};

class CDW_KoltObjectUtilsObjectOnPath : public CDW_KoltObjectUtilsBase {
 public:
  // More strips than this per contour are not laid (hostile spacings and counts).
  static constexpr int kMaxStrips = 10000;
  // Step of the warp's flattening of the strip and of the path (internal units).
  static constexpr double kWarpFlattenStep = 0.5;
  static constexpr double kWarpFitTolerance = 0.2;
  static constexpr std::int32_t kCropOrderNumber = 999999;

  CDW_KoltObjectUtilsObjectOnPath();
  ~CDW_KoltObjectUtilsObjectOnPath() override;

  // The copies of the strip along the path: a group, or the crop or weld result; null with fewer
  // than two sources, a path without exactly one contour, nothing to copy, no copy laid, or a
  // crop that leaves nothing. Owned by the caller.
  CDW_KoltObject* Build(const TDW_ObjectOnPathSettings& settings);
  // A group of rigid copies for one contour, or null when the contour gives no polyline.
  CDW_KoltObject* Place(const CDW_KoltPath& contour, const TDW_ObjectOnPathSettings& settings);
  // A group of warped copies for one contour, or null when the contour gives no polyline.
  CDW_KoltObject* Warp(const CDW_KoltPath& contour, const TDW_ObjectOnPathSettings& settings);

  // TDW_PathWalker::At on a polyline.
  static bool PositionOnPath(const std::vector<CDW_PointD>& polyline, bool closed, double distance,
                             CDW_PointD& p, CDW_PointD& n);
  // The turn (degrees, the object model's sense, in (-360, 0]) that lays a horizontal strip along
  // the direction from P whose right-hand normal point is N.
  static double TurnOf(const CDW_PointD& p, const CDW_PointD& n);

  // The strip of the last Build (owned by the utility) and its bounds.
  const CDW_KoltObject* GetStrip() const { return strip_.get(); }
  const TDW_ObjectRect& GetStripBounds() const { return stripBounds_; }

 private:
  struct Repeats {
    int count = 0;
    double gap = 0;
  };
  // The number of strips and the gap between them on a contour of length L; stretches the strip in
  // mode 0 when asked.
  Repeats RepeatsFor(double length, const TDW_ObjectOnPathSettings& settings);
  bool MakeStrip(const TDW_ObjectOnPathSettings& settings);
  void ReadStripBounds();
  // The crop (1, 2) or weld of the result against the path object; null when nothing is left.
  CDW_KoltObject* Crop(CDW_KoltObject* result, std::int32_t crop);
  static CDW_KoltObject* Weld(CDW_KoltObject* result);

  std::unique_ptr<CDW_KoltObject, void (*)(CDW_KoltObject*)> strip_;
  TDW_ObjectRect stripBounds_;
};
