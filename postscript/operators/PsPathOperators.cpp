/*
 * Builds and queries the current path for the PostScript path operators. An operator pops its
 * coordinates as reals and hands them to the current graphics state, which adds the segment;
 * Checked turns a refusal by the state into a range error. Arcs are not stored as such: ExecuteArc
 * and ExecuteArcTangent both work out a centre, a start angle and a signed sweep, and AppendArc
 * turns these into cubic curves. Operands are in user space, whereas the path's bounds are in
 * device space, so pathbbox has to map back through the inverse matrix. The clipping operators
 * define no clip region.
 */
#include "postscript/operators/PsPathOperators.h"

#include <cmath>

#include "base/MatrixOperations.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsGraphicsOperands.h"

namespace pspath {

// Radians per degree, pi / 180: PostScript angles come in degrees and the standard trigonometric
// functions take radians, so 90 becomes about 1.5708.
constexpr double kDegrees = 0.017453292519943295;

// Pops the operands of a coordinate operator: false, with code 3, when one is missing.
bool PopCoordinates(CDW_PostscriptVM_Context& context, double* values, std::int32_t count) {
  // The values come back in the order they were pushed, so for a point values[0] is x and
  // values[1] is y, although y was on top of the stack.
  if (psgraphics::PopReals(context, values, count)) return true;
  context.SetError(kPsErrorMissing);
  return false;
}

// A path operation the state refused (a point that is not finite, or the run's memory) ends the
// run with code 6.
bool Checked(CDW_PostscriptVM_Context& context, bool added) {
  if (!added) context.SetError(kPsErrorRange);
  return added;
}

// Adds the circular arc around (cx, cy) of radius r from `start` sweeping `sweep` radians as
// cubic segments of at most a quarter turn each, after a line from the current point to the arc's
// start (or a move there when the path has no current point).
bool AppendArc(CDW_PostscriptVM_Object_GState& state, double cx, double cy, double r, double start,
               double sweep) {
  // Tested before anything is added, so a refused arc leaves the path as it was. An infinite sweep
  // would also make the piece count below meaningless.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(start) ||
      !std::isfinite(sweep))
    return false;
  const double x0 = cx + r * std::cos(start), y0 = cy + r * std::sin(start);
  const bool begun = state.path.CurrentSubpath() != nullptr ? state.LineTo(x0, y0) : state.MoveTo(x0, y0);
  if (!begun) return false;
  // A full circle gives 4 pieces and 100 degrees gives 2. The small subtraction absorbs rounding:
  // a quarter turn that comes out a hair above 1 would otherwise be cut into 2 pieces.
  const auto pieces = static_cast<std::int32_t>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9));
  // A zero sweep adds no curve, but the line or move to the start point has already been made.
  if (pieces <= 0) return true;
  const double step = sweep / pieces;
  // Length of the curve handles as a fraction of the radius, about 0.5523 for a quarter turn. It
  // takes the sign of step, so the handles of a clockwise arc point the other way without a
  // separate case.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double angle = start;
  for (std::int32_t i = 0; i < pieces; ++i) {
    const double c0 = std::cos(angle), s0 = std::sin(angle);
    const double c1 = std::cos(angle + step), s1 = std::sin(angle + step);
    // The first control point lies along the tangent at the piece's start, the second back along
    // the tangent at its end. For a unit circle from angle 0 over a quarter turn they are (1,
    // 0.5523) and (0.5523, 1), ending at (0, 1). If the state refuses a piece, the earlier ones
    // stay in the path and the caller ends the run.
    if (!state.CurveTo(cx + r * (c0 - k * s0), cy + r * (s0 + k * c0), cx + r * (c1 + k * s1),
                       cy + r * (s1 - k * c1), cx + r * c1, cy + r * s1))
      return false;
    angle += step;
  }
  return true;
}

// arc and arcn: the sweep runs counterclockwise (arc) or clockwise (arcn) from angle1 to angle2.
bool ExecuteArc(CDW_PostscriptVM_Context& context, bool clockwise) {
  // Operands in order: centre x, centre y, radius, angle1, angle2.
  double v[5];
  if (!PopCoordinates(context, v, 5)) return false;
  double a1 = v[3], a2 = v[4];
  if (!std::isfinite(a1) || !std::isfinite(a2)) return Checked(context, false);
  // fmod keeps the sign of the difference, so the result lies strictly between -360 and 360 and at
  // most one turn has to be added or taken away below. Whole extra turns vanish here.
  double sweep = std::fmod(a2 - a1, 360.0);
  if (clockwise) {
    // From 0 to 90 clockwise, 90 becomes -270: the long way round.
    if (sweep > 0) sweep -= 360;
    // Different angles a whole number of turns apart, such as 0 and 360, mean a full circle. Only
    // equal angles give an empty arc.
    if (sweep == 0 && a2 != a1) sweep = -360;
  } else {
    // From 350 to 10 the difference is -340, which becomes a sweep of 20 degrees through zero.
    if (sweep < 0) sweep += 360;
    if (sweep == 0 && a2 != a1) sweep = 360;
  }
  return Checked(context, AppendArc(psgraphics::CurrentState(context), v[0], v[1], v[2], a1 * kDegrees,
                                    sweep * kDegrees));
}

