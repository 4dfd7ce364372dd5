/*
 * Stores B-splines, evaluates them, inserts knots and splits them into Bezier segments. Evaluation
 * locates u among the knots and fills a net with de Boor's intermediate points; insertion reads
 * its new control points off that net, so a net belongs to the spline state it was computed from.
 * The conversion chains these steps on a private copy: it clamps both ends, raises the interior
 * knots to multiplicity order and hands the arrays over only on success. Arrays come from calloc
 * and are released with free, by the record or net that holds them.
 */
#include "geometry/CDW_BSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The conversion's de Boor work (knots x order^2 x dimension / 2) beyond this is refused, so that
// no record, however large its degree, keeps the conversion busy for minutes.
constexpr std::uint64_t kBSplineMaxConversionWork = std::uint64_t{1} << 31;

// Two knot values are equal within 1e-7, or within 1e-5 relative to the larger magnitude.
bool BSplineKnotsEqual(float a, float b) {
  // Doubles keep the subtraction free of float rounding. 0.5 and 0.500004 differ by 4e-6, which
  // fails the absolute test but passes the relative one at about 8e-6.
  const double da = a;
  const double db = b;
  const double diff = da - db;
  if (std::fabs(diff) <= 1e-7) return true;
  const double larger = std::fabs(da) > std::fabs(db) ? da : db;
  return larger != 0 && std::fabs(diff / larger) <= 1e-5;
}

// The zeroed memory matters: new control points, and knots that no layout fills, start at 0.
// Returns null on failure; release with std::free.
float* BSplineAllocFloats(std::uint64_t count) {
  return static_cast<float*>(std::calloc(static_cast<std::size_t>(count), sizeof(float)));
}

// Moves from's arrays and counts into to (whose arrays are freed); from ends zeroed.
void BSplineTake(TDW_BSpline* from, TDW_BSpline* to) {
  // Without this return, a record taken into itself would lose its arrays in the next step.
  if (from == to) return;
  BSplineFree(to);
  to->degree = from->degree;
  to->order = from->order;
  to->dimension = from->dimension;
  to->controlPointCount = from->controlPointCount;
  to->knotCount = from->knotCount;
  to->controlPoints = from->controlPoints;
  to->knots = from->knots;
  // Cleared before BSplineFree(from), which would otherwise free the arrays that to now owns.
  from->controlPoints = nullptr;
  from->knots = nullptr;
  BSplineFree(from);
}

// A record whose counts disagree with each other or with its arrays is refused before any access.
int BSplineCheckRecord(const TDW_BSpline* s) {
  if (s == nullptr) return kBSplineOverflow;
  if (s->dimension == 0) return kBSplineNoDimension;
  if (s->degree >= s->controlPointCount) return kBSplineDegreeTooLarge;
  // Widened to 64 bits so that neither this sum nor the products below can wrap.
  const std::uint64_t order = std::uint64_t{s->degree} + 1;
  if (s->order != order) return kBSplineOverflow;
  if (std::uint64_t{s->controlPointCount} + order != s->knotCount) return kBSplineOverflow;
  if (std::uint64_t{s->controlPointCount} * s->dimension > kBSplineMaxFloats ||
      s->knotCount > kBSplineMaxFloats)
    return kBSplineOverflow;
  if (s->controlPoints == nullptr || s->knots == nullptr) return kBSplineOverflow;
  return 0;
}

// Evaluation and insertion assume a finite, non-decreasing knot vector.
int BSplineCheckKnots(const TDW_BSpline* s) {
  for (std::uint32_t i = 0; i < s->knotCount; ++i) {
    // Tested before the order, because a NaN compares false with everything and would pass the
    // next line.
    if (!std::isfinite(s->knots[i])) return kBSplineUndefinedAt;
    if (i > 0 && s->knots[i] < s->knots[i - 1]) return kBSplineUndefinedAt;
  }
  return 0;
}

