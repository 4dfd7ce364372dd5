#include "designtools/PuzzleGenerator.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// The smallest cell side knobs are drawn on, internal units.
constexpr double kKnobCell = 96.0;

double PuzzleDistance(const CDW_PointD& a, const CDW_PointD& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// base + length x the unit vector from `from` to `to` (base itself when the two coincide).
CDW_PointD PuzzleMoveToward(const CDW_PointD& from, const CDW_PointD& to, const CDW_PointD& base, double length) {
  const double distance = PuzzleDistance(from, to);
  if (distance == 0) return base;
  return {base.x + length * (to.x - from.x) / distance, base.y + length * (to.y - from.y) / distance};
}

TDW_BezierSegment PuzzleSegment(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                double y3) {
  TDW_BezierSegment segment;
  segment.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  return segment;
}

// The boundaries of count cells of the given size: 0, then each inner one shifted by up to
// jitter x 10 % of the size, then last.
std::vector<double> PuzzleBoundaries(std::int32_t count, double size, double jitter, double last) {
  std::vector<double> out{0.0};
  const int reach = static_cast<int>(std::trunc(jitter * 0.1 * size));
  for (std::int32_t i = 1; i < count; ++i) out.push_back(std::trunc(i * size + RandomInRange(reach, -reach)));
  out.push_back(last);
  return out;
}

bool PuzzlePositive(double value) { return std::isfinite(value) && value > 0; }

// Points along a cubic, both ends included.
void PuzzleFlatten(const TDW_BezierSegment& s, std::vector<CDW_PointD>& out) {
  constexpr int kChords = 12;
  out.clear();
  for (int k = 0; k <= kChords; ++k) {
    const double t = double(k) / kChords, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * s.p0.x + b * s.p1.x + c * s.p2.x + d * s.p3.x, a * s.p0.y + b * s.p1.y + c * s.p2.y + d * s.p3.y});
  }
}

bool PuzzleBoxesMeet(const TDW_BezierSegment& a, const TDW_BezierSegment& b) {
  auto lo = [](double p, double q, double r, double s) { return std::min(std::min(p, q), std::min(r, s)); };
  auto hi = [](double p, double q, double r, double s) { return std::max(std::max(p, q), std::max(r, s)); };
  return lo(a.p0.x, a.p1.x, a.p2.x, a.p3.x) <= hi(b.p0.x, b.p1.x, b.p2.x, b.p3.x) &&
         lo(b.p0.x, b.p1.x, b.p2.x, b.p3.x) <= hi(a.p0.x, a.p1.x, a.p2.x, a.p3.x) &&
         lo(a.p0.y, a.p1.y, a.p2.y, a.p3.y) <= hi(b.p0.y, b.p1.y, b.p2.y, b.p3.y) &&
         lo(b.p0.y, b.p1.y, b.p2.y, b.p3.y) <= hi(a.p0.y, a.p1.y, a.p2.y, a.p3.y);
}

// Whether the chords p0-p1 and q0-q1 cross at a point farther than one unit from g.
bool PuzzleChordsCrossAwayFrom(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& q0,
                               const CDW_PointD& q1, const CDW_PointD& g) {
  const double rx = p1.x - p0.x, ry = p1.y - p0.y, sx = q1.x - q0.x, sy = q1.y - q0.y;
  const double denominator = rx * sy - ry * sx;
  if (denominator == 0) return false;
  const double t = ((q0.x - p0.x) * sy - (q0.y - p0.y) * sx) / denominator;
  const double u = ((q0.x - p0.x) * ry - (q0.y - p0.y) * rx) / denominator;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  return std::hypot(p0.x + t * rx - g.x, p0.y + t * ry - g.y) > 1.0;
}

}  // namespace

bool TDW_PuzzleSettings::SetWidth(double value) {
  if (!PuzzlePositive(value)) return false;
  width = value;
  return true;
}

bool TDW_PuzzleSettings::SetHeight(double value) {
  if (!PuzzlePositive(value)) return false;
  height = value;
  return true;
}