// arct and arcto: the arc of radius r tangent to the line from the current point to (x1, y1) and
// to the line from there to (x2, y2); the tangent points come back in t.
bool ExecuteArcTangent(CDW_PostscriptVM_Context& context, double t[4]) {
  double v[5];
  if (!PopCoordinates(context, v, 5)) return false;
  CDW_PostscriptVM_Object_GState& state = psgraphics::CurrentState(context);
  double x0, y0;
  state.CurrentPoint(x0, y0);
  const double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], r = v[4];
  // Both vectors start at the corner (x1, y1): u points back to the current point and w on to (x2,
  // y2).
  double ux = x0 - x1, uy = y0 - y1, wx = x2 - x1, wy = y2 - y1;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  // Both tangent points are preset to the corner, so the early exit below returns sensible values
  // in t.
  t[0] = t[2] = x1;
  t[1] = t[3] = y1;
  // The sine of the angle from u to w, with its sign telling which way the path turns. The lengths
  // are tested first to avoid a division by zero.
  const double cross = lu > 0 && lw > 0 ? (ux * wy - uy * wx) / (lu * lw) : 0;
  if (lu == 0 || lw == 0 || std::fabs(cross) < 1e-12 || r == 0) {
    // Collinear points or no radius: the corner itself.
    const bool added = state.path.CurrentSubpath() != nullptr ? state.LineTo(x1, y1) : state.MoveTo(x1, y1);
    return Checked(context, added);
  }
  ux /= lu;
  uy /= lu;
  wx /= lw;
  wy /= lw;
  // Rounding can push the dot product of two unit vectors slightly beyond 1 or -1, where acos
  // would return NaN.
  const double between = std::acos(std::clamp(ux * wx + uy * wy, -1.0, 1.0));
  // How far from the corner the circle touches each line. With the current point (0, 0), corner
  // (10, 0), end (10, 10) and radius 5, the angle between is 90 degrees and the distance 5, so the
  // tangent points are (5, 0) and (10, 5).
  const double distance = std::fabs(r) / std::tan(between / 2);
  t[0] = x1 + ux * distance;
  t[1] = y1 + uy * distance;
  t[2] = x1 + wx * distance;
  t[3] = y1 + wy * distance;
  // The centre lies on the bisector, on the inside of the corner.
  double bx = ux + wx, by = uy + wy;
  // Not zero here: u and w would have to be opposite, and the collinear case has already returned.
  const double lb = std::hypot(bx, by);
  bx /= lb;
  by /= lb;
  // In the same example this is 5 / sin(45 degrees), about 7.07 along the bisector, which puts the
  // centre at (5, 5).
  const double toCentre = std::fabs(r) / std::sin(between / 2);
  const double cx = x1 + bx * toCentre, cy = y1 + by * toCentre;
  const double start = std::atan2(t[1] - cy, t[0] - cx);
  // Travelling in along -u and out along w: a left turn runs counterclockwise.
  const double sweep = (M_PI - between) * (cross < 0 ? 1 : -1);
  // AppendArc itself draws the line from the current point to the first tangent point.
  return Checked(context, AppendArc(state, cx, cy, std::fabs(r), start, sweep));
}

}  // namespace pspath

bool CDW_PostscriptVM_Object_Operator_NewPath::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).NewPath();
  return true;
}

// The coordinate operators below share this pattern: too few operands end in the missing-operand
// error, a point the state will not take in the range error.
bool CDW_PostscriptVM_Object_Operator_MoveTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  if (!pspath::PopCoordinates(context, v, 2)) return false;
  return pspath::Checked(context, psgraphics::CurrentState(context).MoveTo(v[0], v[1]));
}

bool CDW_PostscriptVM_Object_Operator_RMoveTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  if (!pspath::PopCoordinates(context, v, 2)) return false;
  return pspath::Checked(context, psgraphics::CurrentState(context).RMoveTo(v[0], v[1]));
}

bool CDW_PostscriptVM_Object_Operator_LineTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  if (!pspath::PopCoordinates(context, v, 2)) return false;
  return pspath::Checked(context, psgraphics::CurrentState(context).LineTo(v[0], v[1]));
}

bool CDW_PostscriptVM_Object_Operator_RLineTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  if (!pspath::PopCoordinates(context, v, 2)) return false;
  return pspath::Checked(context, psgraphics::CurrentState(context).RLineTo(v[0], v[1]));
}

// Two control points and then the end point, as three x y pairs.
bool CDW_PostscriptVM_Object_Operator_CurveTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[6];
  if (!pspath::PopCoordinates(context, v, 6)) return false;
  return pspath::Checked(context,
                         psgraphics::CurrentState(context).CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]));
}