// Any layout other than these two leaves the knots alone: zeros after BSplineCreate, the existing
// values after BSplineSetupKnots. A valid record has at least two knots, so kc - 1 is not zero.
void BSplineLayOutKnots(TDW_BSpline* s, std::uint32_t layout) {
  const std::uint32_t kc = s->knotCount;
  if (layout == kBSplineUniform) {
    for (std::uint32_t i = 0; i < kc; ++i)
      s->knots[i] = static_cast<float>(static_cast<double>(i) / (kc - 1));
  } else if (layout == kBSplineClamped) {
    // Degree 2 with 4 control points has 7 knots and inner 2, so knot 3 is (3 - 2) / 2 and the
    // vector is 0 0 0 0.5 1 1 1.
    const std::uint32_t inner = kc - 2 * s->degree - 1;  // control points - degree, at least 1
    for (std::uint32_t i = 0; i < kc; ++i) {
      if (i < s->order)
        s->knots[i] = 0;
      else if (i >= kc - s->order)
        s->knots[i] = 1;
      else
        s->knots[i] = static_cast<float>(static_cast<double>(i - s->degree) / inner);
    }
  }
}

// What BSplineLocate learns about u and BSplineBuildNet works from. The two flags are read only
// when s equals the order.
struct BSplineSpan {
  float u = 0;
  std::uint64_t k = 0;  // last knot not greater than u
  std::uint64_t s = 0;
  std::uint64_t h = 0;
  bool atFirst = false;  // u is the first full-multiplicity knot
  bool atLast = false;   // u is the last full-multiplicity knot
};

// The knot walk of an evaluation, from index `from` on (knots before it lie below u).
int BSplineLocate(const float* knots, std::uint64_t kc, std::uint32_t degree, float u, std::uint64_t from,
                  BSplineSpan* span) {
  // During the walk k counts the knots not greater than u and s those equal to it; sorted knots
  // let the first larger one end the walk. For 0 0 0 0.5 1 1 1 and u = 0.5, k ends at 4 and s at
  // 1.
  const std::uint64_t order = std::uint64_t{degree} + 1;
  std::uint64_t k = from;
  std::uint64_t s = 0;
  for (std::uint64_t i = from; i < kc; ++i) {
    if (BSplineKnotsEqual(knots[i], u)) {
      ++s;
      ++k;
      if (s > order) return kBSplineMultiplicity;
    } else if (knots[i] < u) {
      ++k;
    } else {
      break;
    }
  }
  // The domain runs from knots[degree] to knots[kc - order]. Adding s admits u at the end knot
  // itself: with 7 knots, degree 2 and u = 1, k is 7 and the limit 7 - 2 - 1 + 3 = 7. Reaching kc
  // with s = 0 means u lies past the last knot.
  const bool inDomain = degree < k && (k != kc || s > 0) && k <= kc - degree - 1 + s;
  if (!inDomain) return kBSplineUndefinedAt;
  span->atFirst = k == s;
  span->atLast = k == kc;
  // Turns the count into the index of the last knot not greater than u.
  span->k = k - 1;
  span->s = s;
  // Snapping to the stored knot makes later inserted copies exactly equal to it.
  span->u = BSplineKnotsEqual(knots[span->k], u) ? knots[span->k] : u;
  span->h = s > degree ? 0 : degree - s;
  return 0;
}

