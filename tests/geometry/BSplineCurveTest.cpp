// B-spline records and the curve wrapper: knot layouts, evaluation at the domain's ends, resizing,
// error codes and texts, and hostile records (bad knots, inconsistent counts, huge sizes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "geometry/CDW_BSplineCurve.h"

namespace bspline_curve_test {

// Copies the knots into a vector, so that EXPECT_EQ can compare length and values in one step and
// the copy outlives later changes to the record.
std::vector<float> Knots(const TDW_BSpline& s) { return {s.knots, s.knots + s.knotCount}; }
// Each point takes dimension floats in a row, so 4 points in 2 dimensions give 8 values. The count
// is widened before the multiplication to keep the product out of 32 bits.
std::vector<float> Points(const TDW_BSpline& s) {
  return {s.controlPoints, s.controlPoints + std::size_t{s.controlPointCount} * s.dimension};
}

// The state a refused call must leave in a separate output record: counts at zero and both
// pointers null, so that no stale size can be used with a missing array.
bool IsZeroed(const TDW_BSpline& s) {
  return s.degree == 0 && s.order == 0 && s.dimension == 0 && s.controlPointCount == 0 && s.knotCount == 0 &&
         s.controlPoints == nullptr && s.knots == nullptr;
}

// Control point i = (i, 10 i, ...).
void NumberPoints(TDW_BSpline* s) {
  // Point 3 in two dimensions becomes (3, 30). The first coordinate is the point's index, so the
  // tests below can read off which point a result came from.
  for (std::uint32_t i = 0; i < s->controlPointCount; ++i)
    for (std::uint32_t c = 0; c < s->dimension; ++c)
      s->controlPoints[i * s->dimension + c] = static_cast<float>(i * std::pow(10, c));
}

// The expected list must hold count + degree + 1 values, the knot count that the test checks.
struct LayoutCase {
  std::uint32_t degree, count, layout;
  std::vector<float> knots;
};

TEST(BSplineRecord, KnotLayouts) {
  // A clamped layout repeats each end degree + 1 times and spreads the rest evenly: degree 2 with
  // 5 points has 8 knots, three at each end and two between them, at 1/3 and 2/3. The uniform
  // layout divides the index by the last index, so 9 knots step by 1/8. Given knots start as
  // zeros, for the caller to fill.
  const std::vector<LayoutCase> cases = {
      {3, 4, kBSplineClamped, {0, 0, 0, 0, 1, 1, 1, 1}},
      {3, 5, kBSplineClamped, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1}},
      {2, 5, kBSplineClamped, {0, 0, 0, 1.f / 3, 2.f / 3, 1, 1, 1}},
      {3, 5, kBSplineUniform, {0, 1.f / 8, 2.f / 8, 3.f / 8, 4.f / 8, 5.f / 8, 6.f / 8, 7.f / 8, 1}},
      {1, 2, kBSplineUniform, {0, 1.f / 3, 2.f / 3, 1}},
      {0, 1, kBSplineClamped, {0, 1}},
      {2, 3, kBSplineGivenKnots, {0, 0, 0, 0, 0, 0}},
  };
  for (const LayoutCase& c : cases) {
    TDW_BSpline s;
    ASSERT_EQ(BSplineCreate(c.degree, 2, c.count, c.layout, &s), 0);
    EXPECT_EQ(s.order, c.degree + 1);
    EXPECT_EQ(s.knotCount, c.count + c.degree + 1);
    const std::vector<float> got = Knots(s);
    // This has to stop the test on a mismatch, because the loop below indexes the expected list by
    // the length of the actual one.
    ASSERT_EQ(got.size(), c.knots.size()) << "degree " << c.degree << " layout " << c.layout;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_FLOAT_EQ(got[i], c.knots[i]) << "degree " << c.degree << " layout " << c.layout;
    // SetupKnots lays out the same knots again, into another record or in place.
    TDW_BSpline again;
    ASSERT_EQ(BSplineSetupKnots(&s, c.layout, &again), 0);
    EXPECT_EQ(Knots(again), got);
    // The record may be both input and output here, unlike in BSplineCopy, which refuses that.
    ASSERT_EQ(BSplineSetupKnots(&s, kBSplineUniform, &s), 0);
  }
}

