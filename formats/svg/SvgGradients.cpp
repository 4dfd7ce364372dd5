/*
 * Reads gradient and pattern elements from their attributes, completes gradients from the ones
 * they reference, and converts a finished gradient into a CDW_KoltGradient. ReadGradient records
 * in `given` which attributes the element carried, and SvgGradientResolve uses those bits to
 * decide what to take from the referenced gradient, so reading has to come before resolving.
 * ReadStop appends to the same stop list that resolving prepends to. MakeKoltGradient comes last,
 * since it takes geometry, stops and transform as they stand at that moment. Patterns take a
 * plainer path: ReadPattern fills the fields and follows no reference.
 */
#include "formats/svg/SvgGradients.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltGradient.h"
#include "formats/svg/TDW_SvgStyle.h"

namespace dwsvgparser {

namespace {

// Bits of TDW_SvgGradient::given.
enum : std::uint32_t {
  kSvgGradientGivenUnits = 1u << 0,
  kSvgGradientGivenTransform = 1u << 1,
  kSvgGradientGivenSpread = 1u << 2,
  kSvgGradientGivenX1 = 1u << 3,
  kSvgGradientGivenY1 = 1u << 4,
  kSvgGradientGivenX2 = 1u << 5,
  kSvgGradientGivenY2 = 1u << 6,
  kSvgGradientGivenCx = 1u << 7,
  kSvgGradientGivenCy = 1u << 8,
  kSvgGradientGivenR = 1u << 9,
  kSvgGradientGivenFx = 1u << 10,
  kSvgGradientGivenFy = 1u << 11,
};

// References followed from one gradient before giving up (chains of hrefs are short in practice).
constexpr int kSvgGradientMaxReferenceDepth = 32;

// One geometry attribute: its name, the member that holds it, its bit in `given` and the
// orientation its length gets. Reading and inheriting loop over the same rows, so the two cannot
// disagree about which bit belongs to which member.
struct SvgGradientGeometryField {
  const char* name;
  TDW_SvgLength TDW_SvgGradient::*field;
  std::uint32_t bit;
  SvgOrientation orientation;
};

constexpr SvgGradientGeometryField kSvgGradientLinearFields[] = {
    {"x1", &TDW_SvgGradient::x1, kSvgGradientGivenX1, SvgOrientation::Horizontal},
    {"y1", &TDW_SvgGradient::y1, kSvgGradientGivenY1, SvgOrientation::Vertical},
    {"x2", &TDW_SvgGradient::x2, kSvgGradientGivenX2, SvgOrientation::Horizontal},
    {"y2", &TDW_SvgGradient::y2, kSvgGradientGivenY2, SvgOrientation::Vertical},
};

// fx and fy are read through these rows like the others, but SvgGradientResolve skips them by
// their bits when it inherits.
constexpr SvgGradientGeometryField kSvgGradientRadialFields[] = {
    {"cx", &TDW_SvgGradient::cx, kSvgGradientGivenCx, SvgOrientation::Horizontal},
    {"cy", &TDW_SvgGradient::cy, kSvgGradientGivenCy, SvgOrientation::Vertical},
    {"r", &TDW_SvgGradient::r, kSvgGradientGivenR, SvgOrientation::Other},
    {"fx", &TDW_SvgGradient::fx, kSvgGradientGivenFx, SvgOrientation::Horizontal},
    {"fy", &TDW_SvgGradient::fy, kSvgGradientGivenFy, SvgOrientation::Vertical},
};

TDW_SvgLength SvgGradientPercent(double value, SvgOrientation orientation) {
  return TDW_SvgLength{value, SvgLengthUnit::Percent, orientation};
}

// A focal point not given follows the centre as settled.
void SvgGradientSettleFocus(TDW_SvgGradient& gradient) {
  if (gradient.type != kSvgGradientRadial) return;
  // With cx="30%" and no fx, fx becomes 30%. The bit stays clear, because the value was derived
  // and not given.
  if ((gradient.given & kSvgGradientGivenFx) == 0) {
    gradient.fx = gradient.cx;
    gradient.fx.orientation = SvgOrientation::Horizontal;
  }
  if ((gradient.given & kSvgGradientGivenFy) == 0) {
    gradient.fy = gradient.cy;
    gradient.fy.orientation = SvgOrientation::Vertical;
  }
}

// Completes the referenced gradient first and then merges it into this one, so a chain a -> b -> c
// fills b from c before a copies from b. Past the depth limit it returns without setting
// reference_resolved, leaving that gradient as read.
void SvgGradientResolve(TDW_SvgGradient& gradient, const TDW_SvgIdLookup& ids, int depth) {
  if (gradient.reference_resolved || depth >= kSvgGradientMaxReferenceDepth) return;
  gradient.reference_resolved = true;  // set first, so that a loop of references ends here
  const TDW_SvgGradient* referenced = nullptr;
  if (!gradient.href.empty()) {
    const TDW_SvgIdTarget target = ids.FindTarget(gradient.href);
    // A gradient that names itself is left out here: the flag would stop the recursion, but the
    // merge below would still put its own stops in twice.
    if (target.gradient != nullptr && target.gradient != &gradient) {
      SvgGradientResolve(*target.gradient, ids, depth + 1);
      referenced = target.gradient;
    }
  }
  if (referenced != nullptr) {
    const TDW_SvgGradient& other = *referenced;
    // The bits in `given` are not updated for inherited values; they go on describing the
    // element's own attributes.
    if ((gradient.given & kSvgGradientGivenUnits) == 0) gradient.units = other.units;
    if ((gradient.given & kSvgGradientGivenSpread) == 0) gradient.spread = other.spread;
    if ((gradient.given & kSvgGradientGivenTransform) == 0) std::copy(other.transform, other.transform + 6, gradient.transform);
    if (other.type == gradient.type) {
      const auto inherit = [&](const auto& fields) {
        for (const SvgGradientGeometryField& field : fields) {
          if ((gradient.given & field.bit) == 0) gradient.*field.field = other.*field.field;
        }
      };
      if (gradient.type == kSvgGradientLinear) {
        inherit(kSvgGradientLinearFields);
      } else {
        // The focal point is never taken over: it follows this gradient's centre.
        for (const SvgGradientGeometryField& field : kSvgGradientRadialFields) {
          if (field.bit == kSvgGradientGivenFx || field.bit == kSvgGradientGivenFy) continue;
          if ((gradient.given & field.bit) == 0) gradient.*field.field = other.*field.field;
        }
      }
    }
    // The referenced stops come first: the reference stands where the gradient's start tag is.
    std::vector<TDW_SvgGradientStop> stops = other.stops;
    // Referenced stops at 0 and 1 with an own stop at 0.5 give the order 0, 1, 0.5: the lists are
    // joined, not sorted.
    stops.insert(stops.end(), gradient.stops.begin(), gradient.stops.end());
    gradient.stops = std::move(stops);
  }
  // Runs after the merge because cx and cy may just have been inherited, and also when the
  // reference led nowhere.
  SvgGradientSettleFocus(gradient);
}

// "userSpaceOnUse" 0, "objectBoundingBox" 1, -1 for any other word.
int SvgGradientUnitsWord(const char* text) {
  // The comparison is exact, including case and surrounding spaces. ReadPattern uses the same two
  // words.
  if (std::strcmp(text, "userSpaceOnUse") == 0) return kSvgUnitsUserSpaceOnUse;
  if (std::strcmp(text, "objectBoundingBox") == 0) return kSvgUnitsObjectBoundingBox;
  return -1;
}

std::uint8_t SvgGradientChannel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>((rgb >> shift) & 0xFF); }

}  // namespace