// De Boor's triangle for a located span.
int BSplineBuildNet(const float* cps, const float* knots, std::uint32_t degree, std::uint32_t dim,
                    const BSplineSpan& span, TDW_BSplineNet* net) {
  const std::uint64_t order = std::uint64_t{degree} + 1;
  std::uint64_t count = 0;
  std::uint64_t firstPoint = 0;
  // At full multiplicity nothing is left to interpolate. An interior knot yields two control
  // points, the end of the piece before it and the start of the piece after it; at either end of
  // the vector there is only one.
  if (span.s == order) {
    count = span.atFirst || span.atLast ? 1 : 2;
    firstPoint = span.atFirst ? 0 : span.k - span.s;
  } else {
    // A triangle of h + 1 points, then h, down to 1: h = 2 gives 6.
    count = (span.h + 1) * (span.h + 2) / 2;
    firstPoint = span.k - degree;
  }
  if (count > UINT32_MAX || count * dim > kBSplineMaxFloats) return kBSplineOverflow;
  float* points = BSplineAllocFloats(count * dim);
  if (points == nullptr) return kBSplineAllocFailed;
  net->u = span.u;
  net->k = static_cast<std::uint32_t>(span.k);
  net->s = static_cast<std::uint32_t>(span.s);
  net->h = static_cast<std::uint32_t>(span.h);
  net->dimension = dim;
  net->pointCount = static_cast<std::uint32_t>(count);
  net->points = points;
  // The last point is the triangle's apex or, at an interior knot of full multiplicity, the start
  // of the following piece.
  net->result = points + (count - 1) * dim;
  if (span.s == order) {
    std::memcpy(points, cps + firstPoint * dim, count * dim * sizeof(float));
    return 0;
  }
  const std::uint64_t h = span.h;
  std::memcpy(points, cps + firstPoint * dim, (h + 1) * dim * sizeof(float));
  float* previous = points;
  float* level = points + (h + 1) * dim;
  const double u = span.u;
  for (std::uint64_t r = 1; r <= h; ++r) {
    for (std::uint64_t i = 0; i + r <= h; ++i) {
      // With degree 2, knots 0 0 0 0.5 1 1 1 and u = 0.5, k is 3 and h is 1. Then j = 2, the knots
      // used are 0 and 1, and a = 0.5: the result is the midpoint of control points 1 and 2.
      const std::uint64_t j = span.k - degree + r + i;
      const double low = knots[j];
      const double denominator = double{knots[j + degree - r + 1]} - low;
      // Written as a negation so that a NaN is refused along with zero. The net is already filled
      // in, so it is freed to leave the caller an empty one.
      if (!(denominator > 0)) {
        BSplineNetFree(net);
        return kBSplineUndefinedAt;
      }
      const double a = (u - low) / denominator;
      for (std::uint32_t c = 0; c < dim; ++c)
        level[i * dim + c] =
            static_cast<float>((1 - a) * previous[i * dim + c] + a * previous[(i + 1) * dim + c]);
    }
    previous = level;
    level += (h + 1 - r) * dim;
  }
  return 0;
}

// The point of a net's level r (j-th from the left); levels hold h + 1 - r points.
const float* BSplineNetPoint(const TDW_BSplineNet& net, std::uint64_t r, std::uint64_t j) {
  const std::uint64_t h = net.h;
  // Adds up the sizes of the levels above. With h = 2, level 2 starts at 6 - 1 = 5, after 3 + 2
  // points.
  const std::uint64_t before = r * (h + 1) - r * (r - 1) / 2;
  return net.points + (before + j) * net.dimension;
}

// The h + 1 + n points that replace control points k - degree .. k - s when u goes in n times.
void BSplineInsertedPoints(const TDW_BSplineNet& net, std::uint64_t n, float* out) {
  const std::uint64_t h = net.h;
  const std::uint32_t dim = net.dimension;
  // Walks down the triangle's left edge, copies what remains of level n, then climbs the right
  // edge. For n = h + 1 there is no middle and the apex is written by both edges: with h = 1, P1
  // and P2 become P1 M M P2, M being their blend.
  for (std::uint64_t r = 0; r < n; ++r, out += dim)
    std::memcpy(out, BSplineNetPoint(net, r, 0), dim * sizeof(float));
  if (n <= h) {
    const std::uint64_t middle = h + 1 - n;
    std::memcpy(out, BSplineNetPoint(net, n, 0), middle * dim * sizeof(float));
    out += middle * dim;
  }
  for (std::uint64_t r = n; r-- > 0; out += dim)
    std::memcpy(out, BSplineNetPoint(net, r, h - r), dim * sizeof(float));
}

// Whether a net can have come from an evaluation of this spline.
bool BSplineNetFits(const TDW_BSpline* s, const TDW_BSplineNet* net) {
  if (net == nullptr || net->points == nullptr || net->dimension != s->dimension) return false;
  const std::uint64_t degree = s->degree;
  // k at or above degree also keeps the index subtractions made with this net from wrapping below
  // zero.
  if (net->s > s->order || net->k < degree || net->k >= s->knotCount) return false;
  if (net->h != (net->s > degree ? 0 : degree - net->s)) return false;
  if (net->s == s->order) return net->pointCount == 1 || net->pointCount == 2;
  const std::uint64_t h = net->h;
  if (net->pointCount != (h + 1) * (h + 2) / 2) return false;
  // The net replaces control points k - degree .. k - s.
  return std::uint64_t{net->k} - net->s < s->controlPointCount;
}

