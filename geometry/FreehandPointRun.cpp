/*
 * Thins a stroke's points and fits the stroke with a chain of cubics. The two jobs share no state
 * and can be used apart. Thinning marks points to keep while it splits index ranges on a stack,
 * then collects the marked ones in input order. Fitting copies the usable points, takes end
 * tangents from the outermost pairs and hands them to a local class. That class pops a piece,
 * solves for a cubic, measures its error, and then either appends the cubic to the contour or
 * pushes two halves that meet at the worst point.
 */
#include "geometry/FreehandPointRun.h"

#include <cmath>
#include <utility>

#include "geometry/CDW_KoltPath.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

constexpr int kFreehandReparameterisations = 20;

// Distance of p from the line through f and l; from the point itself when the run is closed.
double FreehandLineDistance(const CDW_PointD& p, const CDW_PointD& f, const CDW_PointD& l) {
  // A vertical chord has no slope, so the horizontal offset is the distance. Otherwise the line is
  // y = m*x + c: for f (0,0), l (4,4) and p (0,4), m is 1, c is 0 and the result is 4/sqrt(2),
  // about 2.83. The line is unbounded, so a point beyond either end is not measured to that end.
  if (f.x == l.x) {
    if (f.y == l.y) return std::hypot(p.x - f.x, p.y - f.y);
    return std::fabs(p.x - f.x);
  }
  const double m = (l.y - f.y) / (l.x - f.x);
  const double c = f.y - f.x * m;
  const double d = std::fabs(p.x * m - p.y + c) / std::sqrt(m * m + 1);
  if (std::isfinite(d)) return d;
  // A nearly vertical chord overflows the slope form; the cross product gives the same distance.
  const double dx = l.x - f.x, dy = l.y - f.y;
  return std::fabs(dx * (p.y - f.y) - dy * (p.x - f.x)) / std::hypot(dx, dy);
}

CDW_PointD FreehandNormalised(const CDW_PointD& v) {
  const double length = std::hypot(v.x, v.y);
  // A zero vector stays zero here and in FreehandScaled, so a missing tangent puts the handle on
  // its anchor instead of dividing by zero.
  if (length == 0 || !std::isfinite(length)) return v;
  return {v.x / length, v.y / length};
}

CDW_PointD FreehandScaled(const CDW_PointD& v, double length) {
  const double current = std::hypot(v.x, v.y);
  if (current == 0) return v;
  return {v.x * length / current, v.y * length / current};
}

double FreehandDot(const CDW_PointD& a, const CDW_PointD& b) { return a.x * b.x + a.y * b.y; }

// One run of the chain fit: the points, their parameters and the segment under work.
class FreehandChainFit {
 public:
  // Keeps references to the points and the contour, so both must outlive the fit.
  FreehandChainFit(const std::vector<CDW_PointD>& points, double error, CDW_KoltPath& out)
      : p_(points), error_(error), out_(out), u_(points.size()) {}

  void Run(const CDW_PointD& t1, const CDW_PointD& t2);

 private:
  // Both indexes are inclusive. t1 points forward from first and t2 points backward from last, so
  // both lead into the piece.
  struct Piece {
    size_t first, last;
    CDW_PointD t1, t2;
  };

  bool FitRunSegment(const Piece& piece, Piece& left, Piece& right);
  TDW_BezierSegment LeastSquaresSegment(const Piece& piece) const;
  double MaxError(const Piece& piece, const TDW_BezierSegment& bezier, size_t& worst) const;
  void Emit(const TDW_BezierSegment& b) {
    out_.CurveTo(b.p1.x, b.p1.y, b.p2.x, b.p2.y, b.p3.x, b.p3.y);
  }

  const std::vector<CDW_PointD>& p_;
  double error_;
  CDW_KoltPath& out_;
  // Scratch shared by the pieces: a piece rewrites its own range before use, which matters because
  // neighbours share an index that is 1 for the left piece and 0 for the right.
  std::vector<double> u_;
};

void FreehandChainFit::Run(const CDW_PointD& t1, const CDW_PointD& t2) {
  // Pieces in curve order without recursion: a long stroke may split once per point.
  std::vector<Piece> stack{{0, p_.size() - 1, t1, t2}};
  while (!stack.empty()) {
    const Piece piece = stack.back();
    stack.pop_back();
    Piece left, right;
    if (!FitRunSegment(piece, left, right)) {
      // Right goes in first so that left is popped and finished before it; cubics are appended to
      // the contour's end, so the other order would scramble the curve.
      stack.push_back(right);
      stack.push_back(left);
    }
  }
}