struct CreateFailure {
  std::uint32_t degree, dimension, count;
  int code;
};

TEST(BSplineRecord, CreateRefusesBadCounts) {
  // The degree must be below the point count, so 0 points fail even at degree 0. In the overflow
  // rows, UINT32_MAX + 3 + 1 would wrap to 3 knots. The second row's knot count still fits, but
  // its coordinates at 4 bytes each pass 64 bits. The third asks for 2^40 coordinates.
  const std::vector<CreateFailure> cases = {
      {3, 0, 4, kBSplineNoDimension},
      {9, 0, 4, kBSplineNoDimension},  // dimension first, even with a degree too large
      {4, 2, 4, kBSplineDegreeTooLarge},
      {0, 2, 0, kBSplineDegreeTooLarge},
      {3, 2, UINT32_MAX, kBSplineOverflow},  // the knot count passes 32 bits
      {3, UINT32_MAX, UINT32_MAX - 8, kBSplineOverflow},
      {3, 1u << 20, 1u << 20, kBSplineOverflow},
  };
  for (const CreateFailure& c : cases) {
    TDW_BSpline s;
    // The record first holds a real spline, so the zero check below proves that a failed create
    // clears earlier contents and doesn't just leave an empty record alone.
    ASSERT_EQ(BSplineCreate(1, 1, 3, kBSplineClamped, &s), 0);
    EXPECT_EQ(BSplineCreate(c.degree, c.dimension, c.count, kBSplineClamped, &s), c.code)
        << c.degree << " " << c.dimension << " " << c.count;
    EXPECT_TRUE(IsZeroed(s));
  }
}

TEST(BSplineRecord, ErrorTexts) {
  // Codes -1 to -7 have their own text. Zero, positive codes and anything below -7 share one
  // fallback, and the smallest int guards against a table lookup that negates the code.
  const std::vector<std::pair<int, std::string>> texts = {
      {-1, "malloc failed"},
      {-2, "over/underflow detected"},
      {-3, "dim == 0"},
      {-4, "deg >= number of control points"},
      {-5, "spline is undefined at given u"},
      {-6, "s > order"},
      {-7, "input == output"},
      {0, "unkown error"},
      {1, "unkown error"},
      {-8, "unkown error"},
      {std::numeric_limits<int>::min(), "unkown error"},
  };
  // The expected side is a std::string, so this compares characters and not addresses, and the
  // spelling has to match exactly.
  for (const auto& [code, text] : texts) EXPECT_EQ(BSplineErrorText(code), text) << code;
}

TEST(BSplineRecord, CopyOntoItselfIsRefused) {
  TDW_BSpline s;
  ASSERT_EQ(BSplineCreate(3, 2, 4, kBSplineClamped, &s), 0);
  // Input and output are one record, so the refusal must not clear its output as other failures
  // do. The count of 4 below shows that the source survived.
  const int code = BSplineCopy(&s, &s);
  EXPECT_EQ(code, kBSplineSameRecord);
  EXPECT_STREQ(BSplineErrorText(code), "input == output");
  EXPECT_EQ(s.controlPointCount, 4u);
  // A copy owns its own arrays.
  NumberPoints(&s);
  TDW_BSpline copy;
  ASSERT_EQ(BSplineCopy(&s, &copy), 0);
  // Different addresses with equal contents rule out a copy that only takes over the pointers.
  EXPECT_NE(copy.controlPoints, s.controlPoints);
  EXPECT_EQ(Points(copy), Points(s));
  EXPECT_EQ(Knots(copy), Knots(s));
}

struct EvalCase {
  float u;
  int code;
  int point;  // expected control point, -1 for none
};