bool TDW_PuzzleSettings::SetCornerRadius(double value) {
  if (!std::isfinite(value) || value < 0) return false;
  cornerRadius = value;
  return true;
}

bool TDW_PuzzleSettings::SetRows(std::int32_t value) {
  if (value <= 0) return false;
  rows = value;
  return true;
}

bool TDW_PuzzleSettings::SetColumns(std::int32_t value) {
  if (value <= 0) return false;
  columns = value;
  return true;
}

bool TDW_PuzzleSettings::SetVariation(double value) {
  if (!std::isfinite(value) || value < 0) return false;
  variation = value;
  return true;
}

void TDW_PuzzleBuilder::Clear() {
  vertical_.clear();
  horizontal_.clear();
  verticalKnobbed_.clear();
  horizontalKnobbed_.clear();
}

CDW_KoltObjectShape* TDW_PuzzleBuilder::Generate(const TDW_PuzzleSettings& settings) {
  Clear();
  settings_ = settings;
  // A record that no setter made (project values, a caller's own) is brought into range.
  if (!PuzzlePositive(settings_.width)) settings_.width = 1.0;
  if (!PuzzlePositive(settings_.height)) settings_.height = 1.0;
  if (!std::isfinite(settings_.cornerRadius) || settings_.cornerRadius < 0) settings_.cornerRadius = 0;
  settings_.rows = std::clamp(settings_.rows, 1, kMaxCells);
  settings_.columns = std::clamp(settings_.columns, 1, kMaxCells);
  if (!std::isfinite(settings_.columnJitter)) settings_.columnJitter = 0.5;
  if (!std::isfinite(settings_.rowJitter)) settings_.rowJitter = 0.5;
  const std::int32_t columns = settings_.columns, rows = settings_.rows;
  pieceWidth_ = settings_.width / columns * UnitsPerInch;
  pieceHeight_ = settings_.height / rows * UnitsPerInch;

  // Knob space: square cells of the smaller side (square cells: the frame itself, scale 1), but
  // never below one inch: the knobs' handles move by whole units, which on small cells is enough
  // to make neighbouring knobs meet.
  const double cell = std::max(std::min(pieceWidth_, pieceHeight_), kKnobCell);
  scaleX_ = pieceWidth_ / cell;
  scaleY_ = pieceHeight_ / cell;
  // The last boundaries lie on the frame itself: cut short to whole units, as the inner ones are,
  // they would end inside the frame and leave the pieces along it joined.
  const std::vector<double> xs =
      PuzzleBoundaries(columns, cell, settings_.columnJitter, settings_.width * UnitsPerInch / scaleX_);
  const std::vector<double> ys =
      PuzzleBoundaries(rows, cell, settings_.rowJitter, settings_.height * UnitsPerInch / scaleY_);
  const int sway = static_cast<int>(std::trunc(0.15 * cell));

  for (std::int32_t i = 1; i < columns; ++i) {
    const double x = xs[std::size_t(i)];
    CutLine line;
    for (std::int32_t j = 0; j < rows; ++j) {
      const double t = ys[std::size_t(j)], w = ys[std::size_t(j) + 1];
      const double u = RandomInRange(sway, -sway);
      const double a = (w - t) * 0.2, m = t + (w - t) * 0.5, b = x + u;
      line.push_back(PuzzleSegment(x, t, x, t + a, b, m - a, b, m));
      line.push_back(PuzzleSegment(b, m, b, m + a, x, w - a, x, w));
    }
    vertical_.push_back(std::move(line));
  }
  for (std::int32_t i = 1; i < rows; ++i) {
    const double y = ys[std::size_t(i)];
    CutLine line;
    for (std::int32_t j = 0; j < columns; ++j) {
      const double t = xs[std::size_t(j)], w = xs[std::size_t(j) + 1];
      const double u = RandomInRange(sway, -sway);
      const double a = (w - t) * 0.2, m = t + (w - t) * 0.5, b = y + u;
      line.push_back(PuzzleSegment(t, y, t + a, y, m - a, b, m, b));
      line.push_back(PuzzleSegment(m, b, m + a, b, w - a, y, w, y));
    }
    horizontal_.push_back(std::move(line));
  }
  // Knobs are drawn in knob space, where the piece width and height are both the cell.
  const double pieceWidth = pieceWidth_, pieceHeight = pieceHeight_;
  pieceWidth_ = pieceHeight_ = cell;
  for (const CutLine& line : vertical_) AddVerticalKnobs(line);
  for (const CutLine& line : horizontal_) AddHorizontalKnobs(line);
  SeparateKnobs(xs, ys);
  pieceWidth_ = pieceWidth;
  pieceHeight_ = pieceHeight;
  for (std::vector<CutLine>* lines : {&vertical_, &horizontal_, &verticalKnobbed_, &horizontalKnobbed_})
    Stretch(*lines);

  CDW_KoltObjectShape* shape = BuildShape();
  shape->UpdateBoundsFromPaths();
  return shape;
}

