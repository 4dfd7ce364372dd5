/*
 * Turns path text and point lists into two parallel arrays, operations and their numbers, then
 * plays them back through engine callbacks. Text passes from ParsePathData through AppendPathSet,
 * which makes relative numbers absolute, to AppendPathOp, where operations and numbers are added
 * together and the current point moves. Later commands depend on the state earlier ones leave in
 * the path (current point, subpath start, last operation, reflections), so sets must be appended
 * in text order. ArcToCurves stands apart: it keeps no state and works only on its arguments.
 */
#include "formats/svg/TDW_SvgPathData.h"

#include <cmath>
#include <cstring>

#include "formats/svg/TDW_SvgRenderEngine.h"

namespace dwsvgparser {

// Zero and -1 are kept apart for ParsePathData: 0 stores a close-path without reading numbers, a
// negative count ends the parse with ParseError.
int SvgPathArgumentsOf(char letter) {
  switch (letter) {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't':
      return 2;
    case 'H': case 'h': case 'V': case 'v':
      return 1;
    case 'C': case 'c':
      return 6;
    case 'S': case 's': case 'Q': case 'q':
      return 4;
    case 'A': case 'a':
      return 7;
    case 'Z': case 'z':
      return 0;
    default:
      return -1;
  }
}

namespace {

bool SvgPathIsRelative(char letter) { return letter >= 'a' && letter <= 'z'; }

// A cubic (3 points) or quadratic (2 points) curve; a smooth one takes its first control point from
// the reflection of the previous curve of its kind, else the current point. The reflection of its
// last control point is kept for the next smooth curve.
SvgStatus SvgPathStoreCurve(TDW_SvgPathData& path, SvgPathOp op, bool smooth, int points, const double* n,
                            double ox, double oy, double& reflectX, double& reflectY) {
  double a[6];
  int k = 0;
  if (smooth) {
    // Only an operation of the same kind directly before counts: after "Q", an "S" starts from the
    // current point, not from the quadratic's reflection.
    const bool reflect = path.has_last_op && path.last_op == op;
    a[0] = reflect ? reflectX : path.current_x;
    a[1] = reflect ? reflectY : path.current_y;
    k = 2;
  }
  // k and i run apart for a smooth curve: the text gives no first control point, so n[0] lands in
  // a[2]. An "S" set has 4 numbers and fills a[2] to a[5].
  for (int i = 0; k < 2 * points; k += 2, i += 2) {
    a[k] = n[i] + ox;
    a[k + 1] = n[i + 1] + oy;
  }
  // The reflection is updated only after the store succeeds, so a rejected curve leaves it as it
  // was.
  const SvgStatus status = AppendPathOp(path, op, a);
  if (status != Success) return status;
  // End point times two minus the last control point: control (3, 4) and end (5, 6) give (7, 8).
  // The indices are a[4] and a[2] for a cubic, a[2] and a[0] for a quadratic.
  reflectX = 2 * a[2 * points - 2] - a[2 * points - 4];
  reflectY = 2 * a[2 * points - 1] - a[2 * points - 3];
  return Success;
}

}  // namespace

SvgStatus AppendPathSet(TDW_SvgPathData& path, char letter, const double* n, bool firstSet) {
  const char command = static_cast<char>(SvgPathIsRelative(letter) ? letter - 'a' + 'A' : letter);
  // The offsets are taken once, before anything is stored, because AppendPathOp moves the current
  // point. All points of a relative curve therefore count from where the set began, not from one
  // another.
  const double ox = SvgPathIsRelative(letter) ? path.current_x : 0.0;
  const double oy = SvgPathIsRelative(letter) ? path.current_y : 0.0;
  double a[7];
  SvgStatus status = Success;
  switch (command) {
    case 'M':
    case 'L': {
      a[0] = n[0] + ox;
      a[1] = n[1] + oy;
      const bool move = command == 'M' && firstSet;
      status = AppendPathOp(path, move ? SvgPathOp::MoveTo : SvgPathOp::LineTo, a);
      if (status != Success) return status;
      // AppendPathOp does not record the subpath start, so it is done here. Without it a later
      // close-path would return to the wrong point.
      if (move) {
        path.subpath_start_x = a[0];
        path.subpath_start_y = a[1];
      }
      break;
    }
    case 'H':
      a[0] = n[0] + ox;
      a[1] = path.current_y;
      status = AppendPathOp(path, SvgPathOp::LineTo, a);
      break;
    case 'V':
      a[0] = path.current_x;
      a[1] = n[0] + oy;
      status = AppendPathOp(path, SvgPathOp::LineTo, a);
      break;
    case 'C':
    case 'S':
      status = SvgPathStoreCurve(path, SvgPathOp::CurveTo, command == 'S', 3, n, ox, oy,
                                 path.cubic_reflection_x, path.cubic_reflection_y);
      if (status != Success) return status;
      break;
    case 'Q':
    case 'T':
      status = SvgPathStoreCurve(path, SvgPathOp::QuadraticCurveTo, command == 'T', 2, n, ox, oy,
                                 path.quadratic_reflection_x, path.quadratic_reflection_y);
      if (status != Success) return status;
      break;
    case 'A':
      // Only the end point is relative; the flags are whole numbers.
      a[0] = n[0];
      a[1] = n[1];
      a[2] = n[2];
      // Cutting keeps an infinite or NaN flag as it is, so AppendPathOp still rejects it.
      a[3] = std::trunc(n[3]);
      a[4] = std::trunc(n[4]);
      a[5] = n[5] + ox;
      a[6] = n[6] + oy;
      status = AppendPathOp(path, SvgPathOp::ArcTo, a);
      break;
    default:
      return ParseError;
  }
  return status;
}

// Both the writer and RenderPathData step through args by these counts. They must match what is
// stored, or each later operation would read its neighbour's numbers.
int SvgPathOpArgumentCount(SvgPathOp op) {
  switch (op) {
    case SvgPathOp::MoveTo:
    case SvgPathOp::LineTo:
      return 2;
    case SvgPathOp::CurveTo:
      return 6;
    case SvgPathOp::QuadraticCurveTo:
      return 4;
    case SvgPathOp::ArcTo:
      return 7;
    case SvgPathOp::ClosePath:
      return 0;
  }
  return 0;
}

SvgStatus AppendPathOp(TDW_SvgPathData& path, SvgPathOp op, const double* arguments) {
  const int count = SvgPathOpArgumentCount(op);
  // All numbers are checked before the first push, so a failure cannot leave ops and args out of
  // step. With a count of 0 the pointer is never read and may be null, as for a close-path.
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(arguments[i])) return ParseError;
  }
  path.ops.push_back(op);
  path.args.insert(path.args.end(), arguments, arguments + count);
  path.last_op = op;
  path.has_last_op = true;
  if (op == SvgPathOp::ClosePath) {
    // Closing moves the current point back: after "M1 1 L5 5 Z", "l2 0" ends at (3, 1).
    path.current_x = path.subpath_start_x;
    path.current_y = path.subpath_start_y;
  } else if (count >= 2) {
    // Each operation with arguments ends in its end point, so the last two numbers serve them all;
    // for an arc these are arguments 5 and 6.
    path.current_x = arguments[count - 2];
    path.current_y = arguments[count - 1];
  }
  return Success;
}