TEST(BSplineRecord, EvaluatesAtTheDomainEnds) {
  TDW_BSpline s;
  // The knots are 0, 0, 0, 0, 1, 1, 1, 1, which makes the domain 0 to 1 and lets the curve start
  // at point 0 and end at point 3.
  ASSERT_EQ(BSplineCreate(3, 2, 4, kBSplineClamped, &s), 0);
  NumberPoints(&s);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Floats just above 1 lie about 1.2e-7 apart, so 1 + 1e-8 rounds back to exactly 1. The
  // nextafter value really differs from 1 and passes only through the tolerance, while 1.1 is far
  // outside it. NaN fails every ordered comparison, so a plain range check could let it through.
  const std::vector<EvalCase> cases = {
      {0.0f, 0, 0},
      {1.0f, 0, 3},
      {1.0f + 1e-8f, 0, 3},
      {std::nextafter(1.0f, 2.0f), 0, 3},  // equal within 1e-5 relative
      {1.1f, kBSplineUndefinedAt, -1},
      {-0.1f, kBSplineUndefinedAt, -1},
      {nan, kBSplineUndefinedAt, -1},
      {inf, kBSplineUndefinedAt, -1},
      {-inf, kBSplineUndefinedAt, -1},
  };
  for (const EvalCase& c : cases) {
    TDW_BSplineNet net;
    ASSERT_EQ(BSplineEvaluate(&s, c.u, &net), c.code) << c.u;
    if (c.point < 0) {
      // A refused evaluation must leave no points behind, and the checks on result are skipped
      // because there is nothing to read.
      EXPECT_EQ(net.points, nullptr);
      continue;
    }
    EXPECT_EQ(net.s, 4u) << c.u;
    EXPECT_EQ(net.h, 0u);
    EXPECT_EQ(net.pointCount, 1u);
    // Compared exactly, because at a domain end the value is a control point itself and no blend
    // of several. Index 3 * 2 is the x of point 3.
    EXPECT_EQ(net.result[0], s.controlPoints[c.point * 2]) << c.u;
    EXPECT_EQ(net.result[1], s.controlPoints[c.point * 2 + 1]) << c.u;
  }
  // Midway: de Boor's full triangle, and the snapped parameter.
  TDW_BSplineNet net;
  ASSERT_EQ(BSplineEvaluate(&s, 0.5f, &net), 0);
  EXPECT_EQ(net.k, 3u);
  EXPECT_EQ(net.s, 0u);
  EXPECT_EQ(net.h, 3u);
  // Four points blend into 3, then 2, then 1, and the net keeps them all: 4 + 3 + 2 + 1 = 10. With
  // x values 0, 1, 2, 3 the middle of the curve lies at x = 1.5.
  EXPECT_EQ(net.pointCount, 10u);
  EXPECT_FLOAT_EQ(net.result[0], 1.5f);
  // An interior knot of full multiplicity gives the point that starts the next piece.
  TDW_BSpline twoPieces;
  ASSERT_EQ(BSplineCreate(3, 2, 8, kBSplineGivenKnots, &twoPieces), 0);
  // Twelve knots match 8 + 3 + 1. The value 1 comes four times, so points 0 to 3 form one piece
  // and points 4 to 7 the next, with a jump between them. At u = 1 the net holds two points and
  // the result is point 4, not point 3. At u = 2 no piece follows, so only point 7 is left.
  const float knots[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
  std::memcpy(twoPieces.knots, knots, sizeof knots);
  NumberPoints(&twoPieces);
  ASSERT_EQ(BSplineEvaluate(&twoPieces, 1.0f, &net), 0);
  EXPECT_EQ(net.pointCount, 2u);
  EXPECT_EQ(net.result[0], 4.0f);
  ASSERT_EQ(BSplineEvaluate(&twoPieces, 2.0f, &net), 0);
  EXPECT_EQ(net.pointCount, 1u);
  EXPECT_EQ(net.result[0], 7.0f);
}

TEST(BSplineRecord, ConvertsToBezierSegments) {
  // A clamped cubic with four points is one segment: its own control points.
  TDW_BSpline clamped;
  ASSERT_EQ(BSplineCreate(3, 2, 4, kBSplineClamped, &clamped), 0);
  NumberPoints(&clamped);
  const std::vector<float> points = Points(clamped);
  TDW_BSpline bezier;
  ASSERT_EQ(BSplineToBezierSegments(&clamped, &bezier), 0);
  EXPECT_EQ(Points(bezier), points);
  EXPECT_EQ(Knots(bezier), (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1}));
  // A uniform cubic with five points: two segments, eight points, sharing their joint.
  TDW_BSpline uniform;
  // The nine knots are i / 8 and the domain runs from knot 3 to knot 5, that is 3/8 to 5/8, with
  // one interior knot at 4/8. That gives two segments of four points, and three knot values
  // repeated four times each.
  ASSERT_EQ(BSplineCreate(3, 2, 5, kBSplineUniform, &uniform), 0);
  NumberPoints(&uniform);
  // The output replaces its own input, so the conversion may not overwrite points that it still
  // has to read.
  ASSERT_EQ(BSplineToBezierSegments(&uniform, &uniform), 0);
  ASSERT_EQ(uniform.controlPointCount, 8u);
  ASSERT_EQ(uniform.knotCount, 12u);
  // Point 3 ends the first segment and point 4 starts the second. Both are stored, so the joint
  // appears twice.
  EXPECT_FLOAT_EQ(uniform.controlPoints[3 * 2], uniform.controlPoints[4 * 2]);
  EXPECT_FLOAT_EQ(uniform.controlPoints[3 * 2 + 1], uniform.controlPoints[4 * 2 + 1]);
  const std::vector<float> knots = {3.f / 8, 3.f / 8, 3.f / 8, 3.f / 8, 0.5f,    0.5f,
                                    0.5f,    0.5f,    5.f / 8, 5.f / 8, 5.f / 8, 5.f / 8};
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_FLOAT_EQ(uniform.knots[i], knots[i]);
  // Points evenly spaced on a line give a curve from x = 1 to 3, its thirds as handles.
  const std::vector<float> xs = {1, 4.f / 3, 5.f / 3, 2, 2, 7.f / 3, 8.f / 3, 3};
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(uniform.controlPoints[2 * i], xs[i], 1e-5);
}