// Step 4 of the conversion: every interior knot raised to full multiplicity. Insertions only touch
// a few control points ahead of the finished part, so the result is built front to back instead
// of moving the whole tail on every insertion.
int BSplineRaiseInteriorKnots(TDW_BSpline* work) {
  const std::uint32_t degree = work->degree;
  const std::uint32_t dim = work->dimension;
  const std::uint64_t order = work->order;
  const float* srcCp = work->controlPoints;
  const float* srcKnots = work->knots;
  const std::uint64_t srcCount = work->controlPointCount;
  const std::uint64_t srcKc = work->knotCount;
  // These hold the finished front followed by a short look-ahead; the rest stays in the source
  // arrays, counted by cpTaken and knotsTaken.
  std::vector<float> cps;
  std::vector<float> knots;
  std::uint64_t cpTaken = 0;
  std::uint64_t knotsTaken = 0;
  // Tops up both vectors to at least needKnots entries, or until the source runs out. The one
  // count serves knots and control points alike.
  const auto take = [&](std::uint64_t needKnots) {
    while (knots.size() < needKnots && knotsTaken < srcKc) knots.push_back(srcKnots[knotsTaken++]);
    while (cps.size() / dim < needKnots && cpTaken < srcCount) {
      cps.insert(cps.end(), srcCp + cpTaken * dim, srcCp + (cpTaken + 1) * dim);
      ++cpTaken;
    }
  };
  std::vector<float> inserted;
  // d is the first knot not dealt with yet. It starts past the first order knots, which the caller
  // has already clamped.
  std::uint64_t d = order;
  for (;;) {
    // Counts the untaken knots too, so that the domain and end tests in BSplineLocate see the full
    // vector. The loop ends when only the clamped last order knots remain.
    const std::uint64_t kc = knots.size() + (srcKc - knotsTaken);
    if (d + order >= kc) break;
    // Locating reads at most order knots past d, and the net at most degree knots past k. This
    // look-ahead covers both, so neither reads beyond the vectors although kc is larger than
    // knots.size().
    take(d + 2 * order + 4);
    BSplineSpan span;
    // Near-equality is not transitive, so knots before d may match this u without having matched
    // the previous one. Stepping back over them makes s count the whole run.
    std::uint64_t from = d;
    const float u = knots[d];
    while (from > 0 && BSplineKnotsEqual(knots[from - 1], u)) --from;
    int code = BSplineLocate(knots.data(), kc, degree, u, from, &span);
    if (code != 0) return code;
    if (span.s >= order) {
      d = span.k + 1;
      continue;
    }
    TDW_BSplineNet net;
    code = BSplineBuildNet(cps.data(), knots.data(), degree, dim, span, &net);
    if (code != 0) return code;
    // s + h + 1 equals the order, so this many copies bring the knot to full multiplicity.
    const std::uint64_t n = span.h + 1;
    // Size of the control point array once these insertions are in, counting the points not taken
    // yet.
    const std::uint64_t total = (kc - order + n) * dim;
    if (total > kBSplineMaxFloats || kc + n > UINT32_MAX) return kBSplineOverflow;
    inserted.resize((span.h + 1 + n) * dim);
    BSplineInsertedPoints(net, n, inserted.data());
    const auto first = cps.begin() + static_cast<std::ptrdiff_t>((span.k - degree) * dim);
    const auto replaced = first + static_cast<std::ptrdiff_t>((span.h + 1) * dim);
    const auto at = cps.erase(first, replaced);
    cps.insert(at, inserted.begin(), inserted.end());
    knots.insert(knots.begin() + static_cast<std::ptrdiff_t>(span.k + 1), n, span.u);
    // Steps past the old run and the new copies, so each pass moves forward.
    d = span.k + n + 1;
  }
  // Brings over the remaining control points and the clamped end knots, which the loop left
  // untouched.
  take(UINT64_MAX);
  float* newCps = BSplineAllocFloats(cps.size());
  float* newKnots = BSplineAllocFloats(knots.size());
  // Both arrays must exist before the old ones are freed, so a failed allocation leaves work
  // intact.
  if (newCps == nullptr || newKnots == nullptr) {
    std::free(newCps);
    std::free(newKnots);
    return kBSplineAllocFailed;
  }
  std::memcpy(newCps, cps.data(), cps.size() * sizeof(float));
  std::memcpy(newKnots, knots.data(), knots.size() * sizeof(float));
  std::free(work->controlPoints);
  std::free(work->knots);
  work->controlPoints = newCps;
  work->knots = newKnots;
  work->controlPointCount = static_cast<std::uint32_t>(cps.size() / dim);
  work->knotCount = static_cast<std::uint32_t>(knots.size());
  return 0;
}