// True when the piece was emitted (or had nothing to draw); false with the two halves to fit.
bool FreehandChainFit::FitRunSegment(const Piece& piece, Piece& left, Piece& right) {
  const size_t first = piece.first, last = piece.last;
  const CDW_PointD& a = p_[first];
  const CDW_PointD& b = p_[last];
  if (last == first + 1) {
    // Two points leave nothing to fit, so the handles sit a third of the chord along the tangents:
    // for ends 3 apart, 1 unit from each.
    const double dist = std::hypot(b.x - a.x, b.y - a.y) / 3;
    if (dist == 0) return true;  // coincident ends: nothing to draw
    TDW_BezierSegment segment;
    segment.p0 = a;
    segment.p1 = a + FreehandScaled(piece.t1, dist);
    segment.p2 = b + FreehandScaled(piece.t2, dist);
    segment.p3 = b;
    Emit(segment);
    return true;
  }
  u_[first] = 0;
  for (size_t i = first + 1; i <= last; ++i) {
    u_[i] = u_[i - 1] + std::hypot(p_[i].x - p_[i - 1].x, p_[i].y - p_[i - 1].y);
  }
  const double total = u_[last];
  // Coincident points: nothing to draw, and no parameters to divide out.
  if (!(total > 0) || !std::isfinite(total)) return true;
  for (size_t i = first + 1; i <= last; ++i) u_[i] /= total;

  TDW_BezierSegment bezier = LeastSquaresSegment(piece);
  size_t worst = 0;
  double maxErr = MaxError(piece, bezier, worst);
  if (maxErr < error_) {
    Emit(bezier);
    return true;
  }
  // maxErr is a squared distance. With error_ 4, a value of 3 was emitted above, 10 is worth
  // refining, and 20 is split at once.
  if (maxErr < error_ * error_) {
    for (int k = 0; k < kFreehandReparameterisations; ++k) {
      for (size_t i = first; i <= last; ++i) {
        u_[i] = bezier.RefineNearestParameter(p_[i].x, p_[i].y, u_[i]);
      }
      bezier = LeastSquaresSegment(piece);
      maxErr = MaxError(piece, bezier, worst);
      if (maxErr < error_) {
        Emit(bezier);
        return true;
      }
    }
  }
  // Half the vector from the next point to the previous one. For (0,0), (1,1), (2,0) it normalises
  // to (-1,0), which leads back into the left half; the right half gets (1,0), so the two cubics
  // join smoothly. MaxError keeps worst strictly inside the piece, so both neighbours exist.
  const CDW_PointD centre = FreehandNormalised(
      {((p_[worst - 1].x - p_[worst].x) + (p_[worst].x - p_[worst + 1].x)) / 2,
       ((p_[worst - 1].y - p_[worst].y) + (p_[worst].y - p_[worst + 1].y)) / 2});
  left = {first, worst, piece.t1, centre};
  right = {worst, last, {-centre.x, -centre.y}, piece.t2};
  return false;
}

TDW_BezierSegment FreehandChainFit::LeastSquaresSegment(const Piece& piece) const {
  const size_t first = piece.first, last = piece.last;
  const CDW_PointD& a = p_[first];
  const CDW_PointD& b = p_[last];
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (size_t i = first; i <= last; ++i) {
    const double u = u_[i], r = 1 - u;
    const double b0 = r * r * r, b1 = 3 * u * r * r, b2 = 3 * u * u * r, b3 = u * u * u;
    const CDW_PointD a1 = FreehandScaled(piece.t1, b1);
    const CDW_PointD a2 = FreehandScaled(piece.t2, b2);
    c11 += FreehandDot(a1, a1);
    c12 += FreehandDot(a1, a2);
    c22 += FreehandDot(a2, a2);
    // What remains of the point once the fixed ends are taken out. The handles are a and b plus a
    // multiple of a tangent, so b1 counts towards a and b2 towards b.
    const CDW_PointD rest{p_[i].x - (b0 + b1) * a.x - (b2 + b3) * b.x,
                          p_[i].y - (b0 + b1) * a.y - (b2 + b3) * b.y};
    x1 += FreehandDot(a1, rest);
    x2 += FreehandDot(a2, rest);
  }
  // Cramer's rule on the 2x2 normal equations for the two handle lengths.
  const double det = c11 * c22 - c12 * c12;
  double alpha1 = det == 0 ? 0 : (c22 * x1 - c12 * x2) / det;
  double alpha2 = det == 0 ? 0 : (c11 * x2 - c12 * x1) / det;
  const double segLength = std::hypot(b.x - a.x, b.y - a.y);
  // A negative or tiny length would turn a handle round or collapse it, so both fall back to a
  // third of the chord. The negated tests also catch NaN.
  if (!(alpha1 >= 1e-6 * segLength) || !(alpha2 >= 1e-6 * segLength)) {
    alpha1 = alpha2 = segLength / 3;
  }
  TDW_BezierSegment segment;
  segment.p0 = a;
  segment.p1 = a + FreehandScaled(piece.t1, alpha1);
  segment.p2 = b + FreehandScaled(piece.t2, alpha2);
  segment.p3 = b;
  return segment;
}