// A positive n adds that many points and a negative one removes them, with atBack choosing the
// end. Knots change by the same number, which keeps their count at points + degree + 1.
struct ResizeCase {
  std::int32_t n;
  bool atBack;
  std::vector<float> knots;  // of a linear spline with knots 1..6 and points 10..40
  std::vector<float> points;
};

TEST(BSplineRecord, ResizesAtBothEnds) {
  // New entries are zeros on the chosen side. Growing at the front moves old values up by n, and
  // shrinking there drops the first ones: -2 removes knots 1 and 2 along with points 10 and 20.
  const std::vector<ResizeCase> cases = {
      {2, true, {1, 2, 3, 4, 5, 6, 0, 0}, {10, 20, 30, 40, 0, 0}},
      {2, false, {0, 0, 1, 2, 3, 4, 5, 6}, {0, 0, 10, 20, 30, 40}},
      {-1, true, {1, 2, 3, 4, 5}, {10, 20, 30}},
      {-2, false, {3, 4, 5, 6}, {30, 40}},
      {0, true, {1, 2, 3, 4, 5, 6}, {10, 20, 30, 40}},
  };
  for (bool inPlace : {false, true}) {
    for (const ResizeCase& c : cases) {
      // Built anew for each case, because the in-place round changes its own input.
      TDW_BSpline s;
      ASSERT_EQ(BSplineCreate(1, 1, 4, kBSplineGivenKnots, &s), 0);
      for (int i = 0; i < 6; ++i) s.knots[i] = static_cast<float>(i + 1);
      for (int i = 0; i < 4; ++i) s.controlPoints[i] = static_cast<float>(10 * (i + 1));
      TDW_BSpline other;
      TDW_BSpline* out = inPlace ? &s : &other;
      ASSERT_EQ(BSplineResize(&s, c.n, c.atBack, out), 0) << c.n << " " << c.atBack;
      EXPECT_EQ(Knots(*out), c.knots) << c.n << " " << c.atBack;
      EXPECT_EQ(Points(*out), c.points) << c.n << " " << c.atBack;
    }
  }
}