// Raises the knot u to full multiplicity; *last receives the index of the run's last knot.
int BSplineRaiseKnot(TDW_BSpline* work, float u, std::uint64_t* last) {
  // Relies on the tolerance-based multiplicity from the evaluation. A knot already at full
  // multiplicity changes nothing; otherwise the h + 1 copies follow index k, so the run ends at k
  // + h + 1.
  TDW_BSplineNet net;
  int code = BSplineEvaluate(work, u, &net);
  if (code != 0) return code;
  if (net.s >= work->order) {
    *last = net.k;
    return 0;
  }
  code = BSplineInsertKnot(work, &net, net.h + 1, work);
  if (code != 0) return code;
  *last = std::uint64_t{net.k} + net.h + 1;
  return 0;
}

}  // namespace

TDW_BSpline::~TDW_BSpline() { BSplineFree(this); }

TDW_BSplineNet::~TDW_BSplineNet() { BSplineNetFree(this); }

// Zeroing every field makes a second call harmless, which matters because the destructor calls
// this again on records freed earlier.
void BSplineFree(TDW_BSpline* spline) {
  if (spline == nullptr) return;
  std::free(spline->controlPoints);
  std::free(spline->knots);
  spline->degree = 0;
  spline->order = 0;
  spline->dimension = 0;
  spline->controlPointCount = 0;
  spline->knotCount = 0;
  spline->controlPoints = nullptr;
  spline->knots = nullptr;
}

// result points into points, so it is cleared but not freed itself.
void BSplineNetFree(TDW_BSplineNet* net) {
  if (net == nullptr) return;
  std::free(net->points);
  net->u = 0;
  net->k = 0;
  net->s = 0;
  net->h = 0;
  net->dimension = 0;
  net->pointCount = 0;
  net->points = nullptr;
  net->result = nullptr;
}

// out is emptied first, so every failure leaves it empty, and its fields are set only once both
// allocations have succeeded. Control points start at zero.
int BSplineCreate(std::uint32_t degree, std::uint32_t dimension, std::uint32_t controlPointCount,
                  std::uint32_t layout, TDW_BSpline* out) {
  if (out == nullptr) return kBSplineOverflow;
  BSplineFree(out);
  if (dimension == 0) return kBSplineNoDimension;
  if (degree >= controlPointCount) return kBSplineDegreeTooLarge;
  const std::uint64_t order = std::uint64_t{degree} + 1;
  const std::uint64_t knotCount = controlPointCount + order;
  const std::uint64_t cpFloats = std::uint64_t{controlPointCount} * dimension;
  if (knotCount > UINT32_MAX || knotCount > kBSplineMaxFloats || cpFloats > kBSplineMaxFloats)
    return kBSplineOverflow;
  float* cps = BSplineAllocFloats(cpFloats);
  float* knots = BSplineAllocFloats(knotCount);
  if (cps == nullptr || knots == nullptr) {
    std::free(cps);
    std::free(knots);
    return kBSplineAllocFailed;
  }
  out->degree = degree;
  out->order = static_cast<std::uint32_t>(order);
  out->dimension = dimension;
  out->controlPointCount = controlPointCount;
  out->knotCount = static_cast<std::uint32_t>(knotCount);
  out->controlPoints = cps;
  out->knots = knots;
  BSplineLayOutKnots(out, layout);
  return 0;
}

