/*
 * Checks how SVG gradient and pattern attributes turn into gradient data and then into drawable
 * gradients. The tests feed flat name/value lists to ReadGradient, ReadStop and ReadPattern and
 * compare status codes and fields. For references, a small id table owns the gradients: they are
 * added, given their stops by hand and only then resolved, since resolving takes values and stops
 * from one gradient into another. The last test hands gradients on to MakeKoltGradient and reads
 * back points, radii, colours and matrix.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltGradient.h"
#include "formats/svg/SvgGradients.h"
#include "formats/svg/TDW_SvgStyle.h"

namespace {

using namespace dwsvgparser;
using Attributes = std::vector<std::string>;

// Only the addresses matter: FindTarget hands out pointers into this array so that a found id has
// a non-null element pointer. No TDW_SvgElement lives here, so nothing may read through those
// pointers.
alignas(8) unsigned char gGradientElements[64];

// Gradients by id, as the document's id table would give them.
class GradientLookup : public TDW_SvgIdLookup {
 public:
  // Returns a reference to the heap object, which stays put when the map takes over the
  // unique_ptr, so a test can go on adding stops through it. Adding the same id again would
  // destroy the earlier gradient and leave its reference dangling. The read status is filed under
  // the id, not asserted here.
  TDW_SvgGradient& Add(const std::string& id, int type, const Attributes& attributes) {
    auto gradient = std::make_unique<TDW_SvgGradient>(type);
    read[id] = ReadGradient(*gradient, TDW_SvgAttributes(attributes));
    TDW_SvgGradient& result = *gradient;
    gradients[id] = std::move(gradient);
    return result;
  }
  // Gives one of three answers: an element with its gradient, an element without one for the id
  // "plain", or an empty target for an unknown id.
  TDW_SvgIdTarget FindTarget(std::string_view id) const override {
    const auto it = gradients.find(std::string(id));
    if (it != gradients.end()) {
      // The index is the gradient's place in id order, so it shifts when an id that sorts earlier
      // is added; add everything before resolving. It wraps at 64: in a larger set, such as the
      // long chain below, several ids share one address.
      const auto index = static_cast<std::size_t>(std::distance(gradients.begin(), it)) % sizeof gGradientElements;
      return {reinterpret_cast<TDW_SvgElement*>(&gGradientElements[index]), it->second.get(), nullptr, false};
    }
    // Takes the last byte, which no gradient reaches while there are fewer than 64 of them, so
    // this element stays distinct from theirs.
    if (id == "plain") return {reinterpret_cast<TDW_SvgElement*>(&gGradientElements[63]), nullptr, nullptr, false};
    return {};
  }
  void ResolveAll() {
    // Runs in id order, not in the order of the Add calls: "early" comes before "late", and "a"
    // before the "b" and "c" it depends on. A call must therefore settle the gradients it refers
    // to by itself.
    for (auto& [id, gradient] : gradients) ResolveGradientReference(*gradient, *this);
  }
  std::map<std::string, std::unique_ptr<TDW_SvgGradient>> gradients;
  std::map<std::string, SvgStatus> read;
};

TDW_SvgGradientStop Stop(double offset, std::uint32_t rgb, double opacity = 1.0) {
  TDW_SvgGradientStop stop;
  stop.offset = offset;
  stop.color.rgb = rgb;
  stop.opacity = opacity;
  return stop;
}

void AddStops(TDW_SvgGradient& gradient, std::initializer_list<TDW_SvgGradientStop> stops) {
  // Goes around ReadStop, so nothing is clamped or sorted: the stops keep the order and values
  // given.
  gradient.stops.insert(gradient.stops.end(), stops.begin(), stops.end());
}

std::vector<double> Offsets(const TDW_SvgGradient& gradient) {
  std::vector<double> out;
  for (const TDW_SvgGradientStop& stop : gradient.stops) out.push_back(stop.offset);
  return out;
}

// Compares the number exactly and without converting units: "5mm" has to be kept as 5 with the
// unit Mm, not turned into pixels.
void ExpectLength(const TDW_SvgLength& length, double value, SvgLengthUnit unit, const std::string& what) {
  EXPECT_EQ(length.value, value) << what;
  EXPECT_EQ(length.unit, unit) << what;
}

TEST(SvgGradientTest, OwnAttributes) {
  struct Case {
    const char* what;
    int type;
    Attributes attributes;
    SvgStatus status;
  };
  // An unknown keyword gives InvalidValue, a transform that does not parse gives ParseError. In
  // the last case translate(1) is well formed, but SVG knows only skewX and skewY, so one bad
  // function fails the whole read.
  const Case cases[] = {
      {"defaults", kSvgGradientLinear, {}, Success},
      {"user space", kSvgGradientLinear, {"gradientUnits", "userSpaceOnUse"}, Success},
      {"bad units", kSvgGradientLinear, {"gradientUnits", "userspace"}, InvalidValue},
      {"reflect", kSvgGradientRadial, {"spreadMethod", "reflect"}, Success},
      {"bad spread", kSvgGradientRadial, {"spreadMethod", "mirror"}, InvalidValue},
      {"bad transform", kSvgGradientLinear, {"gradientTransform", "translate(1) skew(3)"}, ParseError},
  };
  for (const Case& c : cases) {
    TDW_SvgGradient gradient(c.type);
    EXPECT_EQ(ReadGradient(gradient, TDW_SvgAttributes(c.attributes)), c.status) << c.what;
  }

  TDW_SvgGradient linear(kSvgGradientLinear);
  // With no attributes the gradient runs level from 0% to 100% of the shape's box, which is SVG's
  // default.
  ASSERT_EQ(ReadGradient(linear, TDW_SvgAttributes()), Success);
  ExpectLength(linear.x1, 0, SvgLengthUnit::Percent, "x1");
  ExpectLength(linear.x2, 100, SvgLengthUnit::Percent, "x2");
  ExpectLength(linear.y2, 0, SvgLengthUnit::Percent, "y2");
  EXPECT_EQ(linear.units, kSvgUnitsObjectBoundingBox);
  EXPECT_EQ(linear.spread, kSvgSpreadPad);

  // These values all differ from the defaults checked above, so an attribute that was not read
  // would show.
  const Attributes given = {"gradientUnits", "userSpaceOnUse", "spreadMethod", "repeat", "x1", "10", "y2", "5mm",
                            "gradientTransform", "translate(3 4)"};
  TDW_SvgGradient set(kSvgGradientLinear);
  ASSERT_EQ(ReadGradient(set, TDW_SvgAttributes(given)), Success);
  EXPECT_EQ(set.units, kSvgUnitsUserSpaceOnUse);
  EXPECT_EQ(set.spread, kSvgSpreadRepeat);
  ExpectLength(set.x1, 10, SvgLengthUnit::Px, "x1");
  ExpectLength(set.y2, 5, SvgLengthUnit::Mm, "y2");
  EXPECT_EQ(set.y2.orientation, SvgOrientation::Vertical);
  // The array follows SVG's matrix order a, b, c, d, e, f, so entries 4 and 5 are the x and y
  // shift.
  EXPECT_EQ(set.transform[4], 3);
  EXPECT_EQ(set.transform[5], 4);

  // No focus is given here, so it has to land on the centre. The reverse case below gives only the
  // focus, and the centre must stay at 50%.
  const Attributes centre = {"cx", "20", "cy", "30", "r", "5"};
  TDW_SvgGradient radial(kSvgGradientRadial);
  ASSERT_EQ(ReadGradient(radial, TDW_SvgAttributes(centre)), Success);
  ExpectLength(radial.fx, 20, SvgLengthUnit::Px, "fx follows cx");
  ExpectLength(radial.fy, 30, SvgLengthUnit::Px, "fy follows cy");
  EXPECT_EQ(radial.fx.orientation, SvgOrientation::Horizontal);
  const Attributes focus = {"fx", "1", "fy", "2"};
  TDW_SvgGradient focused(kSvgGradientRadial);
  ASSERT_EQ(ReadGradient(focused, TDW_SvgAttributes(focus)), Success);
  ExpectLength(focused.cx, 50, SvgLengthUnit::Percent, "cx");
  ExpectLength(focused.fx, 1, SvgLengthUnit::Px, "fx");
  ExpectLength(focused.fy, 2, SvgLengthUnit::Px, "fy");
}

TEST(SvgGradientTest, ReferencesTakeWhatIsNotGiven) {
  GradientLookup ids;
  TDW_SvgGradient& base = ids.Add("base", kSvgGradientLinear,
                                  {"gradientUnits", "userSpaceOnUse", "spreadMethod", "reflect", "y1", "7",
                                   "gradientTransform", "scale(2)"});
  // Has to happen before ResolveAll, because the stops are taken over at the moment of resolving.
  AddStops(base, {Stop(0, 0xFF0000), Stop(1, 0x0000FF)});
  TDW_SvgGradient& linear = ids.Add("linear", kSvgGradientLinear,
                                    {"xlink:href", "#base", "x1", "1", "x2", "9", "gradientTransform", "translate(5)"});
  TDW_SvgGradient& radial = ids.Add("radial", kSvgGradientRadial, {"href", "#base", "r", "4"});
  TDW_SvgGradient& own = ids.Add("own", kSvgGradientLinear, {"xlink:href", "#base"});
  AddStops(own, {Stop(0.5, 0x00FF00)});
  // Defined after the gradient that names it: found all the same.
  TDW_SvgGradient& early = ids.Add("early", kSvgGradientLinear, {"xlink:href", "#late"});
  TDW_SvgGradient& late = ids.Add("late", kSvgGradientLinear, {"spreadMethod", "repeat"});
  AddStops(late, {Stop(0.25, 0x123456)});
  ids.ResolveAll();

  EXPECT_EQ(Offsets(linear), (std::vector<double>{0, 1}));
  ExpectLength(linear.x1, 1, SvgLengthUnit::Px, "own x1");
  ExpectLength(linear.x2, 9, SvgLengthUnit::Px, "own x2");
  ExpectLength(linear.y1, 7, SvgLengthUnit::Px, "y1 from the reference");
  // An own transform replaces the referenced one instead of being multiplied with it: composing
  // with scale(2) would leave 2 in entry 0.
  EXPECT_EQ(linear.transform[4], 5);
  EXPECT_EQ(linear.transform[0], 1);
  EXPECT_EQ(linear.units, kSvgUnitsUserSpaceOnUse);
  EXPECT_EQ(linear.spread, kSvgSpreadReflect);

  // A radial gradient may refer to a linear one. Stops, units, spread and transform come across,
  // while the centre, which the linear gradient cannot supply, keeps its 50%.
  EXPECT_EQ(Offsets(radial), (std::vector<double>{0, 1}));
  EXPECT_EQ(radial.units, kSvgUnitsUserSpaceOnUse);
  EXPECT_EQ(radial.spread, kSvgSpreadReflect);
  EXPECT_EQ(radial.transform[0], 2);
  ExpectLength(radial.cx, 50, SvgLengthUnit::Percent, "radial keeps its own defaults");
  ExpectLength(radial.r, 4, SvgLengthUnit::Px, "own r");
  ExpectLength(radial.fx, 50, SvgLengthUnit::Percent, "focus at the centre");

  EXPECT_EQ(Offsets(own), (std::vector<double>{0, 1, 0.5}));  // the referenced stops first
  EXPECT_EQ(Offsets(early), (std::vector<double>{0.25}));
  EXPECT_EQ(early.spread, kSvgSpreadRepeat);

  // Merging a second time would put the referenced stops in again and give 0, 1, 0, 1, 0.5.
  ids.ResolveAll();  // once only
  EXPECT_EQ(Offsets(own), (std::vector<double>{0, 1, 0.5}));
}

TEST(SvgGradientTest, ReferenceChainsAndLoopsEnd) {
  GradientLookup ids;
  // A chain of two links: c supplies r and the stop, b supplies cx, and a has nothing of its own.
  TDW_SvgGradient& a = ids.Add("a", kSvgGradientRadial, {"xlink:href", "#b"});
  TDW_SvgGradient& b = ids.Add("b", kSvgGradientRadial, {"xlink:href", "#c", "cx", "3"});
  TDW_SvgGradient& c = ids.Add("c", kSvgGradientRadial, {"r", "9"});
  AddStops(c, {Stop(0.1, 1)});
  TDW_SvgGradient& loop1 = ids.Add("loop1", kSvgGradientLinear, {"xlink:href", "#loop2"});
  TDW_SvgGradient& loop2 = ids.Add("loop2", kSvgGradientLinear, {"xlink:href", "#loop1"});
  AddStops(loop1, {Stop(0, 1)});
  AddStops(loop2, {Stop(1, 2)});
  TDW_SvgGradient& self = ids.Add("self", kSvgGradientLinear, {"xlink:href", "#self"});
  AddStops(self, {Stop(0.5, 3)});
  TDW_SvgGradient& dangling = ids.Add("dangling", kSvgGradientLinear, {"xlink:href", "#nothing", "x1", "2"});
  TDW_SvgGradient& notGradient = ids.Add("notGradient", kSvgGradientLinear, {"xlink:href", "#plain"});
  ids.ResolveAll();

  EXPECT_EQ(Offsets(a), (std::vector<double>{0.1}));
  ExpectLength(a.r, 9, SvgLengthUnit::Px, "r through two references");
  ExpectLength(a.cx, 3, SvgLengthUnit::Px, "cx from the middle of the chain");
  // The focus is given nowhere in the chain, so it can be derived only after cx has arrived from
  // b; settling it earlier would leave 50%.
  ExpectLength(a.fx, 3, SvgLengthUnit::Px, "fx follows the settled cx");
  // b is reached through a and again on its own turn in ResolveAll, yet takes the stop of c once.
  EXPECT_EQ(b.stops.size(), 1u);
  // Both loop members own one stop. How many more they collect depends on where the loop is cut,
  // so the test sets only an upper bound.
  EXPECT_LE(loop1.stops.size(), 3u);
  EXPECT_LE(loop2.stops.size(), 3u);
  EXPECT_EQ(Offsets(self), (std::vector<double>{0.5}));
  // An unknown id and an element that is no gradient are both ignored: own values stay and no
  // stops appear.
  ExpectLength(dangling.x1, 2, SvgLengthUnit::Px, "dangling");
  EXPECT_TRUE(dangling.stops.empty());
  EXPECT_TRUE(notGradient.stops.empty());

  // A long chain is followed only so far, without exhausting the stack.
  GradientLookup chain;
  for (int i = 0; i < 2000; ++i) {
    chain.Add(std::string("g").append(std::to_string(i)), kSvgGradientLinear,
              {"xlink:href", std::string("#g").append(std::to_string(i + 1))});
  }
  AddStops(chain.Add("g2000", kSvgGradientLinear, {}), {Stop(0, 0)});
  // Starts at g0 alone, the far end from the stops, with 2000 links ahead. Only the flag is
  // checked, since whether the stop of g2000 arrives depends on the depth limit.
  ResolveGradientReference(*chain.gradients["g0"], chain);
  EXPECT_TRUE(chain.gradients["g0"]->reference_resolved);
}

TEST(SvgGradientTest, Stops) {
  struct Case {
    const char* what;
    Attributes attributes;
    double offset;
    std::uint32_t rgb;
    double opacity;
  };
  // Malformed and infinite offsets become 0 instead of the nearest bound: "inf" gives 0 while 1.5
  // gives 1. Without stop-color and stop-opacity, the plain color and opacity properties count.
  const Case cases[] = {
      {"nothing given", {}, 0, 0x000000, 1},
      {"a percentage offset", {"offset", "50%"}, 0.5, 0, 1},
      {"a plain offset", {"offset", "0.3"}, 0.3, 0, 1},
      {"offsets clamp above", {"offset", "1.5"}, 1, 0, 1},
      {"offsets clamp below", {"offset", "-20%"}, 0, 0, 1},
      {"a malformed offset", {"offset", "abc"}, 0, 0, 1},
      {"an infinite offset", {"offset", "inf"}, 0, 0, 1},
      {"stop-color and stop-opacity", {"stop-color", "#ff8000", "stop-opacity", "0.4"}, 0, 0xFF8000, 0.4},
      {"a percentage opacity", {"stop-opacity", "40%"}, 0, 0, 0.4},
      {"colour from the style attribute", {"style", "stop-color:#00ff00;stop-opacity:.5"}, 0, 0x00FF00, 0.5},
      {"style beats the attribute", {"stop-color", "#0000ff", "style", "stop-color:#ff0000"}, 0, 0xFF0000, 1},
      {"color and opacity", {"color", "#010203", "opacity", "0.25"}, 0, 0x010203, 0.25},
      {"opacity clamps", {"stop-opacity", "3"}, 0, 0, 1},
      {"currentColor takes the gradient's colour", {"stop-color", "currentColor"}, 0, 0xABCDEF, 1},
      {"a class rule", {"class", "hot"}, 0, 0xFF0000, 1},
  };
  TDW_SvgStyle gradientStyle;
  // This colour may reach a stop only through currentColor: the case with nothing given expects
  // black, not 0xABCDEF.
  ApplyStyleProperty(gradientStyle, "color", "#abcdef");
  TDW_SvgStyleSheets sheets;
  sheets.ReadPlainSheet(".hot{stop-color:#ff0000}");
  for (const Case& c : cases) {
    TDW_SvgGradient gradient(kSvgGradientLinear);
    EXPECT_EQ(ReadStop(gradient, gradientStyle, TDW_SvgAttributes(c.attributes), &sheets), Success) << c.what;
    // Stops the test before the index below could reach into an empty list.
    ASSERT_EQ(gradient.stops.size(), 1u) << c.what;
    const TDW_SvgGradientStop& stop = gradient.stops[0];
    EXPECT_DOUBLE_EQ(stop.offset, c.offset) << c.what;
    EXPECT_EQ(stop.color.rgb, c.rgb) << c.what;
    // The keyword has to be replaced by a real colour while the stop is read, so no later step
    // needs the gradient's style.
    EXPECT_FALSE(stop.color.is_current_color) << c.what;
    EXPECT_DOUBLE_EQ(stop.opacity, c.opacity) << c.what;
  }
}

TEST(SvgGradientTest, Patterns) {
  TDW_SvgPattern pattern;
  // Both unit attributes are set to the opposite of their defaults, which differ from each other,
  // so mixing up the two would show.
  const Attributes attributes = {"patternUnits", "userSpaceOnUse", "patternContentUnits", "objectBoundingBox",
                                 "x", "1", "width", "10mm", "height", "oops", "patternTransform",
                                 "translate(4) bogus(1)"};
  // Patterns are more lenient than gradients: a malformed length or transform still gives Success,
  // and only a bad units keyword, tested below, is refused.
  ASSERT_EQ(ReadPattern(pattern, TDW_SvgAttributes(attributes)), Success);
  EXPECT_EQ(pattern.pattern_units, kSvgUnitsUserSpaceOnUse);
  EXPECT_EQ(pattern.content_units, kSvgUnitsObjectBoundingBox);
  ExpectLength(pattern.x, 1, SvgLengthUnit::Px, "x");
  ExpectLength(pattern.width, 10, SvgLengthUnit::Mm, "width");
  ExpectLength(pattern.height, 0, SvgLengthUnit::Px, "a malformed height keeps the default");
  EXPECT_EQ(pattern.transform[4], 4);  // what was composed before the bad transform

  TDW_SvgPattern defaults;
  ASSERT_EQ(ReadPattern(defaults, TDW_SvgAttributes()), Success);
  EXPECT_EQ(defaults.pattern_units, kSvgUnitsObjectBoundingBox);
  EXPECT_EQ(defaults.content_units, kSvgUnitsUserSpaceOnUse);
  for (const char* name : {"patternUnits", "patternContentUnits"}) {
    TDW_SvgPattern bad;
    EXPECT_EQ(ReadPattern(bad, TDW_SvgAttributes({name, "pixels"})), InvalidValue) << name;
  }
}

TEST(SvgGradientTest, KoltGradients) {
  RegisterGradientFactory();
  TDW_SvgGradient linear(kSvgGradientLinear);
  ASSERT_EQ(ReadGradient(linear, TDW_SvgAttributes({"x1", "1", "y1", "2", "x2", "30", "y2", "4"})), Success);
  AddStops(linear, {Stop(0, 0xFF0000, 0.5), Stop(0.5, 0x00FF00), Stop(0.5, 0x0000FF), Stop(1, 0x102030)});
  // The unique_ptr takes ownership of the raw pointer, so the test frees the gradient.
  std::unique_ptr<CDW_KoltGradient> made(MakeKoltGradient(linear));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), CDW_KoltGradient::kLinear);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  made->GetLinearPoints(x0, y0, x1, y1);
  // The coordinates come through as written, although the units were left at the bounding box
  // default.
  EXPECT_EQ(x0, 1);
  EXPECT_EQ(y0, 2);
  EXPECT_EQ(x1, 30);
  EXPECT_EQ(y1, 4);
  ASSERT_EQ(made->GetStopCount(), 3);  // the later stop at 0.5 wins
  // Colours come out as 0xFFBBGGRR, red and blue swapped against the SVG value: 0x102030 becomes
  // 0xFF302010. The top byte stays FF even for the half-opaque first stop, as opacity travels
  // separately.
  const std::uint32_t colours[] = {0xFF0000FF, 0xFFFF0000, 0xFF302010};
  const float opacities[] = {0.5f, 1.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    TDW_KoltGradientStop stop;
    ASSERT_TRUE(made->GetStop(i, stop));
    EXPECT_EQ(stop.colour, colours[i]) << i;
    EXPECT_EQ(stop.opacity, opacities[i]) << i;
  }

  TDW_SvgGradient radial(kSvgGradientRadial);
  ASSERT_EQ(ReadGradient(radial, TDW_SvgAttributes({"cx", "10", "cy", "20", "r", "5", "fx", "12",
                                                    "gradientTransform", "translate(100 0)"})),
            Success);
  std::unique_ptr<CDW_KoltGradient> round(MakeKoltGradient(radial));
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->GetKind(), CDW_KoltGradient::kRadial);
  round->GetLinearPoints(x0, y0, x1, y1);  // focal point, then centre, after the transform
  // The focus is 12 + 100 = 112 and the centre 10 + 100 = 110; fy was not given and follows cy,
  // 20.
  EXPECT_DOUBLE_EQ(x0, 112);
  EXPECT_DOUBLE_EQ(y0, 20);
  EXPECT_DOUBLE_EQ(x1, 110);
  EXPECT_DOUBLE_EQ(y1, 20);
  // Start at -1 so that an inner radius of 0 can only have been written by GetRadii.
  double r0 = -1, r1 = -1;
  round->GetRadii(r0, r1);
  EXPECT_DOUBLE_EQ(r0, 0);
  EXPECT_DOUBLE_EQ(r1, 5);
  TDW_Matrix3x3 matrix;
  round->GetMatrix(matrix);
  // The x shift sits in the third row, first column, and GetMatrix reports it even though the
  // points above already include it.
  EXPECT_EQ(matrix.m[2][0], 100);
  EXPECT_EQ(matrix.m[0][0], 1);
}

}  // namespace
