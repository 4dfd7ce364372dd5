// TDW_ClipperOptions: the settings record every Clipper operation on design objects takes.
// Distances are internal units (1/96 inch); Clipper works on them multiplied by 100.
#pragma once

#include <cstdint>

struct TDW_ClipperOptions {
  // Clipper join kinds of offsets; any other value counts as a miter.
  static constexpr std::int32_t kJoinSquare = 0;
  static constexpr std::int32_t kJoinRound = 1;
  static constexpr std::int32_t kJoinMiter = 2;
  // extraOutline of the single-object offset.
  static constexpr std::int32_t kExtraNone = 0;
  static constexpr std::int32_t kExtraOwnContours = 1;
  static constexpr std::int32_t kExtraInverseOffset = 2;
  // pathListSelector: whatever effect output an object has, or only its shadow outline.
  static constexpr std::int32_t kSelectAllEffects = 0xFFFF;
  static constexpr std::int32_t kSelectShadowOnly = 4;

  std::int32_t joinKind = kJoinMiter;
  // Drop the contours lying inside another contour of the same object.
  bool outerContoursOnly = false;
  // Simplify every result shape at tolerance 0.1.
  bool simplifyResult = true;
  double miterLimit = 10.0;
  // Offset distance; negative insets.
  double distance = 1.0;
  // Flatten from the untransformed local points instead of the points.
  bool localPoints = false;
  // Closed contours become polygons; when false every contour is an open polyline.
  bool closedAsPolygons = true;
  std::int32_t extraOutline = kExtraNone;
  // Effect flags handed to CDW_KoltObject::GetEffectivePathList.
  std::int32_t pathListSelector = kSelectAllEffects;
};