// With spline and out the same record, its knots are overwritten in place after the check, since
// BSplineCopy refuses that case. Control points keep their values.
int BSplineSetupKnots(const TDW_BSpline* spline, std::uint32_t layout, TDW_BSpline* out) {
  if (out == nullptr) return kBSplineOverflow;
  if (spline != out) {
    const int code = BSplineCopy(spline, out);
    if (code != 0) return code;
  } else {
    const int code = BSplineCheckRecord(spline);
    if (code != 0) return code;
  }
  BSplineLayOutKnots(out, layout);
  return 0;
}

// A shared record is refused before anything is freed. Every other failure with a non-null out
// leaves out empty.
int BSplineCopy(const TDW_BSpline* source, TDW_BSpline* out) {
  if (source == out) return kBSplineSameRecord;
  if (out == nullptr) return kBSplineOverflow;
  const int code = BSplineCheckRecord(source);
  if (code != 0) {
    BSplineFree(out);
    return code;
  }
  const std::uint64_t cpFloats = std::uint64_t{source->controlPointCount} * source->dimension;
  float* cps = BSplineAllocFloats(cpFloats);
  float* knots = BSplineAllocFloats(source->knotCount);
  BSplineFree(out);
  if (cps == nullptr || knots == nullptr) {
    std::free(cps);
    std::free(knots);
    return kBSplineAllocFailed;
  }
  std::memcpy(cps, source->controlPoints, cpFloats * sizeof(float));
  std::memcpy(knots, source->knots, source->knotCount * sizeof(float));
  out->degree = source->degree;
  out->order = source->order;
  out->dimension = source->dimension;
  out->controlPointCount = source->controlPointCount;
  out->knotCount = source->knotCount;
  out->controlPoints = cps;
  out->knots = knots;
  return 0;
}

// Both arrays change by the same n and the degree stays, so knotCount remains controlPointCount +
// order. Zero knots added at the back can break the non-decreasing order until the caller fills
// them, as BSplineInsertKnot does.
int BSplineResize(const TDW_BSpline* spline, std::int32_t n, bool atBack, TDW_BSpline* out) {
  if (out == nullptr) return kBSplineOverflow;
  int code = BSplineCheckRecord(spline);
  if (code != 0) return code;
  if (n == 0) return spline == out ? 0 : BSplineCopy(spline, out);
  const std::int64_t newCount = std::int64_t{spline->controlPointCount} + n;
  const std::int64_t newKnots = std::int64_t{spline->knotCount} + n;
  const std::uint32_t dim = spline->dimension;
  // The sign is tested before newCount is cast to unsigned.
  if (newCount < 0 || newKnots > std::int64_t{UINT32_MAX} ||
      static_cast<std::uint64_t>(newCount) * dim > kBSplineMaxFloats ||
      static_cast<std::uint64_t>(newKnots) > kBSplineMaxFloats)
    return kBSplineOverflow;
  if (spline->degree >= newCount) return kBSplineDegreeTooLarge;
  float* cps = BSplineAllocFloats(static_cast<std::uint64_t>(newCount) * dim);
  float* knots = BSplineAllocFloats(static_cast<std::uint64_t>(newKnots));
  if (cps == nullptr || knots == nullptr) {
    std::free(cps);
    std::free(knots);
    if (out != spline) BSplineFree(out);
    return kBSplineAllocFailed;
  }
  // Old entries keep their place unless the front grows (they move up) or shrinks (the first go).
  const std::uint64_t keptCps = std::min<std::uint64_t>(spline->controlPointCount, newCount);
  const std::uint64_t keptKnots = std::min<std::uint64_t>(spline->knotCount, newKnots);
  // Widened before the negation, as the lowest 32-bit value has no positive counterpart.
  const std::uint64_t shift = static_cast<std::uint64_t>(n > 0 ? n : -std::int64_t{n});
  // For n = -2 at the front, copying starts at old entry 2; for n = 2 at the front, old entry 0
  // lands at index 2. At the back both offsets are 0.
  const std::uint64_t oldFrom = !atBack && n < 0 ? shift : 0;
  const std::uint64_t newFrom = !atBack && n > 0 ? shift : 0;
  std::memcpy(cps + newFrom * dim, spline->controlPoints + oldFrom * dim, keptCps * dim * sizeof(float));
  std::memcpy(knots + newFrom, spline->knots + oldFrom, keptKnots * sizeof(float));
  // The old arrays are released only when the finished record is taken over, after the copying,
  // which is why out may be the input.
  TDW_BSpline resized;
  resized.degree = spline->degree;
  resized.order = spline->order;
  resized.dimension = dim;
  resized.controlPointCount = static_cast<std::uint32_t>(newCount);
  resized.knotCount = static_cast<std::uint32_t>(newKnots);
  resized.controlPoints = cps;
  resized.knots = knots;
  BSplineTake(&resized, out);
  return 0;
}