TEST(BSplineRecord, ResizeRefusesBadCounts) {
  TDW_BSpline s;
  ASSERT_EQ(BSplineCreate(3, 2, 6, kBSplineClamped, &s), 0);
  // From six points, -3 leaves 3, which is not more than the degree of 3. Adding the largest int
  // gives 2147483653 points, and twice that many coordinates no longer fit in 32 bits.
  const std::vector<std::pair<std::int32_t, int>> cases = {
      {-3, kBSplineDegreeTooLarge},  // down to the degree
      {-6, kBSplineDegreeTooLarge},  // to nothing
      {-7, kBSplineOverflow},        // below zero
      {std::numeric_limits<std::int32_t>::min(), kBSplineOverflow},
      {std::numeric_limits<std::int32_t>::max(), kBSplineOverflow},
  };
  for (const auto& [n, code] : cases) {
    TDW_BSpline out;
    EXPECT_EQ(BSplineResize(&s, n, true, &out), code) << n;
    // A refused resize in place must keep the record, and the later cases rely on its still having
    // six points.
    EXPECT_EQ(BSplineResize(&s, n, false, &s), code) << n;
    EXPECT_EQ(s.controlPointCount, 6u);
  }
}

TEST(BSplineRecord, InsertKnotChecksMultiplicityAndNet) {
  TDW_BSpline s;
  ASSERT_EQ(BSplineCreate(3, 2, 5, kBSplineClamped, &s), 0);
  NumberPoints(&s);
  TDW_BSplineNet atKnot;
  ASSERT_EQ(BSplineEvaluate(&s, 0.5f, &atKnot), 0);
  EXPECT_EQ(atKnot.s, 1u);
  EXPECT_EQ(atKnot.h, 2u);
  TDW_BSpline out;
  ASSERT_EQ(BSplineCopy(&s, &out), 0);
  // The value 0.5 is already in the knots once and may appear at most four times, the order of a
  // cubic. Three more copies fit and a fourth does not. The separate output is cleared although it
  // held a copy, but in the call below the same record is also the source and stays whole.
  EXPECT_EQ(BSplineInsertKnot(&s, &atKnot, 4, &out), kBSplineMultiplicity);
  EXPECT_TRUE(IsZeroed(out));
  EXPECT_EQ(BSplineInsertKnot(&s, &atKnot, 4, &s), kBSplineMultiplicity);
  EXPECT_EQ(s.controlPointCount, 5u);
  // Three insertions raise it to the order: the point at u appears twice.
  ASSERT_EQ(BSplineInsertKnot(&s, &atKnot, 3, &out), 0);
  // Five points plus three insertions. Point 3 now ends the piece before 0.5 and point 4 starts
  // the one after it, so both equal the evaluated point.
  EXPECT_EQ(out.controlPointCount, 8u);
  EXPECT_EQ(out.controlPoints[3 * 2], atKnot.result[0]);
  EXPECT_EQ(out.controlPoints[4 * 2], atKnot.result[0]);
  // A net from another spline does not fit this one.
  TDW_BSpline wide;
  // Degree 5 and dimension 3 against degree 3 and dimension 2: the foreign net has another number
  // and size of points. A fresh net and a null one must be refused with the same code.
  ASSERT_EQ(BSplineCreate(5, 3, 9, kBSplineClamped, &wide), 0);
  TDW_BSplineNet foreign;
  ASSERT_EQ(BSplineEvaluate(&wide, 0.9f, &foreign), 0);
  EXPECT_EQ(BSplineInsertKnot(&s, &foreign, 1, &out), kBSplineUndefinedAt);
  TDW_BSplineNet empty;
  EXPECT_EQ(BSplineInsertKnot(&s, &empty, 1, &out), kBSplineUndefinedAt);
  EXPECT_EQ(BSplineInsertKnot(&s, nullptr, 1, &out), kBSplineUndefinedAt);
}

// Hostile records: knots written by a reader from outside data, or counts that disagree.
struct HostileCase {
  const char* name;
  void (*spoil)(TDW_BSpline*);
  int evaluate;  // code of an evaluation at 0.5
  int convert;
};

