// B-spline evaluation, knot insertion and the Bezier conversion against SciPy's B-splines on
// seeded random splines (uniform, clamped and given knots with repeated values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/CDW_BSplineCurve.h"
#include "tests/support/TempDir.h"

namespace bspline_scipy_test {

// Reads one JSON list of cases and prints one line of numbers per case.
constexpr const char* kOracleScript = R"PY(
import json, sys
import numpy as np
from scipy.interpolate import BSpline, insert

def line(values):
    print(" ".join(repr(float(v)) for v in np.asarray(values, float).ravel()))

for case in json.load(open(sys.argv[1])):
    k = case["k"]
    t = np.array(case["t"], float)
    c = np.array(case["c"], float).reshape(-1, case["dim"])
    spline = BSpline(t, c, k)
    if case["op"] == "eval":
        # SciPy evaluates the domain's end on an empty interval when the knot there repeats
        # inside the domain; the curve is continuous there, so its left limit is the value.
        end = t[len(t) - k - 1]
        u = np.minimum(np.array(case["u"], float), np.nextafter(end, -np.inf))
        line(spline(u))
    else:
        inserted = insert(case["x"], spline, m=case["m"])
        n = len(inserted.t) - k - 1
        line(np.concatenate([inserted.t, inserted.c[:n].ravel()]))
)PY";

// Returns the first interpreter that can import SciPy, or an empty string if none can. The probe
// runs the import itself, because a Python without SciPy would be of no use, and its output is
// discarded to keep the test log readable.
std::string ScipyPython() {
  for (const char* candidate : {"python3", "/usr/bin/python3"}) {
    const std::string probe = std::string(candidate) + " -c \"import scipy.interpolate\" >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return candidate;
  }
  return {};
}

void AppendList(std::ostringstream& out, const float* values, std::size_t count) {
  out << '[';
  char text[40];
  for (std::size_t i = 0; i < count; ++i) {
    // Seventeen significant digits carry a double through text without loss, so SciPy works on
    // exactly the float values that our side used.
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(values[i]));
    out << (i ? "," : "") << text;
  }
  out << ']';
}

void AppendList(std::ostringstream& out, const std::vector<float>& values) {
  AppendList(out, values.data(), values.size());
}

// The extra text must begin with a comma and hold the keys of the chosen operation: u for eval, x
// and m for insert. It goes in unchanged before the closing brace.
std::string CaseJson(const TDW_BSpline& s, const std::string& op, const std::string& extra) {
  std::ostringstream out;
  out << "{\"op\":\"" << op << "\",\"k\":" << s.degree << ",\"dim\":" << s.dimension << ",\"t\":";
  AppendList(out, s.knots, s.knotCount);
  out << ",\"c\":";
  AppendList(out, s.controlPoints, std::size_t{s.controlPointCount} * s.dimension);
  out << extra << '}';
  return out.str();
}

// Runs the oracle on the cases and returns one row of numbers per case (empty on failure).
std::vector<std::vector<double>> RunOracle(const std::string& python, const std::vector<std::string>& cases) {
  // Declared first, so that the folder lasts until the script has read both files from it.
  kolt::test::TempDir dir;
  std::string json = "[";
  for (std::size_t i = 0; i < cases.size(); ++i) json += (i ? "," : "") + cases[i];
  json += "]";
  if (!kolt::test::WriteFileBytes(dir.File("cases.json"), json) ||
      !kolt::test::WriteFileBytes(dir.File("oracle.py"), kOracleScript))
    return {};
  // The quotes keep a folder path with spaces together as one argument.
  const std::string command = python + " '" + dir.File("oracle.py") + "' '" + dir.File("cases.json") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // Reached only after the pipe has been read to its end, so the script can't block on a full
  // pipe. A failing exit status discards whatever was printed, which keeps partial output from
  // being compared.
  if (pclose(pipe) != 0) return {};
  std::vector<std::vector<double>> rows;
  std::istringstream lines(output);
  std::string text;
  while (std::getline(lines, text)) {
    // Each line becomes a row, even an empty one, so rows stay matched to cases by index. Reading
    // stops at the first text that is no number, and the short row then fails the length check in
    // ExpectOracleAgrees.
    std::istringstream numbers(text);
    std::vector<double> row;
    double v = 0;
    while (numbers >> v) row.push_back(v);
    rows.push_back(std::move(row));
  }
  return rows;
}