namespace {

// One set of arc numbers. The two flags are single digits that need no separator
// ("a7 7 0 100 14" is 7, 7, 0, 1, 0, 0, 14), as icon optimisers write them.
SvgStatus SvgPathReadArcSet(const char* text, double* numbers, const char** end) {
  const char* p = text;
  if (ReadNumbers(p, numbers, 3, &p) != Success) {
    *end = p;
    return ArgsExhausted;
  }
  for (int i = 3; i < 5; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ',') ++p;
    // Failing here is not final: ParsePathData reads the same set again as plain numbers. For "1.9
    // 0.5" the first flag takes the "1" and the "." stops the second.
    if (*p != '0' && *p != '1') {
      *end = p;
      return ArgsExhausted;
    }
    numbers[i] = *p == '1' ? 1.0 : 0.0;
    ++p;
  }
  return ReadNumbers(p, numbers + 5, 2, end);
}

}  // namespace

SvgStatus ParsePathData(TDW_SvgPathData& path, const char* text) {
  if (text == nullptr) return ParseError;
  const char* p = text;
  // A guess from the text's length (written numbers take a few characters each), so that long
  // path data is not copied over and over while it grows.
  const std::size_t length = std::strlen(text);
  // 400 characters reserve room for 100 more numbers and 25 more operations, on top of what the
  // path already holds.
  path.args.reserve(path.args.size() + length / 4);
  path.ops.reserve(path.ops.size() + length / 16);
  for (;;) {
    p = SkipSvgSpace(p);
    if (*p == '\0') return Success;
    const char letter = *p;
    const int count = SvgPathArgumentsOf(letter);
    if (count < 0) return ParseError;
    ++p;
    if (count == 0) {
      const SvgStatus status = AppendPathOp(path, SvgPathOp::ClosePath, nullptr);
      if (status != Success) return status;
      continue;
    }
    double numbers[7];
    bool firstSet = true;
    for (;;) {
      const char* end = p;
      // For an arc the compact reading is tried first, and ReadNumbers runs only if that fails,
      // starting again at p and overwriting numbers and end.
      const bool arc = letter == 'A' || letter == 'a';
      // Flags written as numbers of their own ("1.9 0.5") are read as numbers and cut.
      if ((!arc || SvgPathReadArcSet(p, numbers, &end) != Success) &&
          ReadNumbers(p, numbers, count, &end) != Success) {
        // This is also the normal way out after the last set of a command. The outer loop then
        // takes the stopping character as the next command letter, or returns ParseError if it is
        // none.
        p = end;  // the incomplete set is dropped; go on at the character that stopped it
        break;
      }
      p = end;
      const SvgStatus status = AppendPathSet(path, letter, numbers, firstSet);
      if (status != Success) return status;
      // "M0 0 10 0 10 10" thus gives one move-to and two line-tos.
      firstSet = false;
    }
  }
}