TEST(BSplineRecord, HostileRecordsFailClearly) {
  // The sound record has knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1. Setting knot 5 to 0.1 puts it below
  // 0.5. Setting knot 4 to 0 makes five zeros, one more than the order: evaluation at 0.5 still
  // works, but a conversion can only add knots and never reach four. All knots equal leave an
  // empty domain. A knot count of 1000 contradicts 5 + 3 + 1 = 9.
  const std::vector<HostileCase> cases = {
      {"decreasing knots", [](TDW_BSpline* s) { s->knots[5] = 0.1f; }, kBSplineUndefinedAt,
       kBSplineUndefinedAt},
      {"NaN knot", [](TDW_BSpline* s) { s->knots[2] = std::numeric_limits<float>::quiet_NaN(); },
       kBSplineUndefinedAt, kBSplineUndefinedAt},
      {"infinite knot", [](TDW_BSpline* s) { s->knots[8] = std::numeric_limits<float>::infinity(); },
       kBSplineUndefinedAt, kBSplineUndefinedAt},
      {"all knots equal", [](TDW_BSpline* s) { std::memset(s->knots, 0, s->knotCount * 4); },
       kBSplineUndefinedAt, kBSplineMultiplicity},
      {"five equal knots", [](TDW_BSpline* s) { s->knots[4] = 0; }, 0, kBSplineMultiplicity},
      {"knot count too large", [](TDW_BSpline* s) { s->knotCount = 1000; }, kBSplineOverflow,
       kBSplineOverflow},
      {"order wrong", [](TDW_BSpline* s) { s->order = 7; }, kBSplineOverflow, kBSplineOverflow},
      {"degree beyond the points", [](TDW_BSpline* s) { s->degree = 5; }, kBSplineDegreeTooLarge,
       kBSplineDegreeTooLarge},
      {"dimension zero", [](TDW_BSpline* s) { s->dimension = 0; }, kBSplineNoDimension, kBSplineNoDimension},
      {"no knot array",
       [](TDW_BSpline* s) {
         // Freed before the pointer is dropped, because afterwards nothing would hold the array's
         // address.
         std::free(s->knots);
         s->knots = nullptr;
       },
       kBSplineOverflow, kBSplineOverflow},
  };
  for (const HostileCase& c : cases) {
    TDW_BSpline s;
    ASSERT_EQ(BSplineCreate(3, 2, 5, kBSplineClamped, &s), 0);
    NumberPoints(&s);
    c.spoil(&s);
    TDW_BSplineNet net;
    EXPECT_EQ(BSplineEvaluate(&s, 0.5f, &net), c.evaluate) << c.name;
    TDW_BSpline out;
    EXPECT_EQ(BSplineToBezierSegments(&s, &out), c.convert) << c.name;
    EXPECT_TRUE(IsZeroed(out)) << c.name;
    TDW_BSpline copy;
    const int copied = BSplineCopy(&s, &copy);
    // Copying may accept or refuse a spoiled record. Only a half-filled result after a refusal is
    // ruled out.
    EXPECT_TRUE(copied == 0 || IsZeroed(copy)) << c.name;
  }
}

TEST(BSplineRecord, HugeDegreeIsRefusedQuickly) {
  // A net of degree 100000 would hold 5e9 points.
  TDW_BSpline s;
  // Creation succeeds, since the point count is one above the degree. The full net would need
  // 100001 * 100002 / 2 points, about 5.0e9 and more than 32 bits can count, so the refusal has to
  // come before any allocation of that size.
  ASSERT_EQ(BSplineCreate(100000, 1, 100001, kBSplineClamped, &s), 0);
  TDW_BSplineNet net;
  EXPECT_EQ(BSplineEvaluate(&s, 0.5f, &net), kBSplineOverflow);
  TDW_BSpline out;
  EXPECT_EQ(BSplineToBezierSegments(&s, &out), kBSplineOverflow);
}