struct RandomSpline {
  TDW_BSpline spline;
  std::string description;
};

// Degree 1-5, dimension 2 or 3, uniform, clamped or given knots (interior multiplicity up to the
// degree), control points in [-10, 10].
void MakeRandomSpline(std::mt19937& rng, RandomSpline* out) {
  std::uniform_int_distribution<int> degreeDist(1, 5);
  const std::uint32_t degree = degreeDist(rng);
  const std::uint32_t dim = std::uniform_int_distribution<int>(2, 3)(rng);
  // At least degree + 1 points, the fewest that BSplineCreate accepts, and up to eight more.
  const std::uint32_t count = degree + 1 + std::uniform_int_distribution<int>(0, 8)(rng);
  const std::uint32_t layout = std::uniform_int_distribution<int>(0, 2)(rng);
  // ASSERT_EQ returns from the function without a value, so this function must be void and hand
  // its result out through a pointer.
  ASSERT_EQ(BSplineCreate(degree, dim, count, layout, &out->spline), 0);
  TDW_BSpline& s = out->spline;
  std::uniform_real_distribution<float> coord(-10, 10);
  for (std::uint32_t i = 0; i < count * dim; ++i) s.controlPoints[i] = coord(rng);
  if (layout == kBSplineGivenKnots) {
    // Runs of random length up to the degree over increasing values.
    std::uniform_real_distribution<float> step(0.05f, 1.0f);
    // With runs no longer than the degree, the curve stays continuous at its interior knots. The
    // oracle depends on that when it takes the left limit at the domain's end.
    std::uniform_int_distribution<int> run(1, static_cast<int>(degree));
    // The domain (knot degree to knot count) must not be empty.
    do {
      // A failed try draws the whole sequence again. With degree 3 and 4 points the domain lies
      // between knots 3 and 4, and one run can cover both.
      float value = std::uniform_real_distribution<float>(-2, 2)(rng);
      std::uint32_t i = 0;
      while (i < s.knotCount) {
        // The last run is cut to the room left, so the writes below stay inside the array.
        const std::uint32_t length = std::min<std::uint32_t>(run(rng), s.knotCount - i);
        for (std::uint32_t j = 0; j < length; ++j) s.knots[i++] = value;
        value += step(rng);
      }
    } while (s.knots[degree] == s.knots[count]);
  }
  out->description = "degree " + std::to_string(degree) + ", dim " + std::to_string(dim) + ", count " +
                     std::to_string(count) + ", layout " + std::to_string(layout);
}

std::vector<float> DomainSamples(const TDW_BSpline& s) {
  const float a = s.knots[s.degree];
  const float b = s.knots[s.controlPointCount];
  std::vector<float> u;
  for (int i = 0; i <= 8; ++i) u.push_back(a + (b - a) * static_cast<float>(i) / 8);
  // Set to the exact end, because a + (b - a) can round to a neighbour of b.
  u.back() = b;
  // Adds the interior knots, where one polynomial piece hands over to the next. Degree 3 with 6
  // points gives 9 even samples plus knots 4 and 5.
  for (std::uint32_t i = s.degree + 1; i < s.controlPointCount; ++i) u.push_back(s.knots[i]);
  return u;
}

