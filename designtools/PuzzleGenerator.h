// The jigsaw pattern generator: a frame (square or rounded corners) cut into rows and columns of
// pieces by wavy cut lines, every cell edge carrying one interlocking knob. Grid lines are shifted
// and cell edges sway at random, knobs take a random side and slightly random proportions, all
// drawn from RandomInRange in a fixed order, so a seeded generator repeats its pattern.
//
// Cells that are not square, or smaller than one inch: the knobs are drawn for square cells of the
// smaller side (at least one inch) and the pattern is then stretched to the cells. A stretch keeps
// lines that do not cross apart, while knobs drawn straight onto long or small cells can run into
// the next edge's knob. A knob that still meets a crossing line is drawn again with new draws (at
// last left out), after all the first draws: a pattern whose knobs keep clear is the one the knob
// construction gives for its draws.
//
// Units: the settings in inches, every point in internal units (1/96 inch). Ownership: Generate's
// shape belongs to the caller. Main thread (the random source is the process's one).
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/TDW_BezierSegment.h"

class CDW_KoltObjectShape;

struct TDW_PuzzleSettings {
  double width = 1.0;
  double height = 1.0;
  double cornerRadius = 0.0;  // 0: square corners
  std::int32_t rows = 2;
  std::int32_t columns = 2;
  double variation = 10.0;    // kept and shown; the pattern does not depend on it
  double columnJitter = 0.5;  // vertical cut lines move by up to 10 % of this times the piece width
  double rowJitter = 0.5;     // horizontal cut lines likewise with the piece height
  std::int32_t flag = 0;

  // Each answers false and keeps the value for one it refuses: sizes and counts of 0 or less, a
  // negative radius or variation, anything not finite.
  bool SetWidth(double value);
  bool SetHeight(double value);
  bool SetCornerRadius(double value);
  bool SetRows(std::int32_t value);
  bool SetColumns(std::int32_t value);
  bool SetVariation(double value);
};

class TDW_PuzzleBuilder {
 public:
  using CutLine = std::vector<TDW_BezierSegment>;

  // The largest rows or columns Generate draws; more are taken as this many.
  static constexpr std::int32_t kMaxCells = 200;

  // A new shape: the frame, then every vertical and every horizontal cut line with its knobs as
  // open contours; black stroke, white fill colour, no fill.
  CDW_KoltObjectShape* Generate(const TDW_PuzzleSettings& settings);

  // Appends to the knobbed lists a copy of the line in which each cell edge (a pair of segments;
  // an odd last one is ignored) carries a knob.
  void AddVerticalKnobs(const CutLine& line);
  void AddHorizontalKnobs(const CutLine& line);
  // The shape from the frame and the knobbed lines of the last Generate.
  CDW_KoltObjectShape* BuildShape() const;

  const std::vector<CutLine>& GetVerticalLines() const { return vertical_; }
  const std::vector<CutLine>& GetHorizontalLines() const { return horizontal_; }
  const std::vector<CutLine>& GetVerticalKnobbedLines() const { return verticalKnobbed_; }
  const std::vector<CutLine>& GetHorizontalKnobbedLines() const { return horizontalKnobbed_; }
  double GetPieceWidth() const { return pieceWidth_; }
  double GetPieceHeight() const { return pieceHeight_; }
  const TDW_PuzzleSettings& GetSettings() const { return settings_; }

 private:
  void Clear();
  // One cell edge's knob: the two halves E, F in, E1, K1, K2, F2 out. across is the knob's reach
  // unit (the piece width for vertical lines); vertical chooses the axes.
  void AddKnob(const TDW_BezierSegment& e, const TDW_BezierSegment& f, double across, bool vertical,
               CutLine& out) const;
  // Whether the knobbed vertical line v and horizontal line h meet anywhere but at their crossing.
  bool KnobsMeet(std::size_t v, std::size_t h, const CDW_PointD& crossing) const;
  // The knob of one cell edge drawn again with new draws, or with plain the edge without a knob.
  void RedrawKnob(bool vertical, std::size_t line, std::size_t edge, bool plain);
  // Knobs that meet a crossing line are drawn again (xs, ys: the grid boundaries, knob space).
  void SeparateKnobs(const std::vector<double>& xs, const std::vector<double>& ys);
  // Knob space to the frame: x times scaleX_, y times scaleY_.
  void Stretch(std::vector<CutLine>& lines) const;

  std::vector<CutLine> vertical_;
  std::vector<CutLine> horizontal_;
  std::vector<CutLine> verticalKnobbed_;
  std::vector<CutLine> horizontalKnobbed_;
  double pieceWidth_ = 0;
  double pieceHeight_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  TDW_PuzzleSettings settings_;
};