TEST(BSplineRecord, LongSplineConvertsInLinearTime) {
  // Every interior knot is raised: 50000 insertions that must not each move the whole tail or
  // walk the knots from the start. Integer knots stay apart under the 1e-5 relative rule.
  const std::uint32_t count = 50000;
  TDW_BSpline s;
  ASSERT_EQ(BSplineCreate(3, 2, count, kBSplineGivenKnots, &s), 0);
  // The last knot is 50003, where the relative rule tolerates about 0.5, still less than the step
  // of 1. Much larger knots would start to count as equal.
  for (std::uint32_t i = 0; i < s.knotCount; ++i) s.knots[i] = static_cast<float>(i);
  for (std::uint32_t i = 0; i < count; ++i) {
    s.controlPoints[2 * i] = static_cast<float>(i);
    s.controlPoints[2 * i + 1] = static_cast<float>(i % 7);
  }
  ASSERT_EQ(BSplineToBezierSegments(&s, &s), 0);
  // The domain runs from knot 3 to knot 50000, which is count - 3 spans of four points each.
  EXPECT_EQ(s.controlPointCount, (count - 3) * 4);
  // Segment joints meet.
  for (std::uint32_t g = 1; g < s.controlPointCount / 4; ++g)
    ASSERT_EQ(s.controlPoints[(4 * g - 1) * 2], s.controlPoints[4 * g * 2]) << g;
}

TEST(BSplineCurve, ReportsInsteadOfThrowing) {
  CDW_BSplineCurve bad(3, 0, 4, kBSplineClamped);
  EXPECT_EQ(bad.GetErrorCode(), kBSplineNoDimension);
  EXPECT_STREQ(bad.GetErrorText(), "dim == 0");
  EXPECT_EQ(bad.GetControlPointCount(), 0u);
  EXPECT_EQ(bad.GetControlPoints(), nullptr);
  // The error from construction stays in force: a later call reports it again and doesn't work on
  // the missing arrays. A copy of the failed curve must report an error too, though which one is
  // left open.
  EXPECT_EQ(bad.ToBezierSegments(), kBSplineNoDimension);
  CDW_BSplineCurve badCopy(bad);
  EXPECT_NE(badCopy.GetErrorCode(), 0);

  // The importer's use: given knots written by hand, a copy converted.
  CDW_BSplineCurve curve(3, 2, 5, kBSplineGivenKnots);
  ASSERT_EQ(curve.GetErrorCode(), 0);
  EXPECT_EQ(curve.GetOrder(), 4u);
  EXPECT_EQ(curve.GetKnotCount(), 9u);
  const float knots[] = {0, 0, 0, 0, 0.5f, 1, 1, 1, 1};
  // Nine knots and ten coordinates are exactly what 5 points of degree 3 in 2 dimensions need.
  // GetKnots and GetControlPoints hand out the curve's own arrays for writing.
  std::memcpy(curve.GetKnots(), knots, sizeof knots);
  for (int i = 0; i < 10; ++i) curve.GetControlPoints()[i] = static_cast<float>(i);
  CDW_BSplineCurve converted(curve);
  ASSERT_EQ(converted.GetErrorCode(), 0);
  EXPECT_NE(converted.GetControlPoints(), curve.GetControlPoints());
  ASSERT_EQ(converted.ToBezierSegments(), 0);
  EXPECT_EQ(converted.GetControlPointCount(), 8u);
  EXPECT_EQ(curve.GetControlPointCount(), 5u);
  EXPECT_EQ(converted.GetControlPoints()[0], 0.0f);
  // Index 14 is the x of the eighth point. The ends are clamped, so it equals the x of the
  // original fifth point, (8, 9).
  EXPECT_EQ(converted.GetControlPoints()[14], 8.0f);

  // A failing conversion leaves the curve as it was.
  curve.GetKnots()[6] = 0.25f;
  const std::vector<float> before(curve.GetKnots(), curve.GetKnots() + 9);
  EXPECT_EQ(curve.ToBezierSegments(), kBSplineUndefinedAt);
  EXPECT_STREQ(curve.GetErrorText(), "spline is undefined at given u");
  EXPECT_EQ(std::vector<float>(curve.GetKnots(), curve.GetKnots() + 9), before);
  EXPECT_EQ(curve.GetControlPointCount(), 5u);
}

}  // namespace bspline_curve_test