// The net is emptied first, so a refused evaluation leaves no points from an earlier one. The knot
// check makes each call linear in the knot count.
int BSplineEvaluate(const TDW_BSpline* spline, float u, TDW_BSplineNet* net) {
  if (net == nullptr) return kBSplineOverflow;
  BSplineNetFree(net);
  int code = BSplineCheckRecord(spline);
  if (code != 0) return code;
  code = BSplineCheckKnots(spline);
  if (code != 0) return code;
  if (!std::isfinite(u)) return kBSplineUndefinedAt;
  BSplineSpan span;
  code = BSplineLocate(spline->knots, spline->knotCount, spline->degree, u, 0, &span);
  if (code != 0) return code;
  return BSplineBuildNet(spline->controlPoints, spline->knots, spline->degree, spline->dimension, span, net);
}

// On 0 0 0 0.5 1 1 1 with degree 2, inserting 0.5 twice replaces control points 1 and 2 by four,
// giving 6 points and 9 knots. The net no longer describes the spline afterwards; evaluate again
// before another insertion.
int BSplineInsertKnot(const TDW_BSpline* spline, const TDW_BSplineNet* net, std::uint32_t n,
                      TDW_BSpline* out) {
  if (out == nullptr) return kBSplineOverflow;
  int code = BSplineCheckRecord(spline);
  if (code == 0 && !BSplineNetFits(spline, net)) code = kBSplineUndefinedAt;
  // No knot may exceed multiplicity order, so a net at full multiplicity accepts only n = 0.
  if (code == 0 && std::uint64_t{n} + net->s > spline->order) code = kBSplineMultiplicity;
  if (code == 0 && n > INT32_MAX) code = kBSplineOverflow;
  if (code != 0) {
    if (out != spline) BSplineFree(out);
    return code;
  }
  // Copied before the resize, which may replace the arrays when out is the spline.
  const std::uint64_t k = net->k;
  const std::uint64_t first = k - spline->degree;
  const std::uint64_t oldCount = spline->controlPointCount;
  const std::uint64_t oldKnots = spline->knotCount;
  code = BSplineResize(spline, static_cast<std::int32_t>(n), true, out);
  // For n = 0 the resize has already made the copy, if out is another record.
  if (code != 0 || n == 0) return code;
  const std::uint32_t dim = out->dimension;
  const std::uint64_t h = net->h;
  // The old points after the replaced ones move up by n; the net fills the gap.
  const std::uint64_t tail = first + h + 1;
  // Must run before the new points are written, as they spill into the tail's old place. The
  // ranges can overlap, hence memmove.
  std::memmove(out->controlPoints + (tail + n) * dim, out->controlPoints + tail * dim,
               (oldCount - tail) * dim * sizeof(float));
  // Reads from the net, which holds its own copies of the old points, so overwriting them here
  // does no harm.
  BSplineInsertedPoints(*net, n, out->controlPoints + first * dim);
  std::memmove(out->knots + k + 1 + n, out->knots + k + 1, (oldKnots - k - 1) * sizeof(float));
  for (std::uint64_t i = 0; i < n; ++i) out->knots[k + 1 + i] = net->u;
  return 0;
}

