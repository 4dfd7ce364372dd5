// Path data of `path` elements (the `d` attribute) and point lists of `polyline` and `polygon`,
// stored as absolute operations, and the conversion of an elliptical arc into cubic curves.
// Every stored coordinate is finite.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/svg/SvgStatus.h"
#include "formats/svg/SvgValues.h"

namespace dwsvgparser {

struct TDW_SvgRenderEngine;

// Stored operation codes; the arguments of each, in order:
enum class SvgPathOp : std::uint8_t {
  MoveTo = 0,             // x, y
  LineTo = 2,             // x, y
  CurveTo = 8,            // x1, y1, x2, y2, x, y
  QuadraticCurveTo = 12,  // x1, y1, x, y
  ArcTo = 16,             // rx, ry, x-axis rotation (degrees), large-arc, sweep (whole numbers), x, y
  ClosePath = 18,         // none
};
int SvgPathOpArgumentCount(SvgPathOp op);

struct TDW_SvgPathData {
  double subpath_start_x = 0.0, subpath_start_y = 0.0;  // the last move-to
  double current_x = 0.0, current_y = 0.0;
  bool has_last_op = false;
  SvgPathOp last_op = SvgPathOp::MoveTo;
  double cubic_reflection_x = 0.0, cubic_reflection_y = 0.0;  // 2 × end − last second control
  double quadratic_reflection_x = 0.0, quadratic_reflection_y = 0.0;
  std::vector<SvgPathOp> ops;
  std::vector<double> args;  // the arguments of ops, one after another

  bool IsEmpty() const { return ops.empty(); }
};

// Reads a `d` attribute. ParseError at a character that is not a command letter (the operations
// before it stay); an incomplete set of numbers is dropped. Absolute and relative commands are
// stored in absolute form.
SvgStatus ParsePathData(TDW_SvgPathData& path, const char* text);

// Numbers per set of a command letter ("MmLlHhVvCcSsQqTtAaZz"), -1 for a letter that is no command.
int SvgPathArgumentsOf(char letter);
// Stores one complete set of numbers of a command letter as ParsePathData does (relative sets
// taken from the current point; the first set of an M or m is the move-to, later ones lines);
// updates the current point and the reflections. ParseError for a letter without numbers (no
// command, or Z) or an argument that is not finite (nothing stored).
SvgStatus AppendPathSet(TDW_SvgPathData& path, char letter, const double* numbers, bool firstSet);

// Stores one operation with its arguments (SvgPathOpArgumentCount of them) and sets last_op;
// ParseError, nothing stored, when an argument is not finite.
SvgStatus AppendPathOp(TDW_SvgPathData& path, SvgPathOp op, const double* arguments);

// A `points` list: the first pair a move-to, every further pair a line-to; with close a
// close-path follows. ParseError for a pair that cannot be read completely; an empty list stores
// nothing.
SvgStatus ParsePointList(TDW_SvgPathData& path, const char* text, bool close);

// Reports the operations in order through the engine's move, line, curve, quadratic, arc and close
// callbacks, then its render-path callback; null entries are skipped.
SvgStatus RenderPathData(const TDW_SvgPathData& path, const TDW_SvgRenderEngine& engine);

// One cubic Bézier segment after its start point: two control points and the end point.
struct TDW_SvgCubic {
  double x1, y1, x2, y2, x, y;
};

enum class SvgArcShape : int {
  Nothing = 0,  // the end point equals the start point (or a value is not finite): draw nothing
  Line = 1,     // a zero radius: a straight line to the end point
  Curves = 2,   // the cubic curves in out
};

// The arc from (x0, y0) to (x, y) with radii rx, ry (signs ignored; grown when too small to reach
// the end), x-axis rotation in degrees and the large-arc and sweep flags, as cubic curves of at
// most a quarter turn each. out is cleared first.
SvgArcShape ArcToCurves(double x0, double y0, double rx, double ry, double rotation, int largeArc, int sweep,
                        double x, double y, std::vector<TDW_SvgCubic>& out);

}  // namespace dwsvgparser