// Both sets of geometry get their defaults whatever the type, so no length is left without a
// value.
TDW_SvgGradient::TDW_SvgGradient(int gradientType) : type(gradientType) {
  x1 = SvgGradientPercent(0, SvgOrientation::Horizontal);
  y1 = SvgGradientPercent(0, SvgOrientation::Vertical);
  x2 = SvgGradientPercent(100, SvgOrientation::Horizontal);
  y2 = SvgGradientPercent(0, SvgOrientation::Vertical);
  cx = SvgGradientPercent(50, SvgOrientation::Horizontal);
  cy = SvgGradientPercent(50, SvgOrientation::Vertical);
  r = SvgGradientPercent(50, SvgOrientation::Other);
  fx = SvgGradientPercent(50, SvgOrientation::Horizontal);
  fy = SvgGradientPercent(50, SvgOrientation::Vertical);
}

// The type must be set beforehand, since it picks which geometry attributes are looked up. Call
// this before ReadStop when ids are passed: the referenced stops are then already in the list and
// the element's own stops follow them.
SvgStatus ReadGradient(TDW_SvgGradient& gradient, const TDW_SvgAttributes& attributes, const TDW_SvgIdLookup* ids) {
  SvgStatus status = Success;
  // The test for an empty value keeps href + 1 inside the string. A lone "#" leaves href empty,
  // which counts as no reference further down.
  if (const char* href = attributes.FindHref(); href != nullptr && *href != '\0') {
    gradient.href = href + 1;  // the id after the "#"
  }
  if (const char* units = attributes.Find("gradientUnits")) {
    const int value = SvgGradientUnitsWord(units);
    // An unknown word ends the reading here, so the attributes below keep their defaults; the href
    // is already stored.
    if (value < 0) return InvalidValue;
    gradient.units = value;
    gradient.given |= kSvgGradientGivenUnits;
  }
  if (const char* transform = attributes.Find("gradientTransform")) {
    status = ReadTransform(gradient.transform, transform);
    // Set even for a malformed list, so that whatever ReadTransform composed before the error is
    // kept and not replaced by the referenced gradient's transform.
    gradient.given |= kSvgGradientGivenTransform;
  }
  if (const char* spread = attributes.Find("spreadMethod")) {
    if (std::strcmp(spread, "pad") == 0) {
      gradient.spread = kSvgSpreadPad;
    } else if (std::strcmp(spread, "reflect") == 0) {
      gradient.spread = kSvgSpreadReflect;
    } else if (std::strcmp(spread, "repeat") == 0) {
      gradient.spread = kSvgSpreadRepeat;
    } else {
      return InvalidValue;
    }
    gradient.given |= kSvgGradientGivenSpread;
  }
  const auto readFields = [&](const auto& fields) {
    for (const SvgGradientGeometryField& field : fields) {
      const char* text = attributes.Find(field.name);
      if (text == nullptr) continue;
      TDW_SvgLength length;
      if (ReadLength(length, text, SvgLengthUnit::Px) != Success) continue;  // malformed: default stays
      // ReadLength sets only value and unit, so the orientation is added from the row.
      length.orientation = field.orientation;
      gradient.*field.field = length;
      gradient.given |= field.bit;
    }
  };
  if (gradient.type == kSvgGradientLinear) {
    readFields(kSvgGradientLinearFields);
  } else {
    readFields(kSvgGradientRadialFields);
  }
  // Without a reference the gradient is finished now, and the flag makes a later
  // ResolveGradientReference return at once. With an href but no ids, the focal point too stays
  // unsettled until that call.
  if (gradient.href.empty()) {
    gradient.reference_resolved = true;
    SvgGradientSettleFocus(gradient);
  } else if (ids != nullptr) {
    SvgGradientResolve(gradient, *ids, 0);
  }
  return status;
}