bool CDW_PostscriptVM_Object_Operator_RCurveTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[6];
  if (!pspath::PopCoordinates(context, v, 6)) return false;
  return pspath::Checked(context,
                         psgraphics::CurrentState(context).RCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]));
}

bool CDW_PostscriptVM_Object_Operator_ClosePath::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).ClosePath();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Arc::Execute(CDW_PostscriptVM_Context& context) {
  return pspath::ExecuteArc(context, false);
}

bool CDW_PostscriptVM_Object_Operator_Arcn::Execute(CDW_PostscriptVM_Context& context) {
  return pspath::ExecuteArc(context, true);
}

// Draws the same arc as arcto but leaves nothing on the stack; the tangent points are computed and
// discarded.
bool CDW_PostscriptVM_Object_Operator_Arct::Execute(CDW_PostscriptVM_Context& context) {
  double tangents[4];
  return pspath::ExecuteArcTangent(context, tangents);
}

bool CDW_PostscriptVM_Object_Operator_ArcTo::Execute(CDW_PostscriptVM_Context& context) {
  double tangents[4];
  if (!pspath::ExecuteArcTangent(context, tangents)) return false;
  // Pushed as x and y of the first tangent point, then x and y of the second, which ends up on
  // top. On failure nothing is pushed.
  for (double value : tangents) context.operandStack.Push(new CDW_PostscriptVM_Object_Real(value));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentPoint::Execute(CDW_PostscriptVM_Context& context) {
  double x, y;
  psgraphics::CurrentState(context).CurrentPoint(x, y);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(x));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(y));
  return true;
}

// Pushes left, bottom, right and top in user space. When the path has no bounds, the result is
// four zeros and no error.
bool CDW_PostscriptVM_Object_Operator_PathBbox::Execute(CDW_PostscriptVM_Context& context) {
  const CDW_PostscriptVM_Object_GState& state = psgraphics::CurrentState(context);
  double box[4] = {0, 0, 0, 0};
  double left, bottom, right, top;
  if (state.path.Bounds(left, bottom, right, top)) {
    // The device box's corners mapped back to user space, and their box there.
    TDW_Matrix3x3 inverse = state.ctm;
    // A matrix that cannot be inverted, such as one with a zero scale, gives no way back to user
    // space. It matters only when there are bounds to map.
    if (!InvertMatrix3x3(inverse)) return Fail(context, kPsErrorRange);
    const double corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    // All four corners are needed, because under a rotation any of them can become an extreme. The
    // result can be larger than the path's own box: a device square of side 1 under a 45 degree
    // rotation gives a user box about 1.414 wide. Corner 0 seeds the box, so its initial zeros do
    // not count as a point.
    for (std::int32_t i = 0; i < 4; ++i) {
      double x = corners[i][0], y = corners[i][1];
      TransformMatrixPoint(inverse, x, y);
      if (i == 0 || x < box[0]) box[0] = x;
      if (i == 0 || y < box[1]) box[1] = y;
      if (i == 0 || x > box[2]) box[2] = x;
      if (i == 0 || y > box[3]) box[3] = y;
    }
  }
  for (double value : box) context.operandStack.Push(new CDW_PostscriptVM_Object_Real(value));
  return true;
}

// This and the two operators below succeed and leave the path unchanged, curves included.
bool CDW_PostscriptVM_Object_Operator_FlattenPath::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_ReversePath::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_StrokePath::Execute(CDW_PostscriptVM_Context&) { return true; }

// With no clip region to hand back, the current path is emptied.
bool CDW_PostscriptVM_Object_Operator_ClipPath::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).NewPath();
  return true;
}

// The three clip operators take no operands and keep the current path, so a program that follows
// clip with newpath works as usual.
bool CDW_PostscriptVM_Object_Operator_InitClip::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_Clip::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_EoClip::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_PathForAll::Execute(CDW_PostscriptVM_Context& context) {
  // The four procedures are consumed; the path is not enumerated.
  return psgraphics::PopAndDrop(context, 4) || Fail(context, kPsErrorMissing);
}

// A program reaches these classes by the names in this table; the array is static and so outlives
// the call.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Path() {
  static constexpr TDW_PostscriptVM_OperatorEntry kPathEntries[] = {
      {"newpath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_NewPath>},
      {"arc", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Arc>},
      {"arcn", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Arcn>},
      {"arct", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Arct>},
      {"arcto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ArcTo>},
      {"closepath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ClosePath>},
      {"currentpoint", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentPoint>},
      {"curveto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurveTo>},
      {"flattenpath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FlattenPath>},
      {"lineto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_LineTo>},
      {"moveto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_MoveTo>},
      {"reversepath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ReversePath>},
      {"rcurveto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RCurveTo>},
      {"rmoveto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RMoveTo>},
      {"rlineto", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RLineTo>},
      {"strokepath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_StrokePath>},
      {"clippath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ClipPath>},
      {"pathbbox", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_PathBbox>},
      {"pathforall", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_PathForAll>},
      {"initclip", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InitClip>},
      {"clip", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Clip>},
      {"eoclip", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_EoClip>},
  };
  return kPathEntries;
}
