// The data of `linearGradient`, `radialGradient` (with their `stop` children) and `pattern`
// elements, and the conversion of a gradient into the design model's CDW_KoltGradient.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/svg/SvgStatus.h"
#include "formats/svg/SvgValues.h"

class CDW_KoltGradient;

namespace dwsvgparser {

struct TDW_SvgStyle;
class TDW_SvgStyleSheets;

enum : int { kSvgGradientLinear = 0, kSvgGradientRadial = 1 };
enum : int { kSvgUnitsUserSpaceOnUse = 0, kSvgUnitsObjectBoundingBox = 1 };
enum : int { kSvgSpreadPad = 0, kSvgSpreadRepeat = 1, kSvgSpreadReflect = 2 };

struct TDW_SvgGradientStop {
  TDW_SvgColor color;
  double offset = 0.0;   // 0..1
  double opacity = 1.0;  // 0..1
};

struct TDW_SvgGradient {
  int type = kSvgGradientLinear;
  // Linear: x1, y1, x2, y2 (defaults 0%, 0%, 100%, 0%). Radial: cx, cy, r, fx, fy (defaults 50%;
  // fx and fy follow cx and cy when not given).
  TDW_SvgLength x1, y1, x2, y2;
  TDW_SvgLength cx, cy, r, fx, fy;
  int units = kSvgUnitsObjectBoundingBox;
  int spread = kSvgSpreadPad;
  double transform[6] = {1, 0, 0, 1, 0, 0};  // gradientTransform
  std::vector<TDW_SvgGradientStop> stops;    // document order

  // The id its xlink:href names ("" for none) and which of its own attributes were given, so
  // that the rest can be taken from the referenced gradient once every id is known.
  std::string href;
  std::uint32_t given = 0;
  bool reference_resolved = false;

  // A gradient of the type with its defaults and no stops.
  explicit TDW_SvgGradient(int gradientType = kSvgGradientLinear);
};

// The gradient element's own attributes (gradientUnits, gradientTransform, spreadMethod, the
// geometry and the reference). InvalidValue for gradientUnits or spreadMethod outside their
// words, ParseError for a malformed gradientTransform. With ids the reference is resolved at once.
SvgStatus ReadGradient(TDW_SvgGradient& gradient, const TDW_SvgAttributes& attributes,
                       const TDW_SvgIdLookup* ids = nullptr);

// Takes what the gradient does not give itself from the gradient its href names (followed in
// turn, through at most a few dozen references, stopping at a loop): units, spread and transform
// whatever its type, the geometry when of the same type, and its stops before the gradient's own.
// A reference that names nothing or no gradient changes nothing. Done once.
SvgStatus ResolveGradientReference(TDW_SvgGradient& gradient, const TDW_SvgIdLookup& ids);

// A `stop` child: appends its colour, offset and opacity to the gradient. The colour comes from
// stop-color or color (style, class and attributes alike; black when none; currentColor takes the
// gradient element's own colour from gradientStyle), the opacity from stop-opacity or opacity.
// An offset of 50% is 0.5; offsets are clamped to 0..1.
SvgStatus ReadStop(TDW_SvgGradient& gradient, const TDW_SvgStyle& gradientStyle, const TDW_SvgAttributes& attributes,
                   const TDW_SvgStyleSheets* sheets);

struct TDW_SvgPattern {
  // The group element that holds the pattern's children; owned by the pattern element.
  TDW_SvgElement* content = nullptr;
  TDW_SvgLength x, y, width, height;
  int pattern_units = kSvgUnitsObjectBoundingBox;
  int content_units = kSvgUnitsUserSpaceOnUse;
  double transform[6] = {1, 0, 0, 1, 0, 0};  // patternTransform
};

// patternUnits, patternContentUnits (InvalidValue outside their words), x, y, width, height and
// patternTransform (a malformed list keeps what was composed, not reported).
SvgStatus ReadPattern(TDW_SvgPattern& pattern, const TDW_SvgAttributes& attributes);

// A new CDW_KoltGradient (the caller owns it) from the gradient's numbers: linear from (x1, y1)
// to (x2, y2); radial from a circle of radius 0 at the focal point to the circle of radius r at
// the centre; its stops (a later stop at an equal offset wins) and gradientTransform as its
// matrix. Null when no gradient factory is registered.
CDW_KoltGradient* MakeKoltGradient(const TDW_SvgGradient& gradient);

}  // namespace dwsvgparser