SvgStatus ResolveGradientReference(TDW_SvgGradient& gradient, const TDW_SvgIdLookup& ids) {
  SvgGradientResolve(gradient, ids, 0);
  return Success;
}

SvgStatus ReadStop(TDW_SvgGradient& gradient, const TDW_SvgStyle& gradientStyle, const TDW_SvgAttributes& attributes,
                   const TDW_SvgStyleSheets* sheets) {
  TDW_SvgStyle style;
  // Starts with nothing set, so that the IsSet tests below answer for this stop and not for
  // defaults.
  style.set_flags = 0;
  ReadStyle(style, attributes, sheets);  // a failing property leaves the rest as read
  TDW_SvgGradientStop stop;
  stop.color = style.IsSet(SvgStyleProperty::Color) ? style.color : TDW_SvgColor{};
  stop.opacity = style.IsSet(SvgStyleProperty::Opacity) ? style.opacity : 1.0;
  stop.opacity = std::clamp(stop.opacity, 0.0, 1.0);
  double offset = 0.0;
  if (const char* text = attributes.Find("offset")) {
    const char* end = nullptr;
    if (ReadNumber(text, offset, &end)) {
      // "50%" and "50 %" both give 0.5, while a plain "50" stays 50 and is clamped to 1.
      if (*SkipSvgSpace(end) == '%') offset /= 100.0;
    } else {
      offset = 0.0;
    }
  }
  stop.offset = std::clamp(offset, 0.0, 1.0);
  if (stop.color.is_current_color) {
    stop.color = gradientStyle.color;
    stop.color.is_current_color = false;
    // When the gradient element's own colour is currentColor as well, there is nothing further to
    // ask, and the stop becomes black.
    if (gradientStyle.color.is_current_color) stop.color.rgb = 0;
  }
  gradient.stops.push_back(stop);
  return Success;
}