SvgStatus ParsePointList(TDW_SvgPathData& path, const char* text, bool close) {
  if (text == nullptr) return ParseError;
  const char* p = SkipSvgSpace(text);
  bool first = true;
  while (*p != '\0') {
    double pair[2];
    const char* end = p;
    // An odd count of numbers fails here, but the pairs already stored stay in the path.
    if (ReadNumbers(p, pair, 2, &end) != Success) return ParseError;
    const SvgStatus status = AppendPathOp(path, first ? SvgPathOp::MoveTo : SvgPathOp::LineTo, pair);
    if (status != Success) return status;
    if (first) {
      path.subpath_start_x = pair[0];
      path.subpath_start_y = pair[1];
    }
    first = false;
    p = SkipSvgSpace(end);
  }
  // first is still true when no pair was read, so an empty list does not get a lone close-path.
  if (close && !first) return AppendPathOp(path, SvgPathOp::ClosePath, nullptr);
  return Success;
}

SvgStatus RenderPathData(const TDW_SvgPathData& path, const TDW_SvgRenderEngine& engine) {
  void* context = engine.context;
  std::size_t k = 0;
  for (const SvgPathOp op : path.ops) {
    const double* a = path.args.data() + k;
    // k moves on even when the callback is null, so that skipped operations do not shift the
    // arguments of later ones.
    k += static_cast<std::size_t>(SvgPathOpArgumentCount(op));
    switch (op) {
      case SvgPathOp::MoveTo:
        if (engine.moveTo) engine.moveTo(context, a[0], a[1]);
        break;
      case SvgPathOp::LineTo:
        if (engine.lineTo) engine.lineTo(context, a[0], a[1]);
        break;
      case SvgPathOp::CurveTo:
        if (engine.curveTo) engine.curveTo(context, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
      case SvgPathOp::QuadraticCurveTo:
        if (engine.quadraticCurveTo) engine.quadraticCurveTo(context, a[0], a[1], a[2], a[3]);
        break;
      case SvgPathOp::ArcTo:
        if (engine.arcTo) {
          engine.arcTo(context, a[0], a[1], a[2], static_cast<int>(a[3]), static_cast<int>(a[4]), a[5], a[6]);
        }
        break;
      case SvgPathOp::ClosePath:
        if (engine.closePath) engine.closePath(context);
        break;
    }
  }
  if (engine.renderPath) engine.renderPath(context);
  return Success;
}

// Maps the ellipse to a unit circle, finds the centre and the two end angles there, cuts the turn
// into pieces and maps each piece's cubic back.
SvgArcShape ArcToCurves(double x0, double y0, double rx, double ry, double rotation, int largeArc, int sweep,
                        double x, double y, std::vector<TDW_SvgCubic>& out) {
  out.clear();
  const double inputs[] = {x0, y0, rx, ry, rotation, x, y};
  for (const double value : inputs) {
    if (!std::isfinite(value)) return SvgArcShape::Nothing;
  }
  if (x0 == x && y0 == y) return SvgArcShape::Nothing;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0.0 || ry == 0.0) return SvgArcShape::Line;

  constexpr double kTwoPi = 6.283185307179586;
  const double phi = rotation * 0.017453292519943295;
  const double s = std::sin(phi);
  const double c = std::cos(phi);

  const double dx = (x0 - x) / 2;
  const double dy = (y0 - y) / 2;
  const double x1p = c * dx + s * dy;
  const double y1p = -s * dx + c * dy;
  // The square root of x1'² / rx² + y1'² / ry², taken without squaring tiny radii first.
  const double grow = std::hypot(x1p / rx, y1p / ry);
  // Above 1 the radii cannot span the two points. From (0, 0) to (10, 0) with radii 2, grow is 2.5
  // and both become 5, just a half circle.
  if (grow > 1) {
    rx *= grow;
    ry *= grow;
  }
  if (!std::isfinite(rx) || !std::isfinite(ry)) return SvgArcShape::Line;

  // Undoes the rotation, then divides by the radii; b00 to b11 below are the inverse.
  const double a00 = c / rx, a01 = s / rx, a10 = -s / ry, a11 = c / ry;
  const double p0x = a00 * x0 + a01 * y0, p0y = a10 * x0 + a11 * y0;
  const double p1x = a00 * x + a01 * y, p1y = a10 * x + a11 * y;

  const double d = (p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y);
  // Written as a negated comparison so that NaN is caught as well as zero.
  if (!(d > 0.0) || !std::isfinite(d)) return SvgArcShape::Line;
  // f is the centre's distance from the chord's middle, as a share of the chord's length. After
  // growing, d is about 4 and rounding can push the difference below zero, hence the fmax.
  double f = std::sqrt(std::fmax(0.0, 1.0 / d - 0.25));
  // Two circles pass through both points, and the sign picks one. From (1, 0) to (0, 1) on a unit
  // circle, large-arc 0 with sweep 1 gives centre (0, 0), and sweep 0 gives (1, 1).
  if ((largeArc != 0) == (sweep != 0)) f = -f;
  const double xc = (p0x + p1x) / 2 - f * (p1y - p0y);
  const double yc = (p0y + p1y) / 2 + f * (p1x - p0x);

  const double theta0 = std::atan2(p0y - yc, p0x - xc);
  const double theta1 = std::atan2(p1y - yc, p1x - xc);
  double delta = theta1 - theta0;
  // atan2 angles jump at half a turn. From 3.0 to -3.0 with sweep set, delta is -6.0 and becomes
  // about 0.283, the short way across the jump.
  if (sweep != 0 && delta < 0) {
    delta += kTwoPi;
  } else if (sweep == 0 && delta > 0) {
    delta -= kTwoPi;
  }
  if (!std::isfinite(delta)) return SvgArcShape::Line;

  // The divisor is slightly above a quarter turn (1.5708), so rounding noise on an exact quarter
  // does not add a second piece.
  const int segments = static_cast<int>(std::ceil(std::fabs(delta / 1.5717963267948964)));
  const double b00 = c * rx, b01 = -s * ry, b10 = s * rx, b11 = c * ry;
  const auto map = [&](double u, double v, double& outX, double& outY) {
    outX = b00 * u + b01 * v;
    outY = b10 * u + b11 * v;
  };
  for (int i = 0; i < segments; ++i) {
    // Angles are computed from theta0 each time, not summed up, so rounding does not build up and
    // neighbouring pieces meet at the same angle.
    const double a = theta0 + i * delta / segments;
    const double b = theta0 + (i + 1) * delta / segments;
    const double h = (b - a) / 2;
    const double sh2 = std::sin(h / 2);
    // Equals 4/3 · tan(h / 2), the length of the control arms on the unit circle: about 0.5523 for
    // a quarter turn. It takes the sign of h, so the arms point the right way for both sweep
    // directions.
    const double t = (8.0 / 3.0) * sh2 * sh2 / std::sin(h);
    TDW_SvgCubic cubic{};
    map(xc + std::cos(a) - t * std::sin(a), yc + std::sin(a) + t * std::cos(a), cubic.x1, cubic.y1);
    map(xc + std::cos(b) + t * std::sin(b), yc + std::sin(b) - t * std::cos(b), cubic.x2, cubic.y2);
    map(xc + std::cos(b), yc + std::sin(b), cubic.x, cubic.y);
    out.push_back(cubic);
  }
  if (!out.empty()) {
    // The last point is the given end point exactly, not its round trip through the unit circle.
    out.back().x = x;
    out.back().y = y;
  }
  // Mapping back can still overflow with huge values; then no partial curves are left in out.
  for (const TDW_SvgCubic& cubic : out) {
    const double values[] = {cubic.x1, cubic.y1, cubic.x2, cubic.y2, cubic.x, cubic.y};
    for (const double value : values) {
      if (!std::isfinite(value)) {
        out.clear();
        return SvgArcShape::Line;
      }
    }
  }
  // out is empty here when both angles came out equal and no piece was made.
  return out.empty() ? SvgArcShape::Line : SvgArcShape::Curves;
}

}  // namespace dwsvgparser