bool TDW_PuzzleBuilder::KnobsMeet(std::size_t v, std::size_t h, const CDW_PointD& crossing) const {
  const CutLine& down = verticalKnobbed_[v];
  const CutLine& across = horizontalKnobbed_[h];
  std::vector<CDW_PointD> a, b;
  // The two edges of each line on either side of their crossing.
  for (std::size_t i = 4 * h; i < std::min(down.size(), 4 * h + 8); ++i)
    for (std::size_t j = 4 * v; j < std::min(across.size(), 4 * v + 8); ++j) {
      if (!PuzzleBoxesMeet(down[i], across[j])) continue;
      PuzzleFlatten(down[i], a);
      PuzzleFlatten(across[j], b);
      for (std::size_t p = 1; p < a.size(); ++p)
        for (std::size_t q = 1; q < b.size(); ++q)
          if (PuzzleChordsCrossAwayFrom(a[p - 1], a[p], b[q - 1], b[q], crossing)) return true;
    }
  return false;
}

void TDW_PuzzleBuilder::RedrawKnob(bool vertical, std::size_t line, std::size_t edge, bool plain) {
  const CutLine& source = (vertical ? vertical_ : horizontal_)[line];
  CutLine& target = (vertical ? verticalKnobbed_ : horizontalKnobbed_)[line];
  if (2 * edge + 1 >= source.size() || 4 * edge + 3 >= target.size()) return;
  CutLine knob;
  if (plain) {
    // The edge without a knob, in the same four pieces.
    TDW_BezierSegment e1, e2, f1, f2;
    source[2 * edge].Split(0.5, e1, e2);
    source[2 * edge + 1].Split(0.5, f1, f2);
    knob = {e1, e2, f1, f2};
  } else {
    AddKnob(source[2 * edge], source[2 * edge + 1], vertical ? pieceWidth_ : pieceHeight_, vertical, knob);
  }
  std::copy(knob.begin(), knob.end(), target.begin() + std::ptrdiff_t(4 * edge));
}

void TDW_PuzzleBuilder::SeparateKnobs(const std::vector<double>& xs, const std::vector<double>& ys) {
  // Redrawn a few times with new draws; knobs that still meet are left out.
  constexpr int kRedraws = 6;
  for (int pass = 0; pass <= kRedraws; ++pass) {
    bool met = false;
    for (std::size_t v = 0; v < verticalKnobbed_.size(); ++v)
      for (std::size_t h = 0; h < horizontalKnobbed_.size(); ++h) {
        if (!KnobsMeet(v, h, {xs[v + 1], ys[h + 1]})) continue;
        met = true;
        const bool plain = pass == kRedraws;
        for (std::size_t edge : {h, h + 1}) RedrawKnob(true, v, edge, plain);
        for (std::size_t edge : {v, v + 1}) RedrawKnob(false, h, edge, plain);
      }
    if (!met) return;
  }
}

void TDW_PuzzleBuilder::Stretch(std::vector<CutLine>& lines) const {
  if (scaleX_ == 1.0 && scaleY_ == 1.0) return;
  for (CutLine& line : lines)
    for (TDW_BezierSegment& segment : line)
      for (CDW_PointD* p : {&segment.p0, &segment.p1, &segment.p2, &segment.p3}) {
        p->x *= scaleX_;
        p->y *= scaleY_;
      }
}

