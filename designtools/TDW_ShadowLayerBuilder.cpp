/*
 * Turns a settings record and the offset utility's sources into coloured offset shapes.
 * BuildShadowLayer checks the record, has the utility offset the united sources once, then feeds
 * each finished layer back in as the only source of the next, with the distance scaled by the gap.
 * One options record carries the running distance through these steps. Colours are blended by
 * channel from layer to layer, and the child order of the resulting group depends on the direction
 * of the offset.
 */
#include "designtools/TDW_ShadowLayerBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/TDW_OffsetOptions.h"

namespace {

constexpr double kShadowUnitsPerInch = 96.0;

std::uint32_t ShadowChannel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

void ShadowPaint(CDW_KoltObject& layer, std::uint32_t colour, bool outlineOnly) {
  layer.SetFillColor(colour);
  layer.SetStrokeColor(colour);
  if (outlineOnly) layer.SetFillType(kFillNone);
}

}  // namespace

std::int32_t ShadowLayerJoinKind(std::int32_t cornerType) {
  switch (cornerType) {
    case TDW_ShadowLayerSettings::kCornerMitre:
      return 2;
    case TDW_ShadowLayerSettings::kCornerRound:
      return 1;
    case TDW_ShadowLayerSettings::kCornerSquare:
      return 0;
    default:
      return -1;
  }
}

// A NaN gap needs no test of its own, because its comparisons are false. A negative mitre limit
// passes here and is raised to 0 in FillOffsetOptions.
bool TDW_ShadowLayerSettings::IsUsable() const {
  return std::isfinite(size) && std::fabs(size) <= kMaxReach && count >= 1 && count <= kMaxCount &&
         gap >= kMinGap && gap <= kMaxGap && std::isfinite(mitreLimit) && ShadowLayerJoinKind(cornerType) >= 0;
}

void TDW_ShadowLayerSettings::FillOffsetOptions(TDW_OffsetOptions& options, bool final) const {
  options = TDW_OffsetOptions();
  options.joinKind = ShadowLayerJoinKind(cornerType);
  options.miterLimit = std::isfinite(mitreLimit) ? std::max(0.0, mitreLimit) : 0.0;
  // The sign carries the direction: the default 0.1 inch becomes 9.6 units, or -9.6 with inside
  // set.
  options.distance = size * kShadowUnitsPerInch * (inside ? -1.0 : 1.0);
  options.outerContoursOnly = blackout;
  options.simplify = final;
}

std::uint32_t ShadowLayerColor(std::uint32_t first, std::uint32_t second, std::int32_t index, std::int32_t count) {
  const double share = count > 0 ? static_cast<double>(index) / count : 0.0;
  std::uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double a = ShadowChannel(first, shift), b = ShadowChannel(second, shift);
    // The result is truncated, not rounded: from 136 towards 0, layer 1 of 3 gets 90.67 and stores
    // 90. As index stops at count - 1, the last layer stays short of the second colour.
    const double c = std::clamp((b - a) / 255.0 * share + a / 255.0, 0.0, 1.0);
    out |= static_cast<std::uint32_t>(c * 255.0) << shift;
  }
  return out;
}

void ShadowLayerStartColors(int answer, std::uint32_t colour, std::uint32_t& first, std::uint32_t& second) {
  if (answer == 2) return;
  // Answers other than 0 and 2 count as black, which then gives 96 and 12 in each channel.
  if (answer != 0) colour = 0;
  const bool black = (colour & 0xFFFFFFu) == 0;
  first = 0xFF000000u;
  second = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double channel = black ? 128.0 : ShadowChannel(colour, shift);
    first |= static_cast<std::uint32_t>(channel * 0.75) << shift;
    second |= static_cast<std::uint32_t>(channel * 0.1) << shift;
  }
}

CDW_KoltObject* BuildShadowLayer(CDW_KoltObjectUtilsOffset& sources, const TDW_ShadowLayerSettings& settings,
                                 bool final) {
  if (!settings.IsUsable()) return nullptr;
  TDW_OffsetOptions options;
  settings.FillOffsetOptions(options, final);
  CDW_KoltObjectShape* first = sources.ComputeUnited(options);
  if (first == nullptr) return nullptr;
  if (settings.blackout) first->GetPathList()->RemoveInnerPaths();
  ShadowPaint(*first, settings.firstColor, settings.outlineOnly);

  std::vector<CDW_KoltObject*> layers = {first};
  const double limit = TDW_ShadowLayerSettings::kMaxReach * kShadowUnitsPerInch;
  double reach = std::fabs(options.distance);
  for (std::int32_t i = 1; i < settings.count; ++i) {
    options.distance *= settings.gap;
    // Each layer starts from the one before, so the distances add up: 9.6 units with a gap of 2
    // gives steps of 9.6, 19.2 and 38.4, and the third layer lies 67.2 from the sources.
    reach += std::fabs(options.distance);
    if (!std::isfinite(options.distance) || reach > limit) break;
    // A fresh utility for each layer keeps the original sources and earlier layers out of the
    // union.
    CDW_KoltObjectUtilsOffset next;
    next.AddObject(layers.back(), 0);
    CDW_KoltObjectShape* layer = next.ComputeUnited(options);
    if (layer == nullptr) break;
    ShadowPaint(*layer, ShadowLayerColor(settings.firstColor, settings.secondColor, i, settings.count),
                settings.outlineOnly);
    layers.push_back(layer);
  }
  if (layers.size() == 1) return first;

  auto* group = new CDW_KoltObjectGroup;
  // Outward layers grow, so the largest goes in first and ends up at the bottom.
  if (!settings.inside)
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) group->AddChild(*it);
  else
    for (CDW_KoltObject* layer : layers) group->AddChild(layer);
  group->UpdateBounds();
  return group;
}