// Uniform knots 0 to 6 (in sixths) with degree 2 and 4 control points become 2 2 2 3 4 4 4 after
// both clamps, still 4 points. Raising the 3 gives 2 2 2 3 3 3 4 4 4 and 6 points: two segments of
// three.
int BSplineToBezierSegments(const TDW_BSpline* spline, TDW_BSpline* out) {
  if (out == nullptr) return kBSplineOverflow;
  TDW_BSpline work;
  int code = BSplineCheckRecord(spline);
  if (code == 0) code = BSplineCheckKnots(spline);
  if (code == 0) {
    // Computed in double because the product of these factors could wrap a 64-bit integer.
    const double order = spline->order;
    if (static_cast<double>(spline->knotCount) * order * order * spline->dimension / 2 >
        static_cast<double>(kBSplineMaxConversionWork))
      code = kBSplineOverflow;
  }
  if (code == 0) code = BSplineCopy(spline, &work);
  const std::uint32_t degree = work.degree;
  // Clamp the start: the first domain knot at full multiplicity, the points before it dropped.
  if (code == 0 && !BSplineKnotsEqual(work.knots[0], work.knots[degree])) {
    // last ends up as the index of the start knot's final copy. Dropping last - degree entries
    // from the front moves it to index degree, so the first order knots are all that knot. In the
    // example last is 4 and 2 entries go.
    std::uint64_t last = 0;
    code = BSplineRaiseKnot(&work, work.knots[degree], &last);
    if (code == 0) code = BSplineResize(&work, -static_cast<std::int32_t>(last - degree), false, &work);
  }
  // Clamp the end likewise.
  if (code == 0 &&
      !BSplineKnotsEqual(work.knots[work.knotCount - 1], work.knots[work.knotCount - work.order])) {
    std::uint64_t last = 0;
    code = BSplineRaiseKnot(&work, work.knots[work.knotCount - work.order], &last);
    if (code == 0) {
      // Entries behind the end knot's final copy. In the example there are 9 knots and last is 6,
      // so 2 go.
      const std::uint64_t surplus = work.knotCount - 1 - last;
      code = BSplineResize(&work, -static_cast<std::int32_t>(surplus), true, &work);
    }
  }
  // Needs both ends clamped, since it skips the first and last order knots.
  if (code == 0) code = BSplineRaiseInteriorKnots(&work);
  if (code != 0) {
    if (out != spline) BSplineFree(out);
    return code;
  }
  // The input has only been read up to here, so any earlier failure leaves it as it was, even when
  // it is also out.
  BSplineTake(&work, out);
  return 0;
}

// The texts are string literals, so callers must not free them. A code without a case, 0 included,
// gets the default text.
const char* BSplineErrorText(int code) {
  switch (code) {
    case kBSplineAllocFailed:
      return "malloc failed";
    case kBSplineOverflow:
      return "over/underflow detected";
    case kBSplineNoDimension:
      return "dim == 0";
    case kBSplineDegreeTooLarge:
      return "deg >= number of control points";
    case kBSplineUndefinedAt:
      return "spline is undefined at given u";
    case kBSplineMultiplicity:
      return "s > order";
    case kBSplineSameRecord:
      return "input == output";
    default:
      return "unkown error";
  }
}

// spline_ is declared before error_, so it is already constructed when this initializer fills it.
CDW_BSplineCurve::CDW_BSplineCurve(std::uint32_t degree, std::uint32_t dimension,
                                   std::uint32_t controlPointCount, std::uint32_t layout)
    : error_(BSplineCreate(degree, dimension, controlPointCount, layout, &spline_)) {}

// Copying an empty curve fails with kBSplineNoDimension, whatever code the source holds, since its
// dimension is 0.
CDW_BSplineCurve::CDW_BSplineCurve(const CDW_BSplineCurve& other)
    : error_(BSplineCopy(&other.spline_, &spline_)) {}

CDW_BSplineCurve::~CDW_BSplineCurve() = default;

// Converts into a separate record and takes it over only on success. Success also resets error_ to
// 0. Pointers obtained earlier from GetControlPoints or GetKnots are then dangling, because the
// old arrays are freed.
int CDW_BSplineCurve::ToBezierSegments() {
  TDW_BSpline converted;
  error_ = BSplineToBezierSegments(&spline_, &converted);
  if (error_ == 0) BSplineTake(&converted, &spline_);
  return error_;
}