void TDW_PuzzleBuilder::AddVerticalKnobs(const CutLine& line) {
  CutLine out;
  for (std::size_t i = 0; i + 1 < line.size(); i += 2) AddKnob(line[i], line[i + 1], pieceWidth_, true, out);
  verticalKnobbed_.push_back(std::move(out));
}

void TDW_PuzzleBuilder::AddHorizontalKnobs(const CutLine& line) {
  CutLine out;
  for (std::size_t i = 0; i + 1 < line.size(); i += 2) AddKnob(line[i], line[i + 1], pieceHeight_, false, out);
  horizontalKnobbed_.push_back(std::move(out));
}

void TDW_PuzzleBuilder::AddKnob(const TDW_BezierSegment& e, const TDW_BezierSegment& f, double across,
                                bool vertical, CutLine& out) const {
  TDW_BezierSegment e1, e2, f1, f2;
  e.Split(0.5, e1, e2);
  f.Split(0.5, f1, f2);
  const CDW_PointD q = e1.p3, qe = f2.p0, m = e.p3;
  // The knob points away from the edge's bend.
  const bool before = vertical ? e.p0.x <= m.x : e.p0.y <= m.y;
  const double reach = (before ? -0.3 : 0.3) * across;
  const CDW_PointD tip = vertical ? CDW_PointD{m.x + reach, m.y} : CDW_PointD{m.x, m.y + reach};
  TDW_BezierSegment k1, k2;
  k1.p0 = q;
  k1.p3 = tip;
  k2.p0 = tip;
  k2.p3 = qe;
  const double neck = PuzzleDistance(q, qe);
  const double far = PuzzleDistance(qe, tip);
  // The first handle starts from the far side of the neck: the head overhangs it.
  k1.p1 = PuzzleMoveToward(qe, tip, qe, (0.4 + RandomInRange(10, -10) / 100.0) * far);
  const double r2 = RandomInRange(5, -5);
  const double r3 = RandomInRange(15, -15);
  if (vertical) {
    k1.p2 = {tip.x + r2, m.y - (1 + r3 / 100.0) * neck};
    k2.p1 = {tip.x - r2, m.y + (1 + RandomInRange(15, -15) / 100.0) * neck};
  } else {
    k1.p2 = {m.x - (1 + r3 / 100.0) * neck, tip.y + r2};
    k2.p1 = {m.x + (1 + RandomInRange(15, -15) / 100.0) * neck, tip.y - r2};
  }
  const double near = PuzzleDistance(tip, q);
  k2.p2 = PuzzleMoveToward(q, tip, q, (0.4 + RandomInRange(10, -10) / 100.0) * near);
  // Smooth joins: the edge's handles line up with the knob's.
  e1.p2 = PuzzleMoveToward(k1.p1, q, q, PuzzleDistance(e1.p3, e1.p2));
  f2.p1 = PuzzleMoveToward(k2.p2, qe, qe, PuzzleDistance(f2.p0, f2.p1));
  out.push_back(e1);
  out.push_back(k1);
  out.push_back(k2);
  out.push_back(f2);
}

CDW_KoltObjectShape* TDW_PuzzleBuilder::BuildShape() const {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  const double frame[4] = {0, 0, settings_.width * UnitsPerInch, settings_.height * UnitsPerInch};
  if (settings_.cornerRadius != 0) {
    list->AddRoundedRect(frame, settings_.cornerRadius * UnitsPerInch);
  } else {
    list->AddRect(frame);
  }
  for (const std::vector<CutLine>* lines : {&verticalKnobbed_, &horizontalKnobbed_}) {
    for (const CutLine& line : *lines) {
      if (line.empty()) continue;
      list->MoveTo(line.front().p0.x, line.front().p0.y, 0);
      for (const TDW_BezierSegment& s : line) list->CurveTo(s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
    }
  }
  list->EndPath(0);
  shape->SetStrokeColor(0xFF000000u);
  shape->SetFillColor(0xFFFFFFFFu);
  shape->SetFillType(kFillNone);
  return shape;
}