SvgStatus ReadPattern(TDW_SvgPattern& pattern, const TDW_SvgAttributes& attributes) {
  if (const char* units = attributes.Find("patternUnits")) {
    const int value = SvgGradientUnitsWord(units);
    if (value < 0) return InvalidValue;
    pattern.pattern_units = value;
  }
  if (const char* units = attributes.Find("patternContentUnits")) {
    const int value = SvgGradientUnitsWord(units);
    if (value < 0) return InvalidValue;
    pattern.content_units = value;
  }
  // The statuses are ignored because a missing attribute is normal: the length is then 0 px, as it
  // is for malformed text.
  GetAttributeLength(attributes, "x", "0", SvgOrientation::Horizontal, pattern.x);
  GetAttributeLength(attributes, "y", "0", SvgOrientation::Vertical, pattern.y);
  GetAttributeLength(attributes, "width", "0", SvgOrientation::Horizontal, pattern.width);
  GetAttributeLength(attributes, "height", "0", SvgOrientation::Vertical, pattern.height);
  if (const char* transform = attributes.Find("patternTransform")) {
    ReadTransform(pattern.transform, transform);  // a malformed list keeps what was composed
  }
  return Success;
}

// Expects a resolved gradient. It does not read units or spread, and SvgUserUnits passes
// percentages on as bare numbers (100% as 100), so the caller has to deal with these itself.
CDW_KoltGradient* MakeKoltGradient(const TDW_SvgGradient& gradient) {
  CDW_KoltGradient* result = CDW_KoltGradient::Create(CDW_KoltGradient::kLinear);
  if (result == nullptr) return nullptr;
  result->ClearStops();
  if (gradient.type == kSvgGradientRadial) {
    result->SetRadialCircles(SvgUserUnits(gradient.fx), SvgUserUnits(gradient.fy), 0.0, SvgUserUnits(gradient.cx),
                             SvgUserUnits(gradient.cy), SvgUserUnits(gradient.r));
    result->SetKind(CDW_KoltGradient::kRadial);
  } else {
    result->SetLinearPoints(SvgUserUnits(gradient.x1), SvgUserUnits(gradient.y1), SvgUserUnits(gradient.x2),
                            SvgUserUnits(gradient.y2));
  }
  for (const TDW_SvgGradientStop& stop : gradient.stops) {
    const std::uint32_t rgb = stop.color.rgb;
    // Swaps red and blue: rgb holds 0xRRGGBB and the result is 0xFFBBGGRR, so 0xFF8000 becomes
    // 0xFF0080FF. The top byte is fixed, as the opacity is passed separately.
    const std::uint32_t colour = 0xFF000000u | std::uint32_t{SvgGradientChannel(rgb, 0)} << 16 |
                                 std::uint32_t{SvgGradientChannel(rgb, 8)} << 8 | SvgGradientChannel(rgb, 16);
    result->SetStop(static_cast<float>(stop.offset), colour, static_cast<float>(std::clamp(stop.opacity, 0.0, 1.0)));
  }
  const double* t = gradient.transform;
  TDW_Matrix3x3 matrix;
  matrix.SetAffine(t[0], t[1], t[2], t[3], t[4], t[5]);
  if (!matrix.IsIdentity()) result->ApplyGradientTransform(matrix, 4);
  return result;
}

}  // namespace dwsvgparser