class BSplineScipy : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = ScipyPython();
    // A skip in SetUp keeps the test body from running, so a machine without SciPy reports skipped
    // tests and not failed ones.
    if (python_.empty()) GTEST_SKIP() << "python3 with SciPy is not available";
  }
  // Our values of every case agree with SciPy's within tolerance; failures name the case.
  void ExpectOracleAgrees(const std::vector<std::string>& cases, const std::vector<std::vector<float>>& ours,
                          double tolerance) {
    const auto rows = RunOracle(python_, cases);
    // RunOracle returns no rows when the script fails, so a broken oracle run ends here as a
    // failure and can't pass as an empty comparison.
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), ours[i].size()) << cases[i];
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        EXPECT_NEAR(ours[i][j], rows[i][j], tolerance) << cases[i] << ", value " << j;
    }
  }
  std::string python_;
};

TEST_F(BSplineScipy, EvaluationAgrees) {
  // The fixed seed repeats the same random sequence on each run, so a failing case can be produced
  // again.
  std::mt19937 rng(20261);
  std::vector<RandomSpline> splines(60);
  std::vector<std::string> cases;
  std::vector<std::vector<float>> ours;
  for (RandomSpline& r : splines) {
    MakeRandomSpline(rng, &r);
    const std::vector<float> u = DomainSamples(r.spline);
    std::vector<float> values;
    for (float x : u) {
      TDW_BSplineNet net;
      ASSERT_EQ(BSplineEvaluate(&r.spline, x, &net), 0) << r.description << " at " << x;
      // Appends one whole point per sample, the order in which the script flattens its array of
      // points.
      values.insert(values.end(), net.result, net.result + net.dimension);
    }
    std::ostringstream extra;
    extra << ",\"u\":";
    AppendList(extra, u);
    cases.push_back(CaseJson(r.spline, "eval", extra.str()));
    ours.push_back(values);
  }
  // All cases go to the oracle in one call, so Python and SciPy start once per test and not once
  // per spline.
  ExpectOracleAgrees(cases, ours, 1e-3);
}

TEST_F(BSplineScipy, KnotInsertionAgrees) {
  std::mt19937 rng(77);
  std::vector<RandomSpline> splines(60);
  std::vector<std::string> cases;
  std::vector<std::vector<float>> ours;
  for (RandomSpline& r : splines) {
    MakeRandomSpline(rng, &r);
    const TDW_BSpline& s = r.spline;
    // Half the time an existing interior knot, otherwise a point between knots.
    float x = 0;
    // Interior knots have the indexes from order to count - 1, a range that is empty unless there
    // are more points than the order. The size test comes first, which keeps the draw below valid.
    if (s.controlPointCount > s.order && rng() % 2 == 0) {
      x = s.knots[std::uniform_int_distribution<std::uint32_t>(s.order, s.controlPointCount - 1)(rng)];
    } else {
      x = std::uniform_real_distribution<float>(s.knots[s.degree], s.knots[s.controlPointCount])(rng);
    }
    TDW_BSplineNet net;
    ASSERT_EQ(BSplineEvaluate(&s, x, &net), 0) << r.description << " at " << x;
    // A skipped spline adds to neither list, so cases and ours stay paired by index.
    if (net.s >= s.order) continue;
    const std::uint32_t m = std::uniform_int_distribution<std::uint32_t>(1, net.h + 1)(rng);
    TDW_BSpline inserted;
    ASSERT_EQ(BSplineInsertKnot(&s, &net, m, &inserted), 0) << r.description;
    // In place gives the same record.
    TDW_BSpline inPlace;
    // The in-place run works on a copy, because s is still needed for the oracle's input further
    // down.
    ASSERT_EQ(BSplineCopy(&s, &inPlace), 0);
    ASSERT_EQ(BSplineInsertKnot(&inPlace, &net, m, &inPlace), 0);
    ASSERT_EQ(inPlace.controlPointCount, s.controlPointCount + m);
    for (std::uint32_t i = 0; i < inPlace.controlPointCount * s.dimension; ++i)
      ASSERT_EQ(inPlace.controlPoints[i], inserted.controlPoints[i]);
    // Knots first and then points, the same order in which the script joins its two arrays.
    std::vector<float> values(inserted.knots, inserted.knots + inserted.knotCount);
    values.insert(values.end(), inserted.controlPoints,
                  inserted.controlPoints + inserted.controlPointCount * inserted.dimension);
    char extra[80];
    // BSplineInsertKnot gets the net and never sees x, so the oracle is given the net's value as
    // well.
    std::snprintf(extra, sizeof extra, ",\"x\":%.17g,\"m\":%u", static_cast<double>(net.u), m);
    cases.push_back(CaseJson(s, "insert", extra));
    ours.push_back(values);
    r.description += ", " + std::to_string(m) + " x " + std::to_string(net.u);
  }
  // Guards against a run in which so many splines were skipped that agreement would mean little:
  // at least 41 of the 60 must remain.
  ASSERT_GT(cases.size(), 40u);
  ExpectOracleAgrees(cases, ours, 1e-3);
}

