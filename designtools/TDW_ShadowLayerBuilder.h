// The shadow layer: the selected objects' united outline offset outward (or inward), optionally
// in several graded layers, as a new shape or a group of layers. The shadow layer dialog keeps
// one settings record and builds its preview and its result here; the offsetting is the offset
// utility's (Clipper).
//
// Units: size in inches (the distance of the first layer); offsets are made in document units.
// Colours are 0x00RRGGBB with 0xFF in the top byte, read by channel.
// Ownership: a built shadow layer belongs to the caller. Main thread only.
#pragma once

#include <cstdint>

class CDW_KoltObject;
class CDW_KoltObjectUtilsOffset;
struct TDW_OffsetOptions;

struct TDW_ShadowLayerSettings {
  // Corner kinds of the dialog's pop-up, in its order.
  enum : std::int32_t { kCornerMitre = 0, kCornerRound = 1, kCornerSquare = 2 };
  // Most layers one build makes; a count above is refused.
  static constexpr std::int32_t kMaxCount = 100;
  // Farthest a layer may lie from the sources (inches): further offsets are refused, so that no
  // coordinate can leave what the polygon engine holds.
  static constexpr double kMaxReach = 1000.0;
  static constexpr double kMinGap = 0.1;
  static constexpr double kMaxGap = 3.0;

  std::int32_t cornerType = kCornerMitre;
  double size = 0.1;  // inches
  double mitreLimit = 1.0;
  std::uint32_t firstColor = 0xFF888888u;
  std::uint32_t secondColor = 0xFF000000u;
  std::int32_t count = 1;
  double gap = 1.0;  // growth of the offset from layer to layer
  bool outlineOnly = false;
  bool blackout = false;  // sources taken as filled shapes, holes ignored
  bool inside = false;    // offset inward

  // Whether a build may run with these values: finite size within the reach, count 1 to
  // kMaxCount, a gap of kMinGap to kMaxGap, a finite mitre limit, a known corner kind.
  bool IsUsable() const;
  // The offset options of the first layer (corner kind, mitre limit, signed distance in document
  // units, blackout, simplify only for a final build).
  void FillOffsetOptions(TDW_OffsetOptions& options, bool final) const;
};

// The offset utility's join kind of a corner type (mitre 2, round 1, square 0); -1 for another.
std::int32_t ShadowLayerJoinKind(std::int32_t cornerType);

// The colour of layer index of count: for each channel the first colour moved index / count of
// the way to the second (integer parts), top byte 0xFF.
std::uint32_t ShadowLayerColor(std::uint32_t first, std::uint32_t second, std::int32_t index, std::int32_t count);

// The starting colours from the selection's common fill colour: answer 0 (one colour) or 1
// (nothing selected: colour is taken as black) gives 0.75 and 0.1 of each channel, black counting
// as 128 in each; answer 2 (mixed colours) leaves both colours as they are.
void ShadowLayerStartColors(int answer, std::uint32_t colour, std::uint32_t& first, std::uint32_t& second);

// The shadow layer of the utility's sources: null when the settings are refused or the first
// layer cannot be made. Further layers are offset each from the one before; the first that
// cannot be made (or would lie beyond kMaxReach) ends the layering. Two or more layers form a
// group: outward the first layer on top, inward in making order.
CDW_KoltObject* BuildShadowLayer(CDW_KoltObjectUtilsOffset& sources, const TDW_ShadowLayerSettings& settings,
                                 bool final);
