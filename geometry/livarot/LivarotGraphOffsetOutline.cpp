/*
 * Offsets a path's outline by flattening it, rebuilding it as a clean even-odd graph, offsetting
 * that graph and rebuilding the outcome under the positive rule. OffsetOutline repeats the whole
 * attempt with other flattening tolerances while the result has no edges. A failing step clears
 * the result, so failures are retried as well.
 */
#include <cmath>

#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

int32_t LivarotOutlineAttempt(LivarotPath& path, double tolerance, double distance,
                              int32_t joinKind, LivarotGraph& result) {
  LivarotGraph raw, outline, offset;
  if (!path.Flatten(tolerance) || !path.AddToGraph(&raw, 0, false, true, false)) {
    result.Clear(0);
    return LivarotGraph::kStorageFailed;
  }
  int32_t code = outline.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false);
  if (code != LivarotGraph::kOk) {
    result.Clear(0);
    return code;
  }
  code = offset.Offset(outline, static_cast<float>(distance), joinKind, 160.0);
  if (code != LivarotGraph::kOk) {
    result.Clear(0);
    return code;
  }
  return result.BuildFromRaw(offset, LivarotGraph::kFillPositive, false);
}

}  // namespace

int32_t LivarotGraph::OffsetOutline(LivarotPath& path, double tolerance, double distance,
                                    int32_t joinKind, bool legacyObject, LivarotGraph& result) {
  if (!std::isfinite(distance) || std::fabs(distance) > kMaxCoordinate) {
    result.Clear(0);
    return kBadCoordinates;
  }
  if (legacyObject || joinKind < kJoinBevel || joinKind > kJoinMiter) joinKind = kJoinBevel;
  int32_t code = LivarotOutlineAttempt(path, tolerance, distance, joinKind, result);
  // The caller's tolerance goes first. The retries then use 0.5, 0.6 and so on up to 10.4 for a
  // legacy object, otherwise 0.03, 0.08 and so on up to 0.48.
  const int attempts = legacyObject ? 100 : 10;
  const double first = legacyObject ? 0.5 : static_cast<double>(0.03f);
  const double step = legacyObject ? 0.1 : 0.05;
  // A result with points but no edges is as empty as one without points: try coarser.
  for (int i = 0; i < attempts && result.EdgeCount() == 0; ++i)
    code = LivarotOutlineAttempt(path, first + i * step, distance, joinKind, result);
  return code;
}