double FreehandChainFit::MaxError(const Piece& piece, const TDW_BezierSegment& bezier,
                                  size_t& worst) const {
  // An interior index even when every distance fails to compare, so a split always shortens.
  worst = (piece.first + piece.last) / 2;
  double maxErr = 0;
  for (size_t i = piece.first + 1; i < piece.last; ++i) {
    CDW_PointD q;
    bezier.PointAt(u_[i], q, false);
    const double d = (q.x - p_[i].x) * (q.x - p_[i].x) + (q.y - p_[i].y) * (q.y - p_[i].y);
    if (d >= maxErr) {
      maxErr = d;
      worst = i;
    }
  }
  return maxErr;
}

}  // namespace

std::vector<const CDW_PointD*> ReducePointRun(const std::vector<const CDW_PointD*>& points,
                                              double tolerance) {
  const size_t n = points.size();
  if (n < 3) return points;
  std::vector<char> keep(n, 0);
  keep[0] = keep[n - 1] = 1;
  // Ranges still to split, without recursion: a stroke may need one level per point.
  std::vector<std::pair<size_t, size_t>> stack{{0, n - 1}};
  while (!stack.empty()) {
    const auto [lo, hi] = stack.back();
    stack.pop_back();
    // Neighbouring indexes have no point between them to test.
    if (hi < lo + 2) continue;
    // The first largest distance wins.
    double best = -1;
    size_t index = lo;
    for (size_t i = lo + 1; i < hi; ++i) {
      const double d = FreehandLineDistance(*points[i], *points[lo], *points[hi]);
      if (d > best) {
        best = d;
        index = i;
      }
    }
    // A point exactly at the tolerance is dropped. index still equals lo when no distance compared
    // greater, as with NaN.
    if (index > lo && best > tolerance) {
      keep[index] = 1;
      stack.push_back({index, hi});
      stack.push_back({lo, index});
    }
  }
  std::vector<const CDW_PointD*> kept;
  for (size_t i = 0; i < n; ++i) {
    // The result points at the caller's own points, so it is valid only while they live.
    if (keep[i]) kept.push_back(points[i]);
  }
  return kept;
}

void ReducePointRunCopy(const std::vector<const CDW_PointD*>& points, double tolerance,
                        std::vector<CDW_PointD>& out) {
  for (const CDW_PointD* p : ReducePointRun(points, tolerance)) out.push_back(*p);
}

CDW_KoltPath* FitCubicChain(CDW_KoltPath*& slot, const std::vector<const CDW_PointD*>& points,
                            double error) {
  std::vector<CDW_PointD> run;
  run.reserve(points.size());
  for (const CDW_PointD* p : points) {
    if (p != nullptr && std::isfinite(p->x) && std::isfinite(p->y)) run.push_back(*p);
  }
  // slot is left untouched on this path.
  if (run.empty()) return nullptr;
  auto* contour = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  slot = contour;
  contour->MoveTo(run[0].x, run[0].y);
  const size_t n = run.size();
  if (n == 1) return contour;
  const CDW_PointD t1 = FreehandNormalised(run[1] - run[0]);
  const CDW_PointD t2 = FreehandNormalised(run[n - 2] - run[n - 1]);
  FreehandChainFit fit(run, error, *contour);
  fit.Run(t1, t2);
  return contour;
}