// A cubic segment's point by de Casteljau.
double BezierAt(const float* p, std::uint32_t order, std::uint32_t dim, std::uint32_t c, double t) {
  // Each round blends neighbours and leaves one value fewer, so order 4 takes three rounds. Going
  // upwards lets v be reused, since v[i + 1] still holds the previous round's value when v[i] is
  // written.
  std::vector<double> v(order);
  for (std::uint32_t i = 0; i < order; ++i) v[i] = p[i * dim + c];
  for (std::uint32_t r = 1; r < order; ++r)
    for (std::uint32_t i = 0; i + r < order; ++i) v[i] = (1 - t) * v[i] + t * v[i + 1];
  return v[0];
}

TEST_F(BSplineScipy, BezierSegmentsFollowTheCurve) {
  std::mt19937 rng(4242);
  std::vector<RandomSpline> splines(60);
  std::vector<std::string> cases;
  std::vector<std::vector<float>> ours;
  const std::vector<double> ts = {0, 0.2, 0.5, 0.7, 1};
  for (RandomSpline& r : splines) {
    MakeRandomSpline(rng, &r);
    const TDW_BSpline& s = r.spline;
    TDW_BSpline bezier;
    ASSERT_EQ(BSplineToBezierSegments(&s, &bezier), 0) << r.description;
    // Every knot value comes order times; one segment per run after the first.
    ASSERT_EQ(bezier.controlPointCount % s.order, 0u) << r.description;
    const std::uint32_t segments = bezier.controlPointCount / s.order;
    ASSERT_GE(segments, 1u);
    // There is one run of knots more than there are segments: two cubic segments have three runs
    // of four, or 12 knots.
    ASSERT_EQ(bezier.knotCount, (segments + 1) * s.order);
    std::vector<float> u;
    std::vector<float> values;
    for (std::uint32_t g = 0; g < segments; ++g) {
      for (std::uint32_t j = 1; j < s.order; ++j) {
        ASSERT_EQ(bezier.knots[g * s.order + j], bezier.knots[g * s.order]) << r.description;
      }
      const double a = bezier.knots[g * s.order];
      const double b = bezier.knots[(g + 1) * s.order];
      // Strictly less, because a segment over an empty span would mean that a repeated knot had
      // produced a piece of its own.
      ASSERT_LT(a, b) << r.description;
      for (double t : ts) {
        // With t running from 0 to 1, each inner joint is sampled twice, as the end of one segment
        // and the start of the next. Both must match the same curve point.
        u.push_back(static_cast<float>(a + (b - a) * t));
        for (std::uint32_t c = 0; c < s.dimension; ++c)
          values.push_back(static_cast<float>(
              BezierAt(bezier.controlPoints + g * s.order * s.dimension, s.order, s.dimension, c, t)));
      }
    }
    std::ostringstream extra;
    extra << ",\"u\":";
    AppendList(extra, u);
    // The oracle evaluates the original spline, not the converted one, so agreement shows that the
    // segments trace the same curve over the same parameters.
    cases.push_back(CaseJson(s, "eval", extra.str()));
    ours.push_back(values);
  }
  ExpectOracleAgrees(cases, ours, 2e-3);
}

}  // namespace bspline_scipy_test
