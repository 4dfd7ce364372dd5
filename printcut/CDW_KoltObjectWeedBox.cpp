/*
 * Computes where straight lines across a rectangle meet the closed contours of a set of objects,
 * and turns the pieces into drawable segments. SetObjects has to come first, because AddLine
 * accepts a position only within the current edges. ComputeCutPoints then fills a line's
 * cutPoints, starting from the box edges and descending through CollectCrossings to the single
 * contours. BuildWeedShape and DrawOutline only read those points, two at a time, so whatever
 * alters the list decides which pieces are cut and shown.
 */
#include "printcut/CDW_KoltObjectWeedBox.h"

#include <algorithm>
#include <cmath>

#include "base/CDW_Point.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/SegmentGeometry.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

// Every effect outline counts: rhinestones, lattice, shadow, line fill and pierce.
constexpr int kWeedBoxAllEffects = 0x1F;

// The crossings of one closed contour with the line a-b, as positions along the line.
void WeedBoxContourCrossings(const CDW_KoltPath& contour, const CDW_PointD& a, const CDW_PointD& b, bool horizontal,
                             std::vector<double>& out) {
  // Walks the nodes with start as the current point: a plain node ends a straight segment, and two
  // handles plus a node end a Bezier curve. Only segments between stored nodes are tested; no
  // closing segment is added from the last node to the first.
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  std::size_t i = 0;
  while (i < nodes.size() && nodes[i]->IsHandle()) ++i;  // leading handles carry no segment
  if (i >= nodes.size()) return;
  CDW_PointD start{nodes[i]->x, nodes[i]->y};
  ++i;
  std::vector<CDW_PointD> points;
  std::vector<double> parameters;
  while (i < nodes.size()) {
    if (nodes[i]->IsHandle()) {
      // A curve needs nodes i to i + 2. When the list stops short of that the walk ends, keeping
      // the crossings found so far.
      if (i + 2 >= nodes.size()) return;
      TDW_BezierSegment curve;
      curve.Set(start.x, start.y, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                nodes[i + 2]->y);
      points.clear();
      parameters.clear();
      curve.Intersect(a, b, points, parameters);
      for (const CDW_PointD& p : points) out.push_back(horizontal ? p.x : p.y);
      start = CDW_PointD{nodes[i + 2]->x, nodes[i + 2]->y};
      i += 3;
    } else {
      const CDW_PointD end{nodes[i]->x, nodes[i]->y};
      CDW_PointD p;
      if (IntersectSegments(start, end, a, b, &p) == 1) out.push_back(horizontal ? p.x : p.y);
      start = end;
      ++i;
    }
  }
}

void WeedBoxSortUnique(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  // Unique merges only neighbours, hence the sort first, and only exactly equal values: {0, 96,
  // 96, 192} becomes {0, 96, 192}, while two nearly equal positions both stay.
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The objects' union in inches; false when none of them has bounds.
bool WeedBoxUnionBounds(const std::vector<CDW_KoltObject*>* objects, double bounds[4]) {
  if (objects == nullptr || !CDW_KoltObject::UnionBoundsOf(*objects, bounds)) return false;
  // Four zeros are read as no bounds; a union that merely starts at the origin, such as 0, 0, 1,
  // 1, passes.
  return !(bounds[0] == 0 && bounds[1] == 0 && bounds[2] == 0 && bounds[3] == 0);
}

}  // namespace

CDW_KoltObjectWeedBox::CDW_KoltObjectWeedBox() { kind_ = kKindShape; }

CDW_KoltObjectWeedBox::~CDW_KoltObjectWeedBox() { RemoveAllLines(); }

void CDW_KoltObjectWeedBox::GetBox(double& left, double& top, double& right, double& bottom) const {
  left = left_;
  top = top_;
  right = right_;
  bottom = bottom_;
}

// The outline is a copy of the edges in document units, so this must run after every change to
// them. Edges at 1 and 3 inches become 96 and 288.
void CDW_KoltObjectWeedBox::RebuildOutline() {
  ClearGeometry();
  const double rect[4] = {left_ * UnitsPerInch, top_ * UnitsPerInch, right_ * UnitsPerInch, bottom_ * UnitsPerInch};
  GetPathList()->AddRect(rect);
  GetPathList()->UpdateBounds();
  SetFillType(kFillNone);
}

bool CDW_KoltObjectWeedBox::SetObjects(const std::vector<CDW_KoltObject*>* objects, double marginX, double marginY) {
  // Only the pointer is kept, so later changes to the caller's list are seen by the next SetMargin
  // or AddLine. It is stored even when the bounds test below fails.
  objects_ = objects;
  double bounds[4] = {0, 0, 0, 0};
  if (!WeedBoxUnionBounds(objects, bounds)) return false;
  left_ = bounds[0] - marginX;
  top_ = bounds[1] - marginY;
  right_ = bounds[2] + marginX;
  bottom_ = bounds[3] + marginY;
  RebuildOutline();
  return true;
}

bool CDW_KoltObjectWeedBox::SetMargin(double marginX, double marginY) {
  double bounds[4] = {0, 0, 0, 0};
  if (!WeedBoxUnionBounds(objects_, bounds)) return false;
  left_ = bounds[0] - marginX;
  top_ = bounds[1] - marginY;
  right_ = bounds[2] + marginX;
  bottom_ = bounds[3] + marginY;
  RebuildOutline();
  for (TDW_WeedLine* line : horizontal_) ComputeCutPoints(*line);
  for (TDW_WeedLine* line : vertical_) ComputeCutPoints(*line);
  return true;
}

bool CDW_KoltObjectWeedBox::AddHorizontalLine(double x, double y, std::int32_t kind) {
  return AddLine(x, y, kind, true);
}

bool CDW_KoltObjectWeedBox::AddVerticalLine(double x, double y, std::int32_t kind) {
  return AddLine(x, y, kind, false);
}

bool CDW_KoltObjectWeedBox::AddLine(double x, double y, std::int32_t kind, bool horizontal) {
  // The range test alone would let a NaN through, since both of its comparisons are false for one.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  if (horizontal ? (y < top_ || y > bottom_) : (x < left_ || x > right_)) return false;
  auto* line = new TDW_WeedLine;
  line->x = x;
  line->y = y;
  // The kind is confined to the low byte so that it cannot disturb the direction bits: a short
  // horizontal line is 0x1002.
  line->flags = (kind & 0xFF) | (horizontal ? TDW_WeedLine::kHorizontal : TDW_WeedLine::kVertical);
  if (objects_ != nullptr) ComputeCutPoints(*line);
  (horizontal ? horizontal_ : vertical_).push_back(line);
  return true;
}

// Only the distance across the line counts, so a click also picks a line where it has no segment.
// The limit of 3 units is 1/32 inch, itself excluded; the first match wins, not the nearest.
TDW_WeedLine* CDW_KoltObjectWeedBox::FindLineAt(double x, double y) const {
  for (TDW_WeedLine* line : horizontal_)
    if (std::fabs(y - line->y) * UnitsPerInch < kLineHitUnits) return line;
  for (TDW_WeedLine* line : vertical_)
    if (std::fabs(x - line->x) * UnitsPerInch < kLineHitUnits) return line;
  return nullptr;
}

// The pointer is only compared until it is found in a list, so null or another box's line does
// nothing.
void CDW_KoltObjectWeedBox::RemoveLine(TDW_WeedLine* line) {
  for (std::vector<TDW_WeedLine*>* list : {&horizontal_, &vertical_}) {
    auto it = std::find(list->begin(), list->end(), line);
    if (it != list->end()) {
      list->erase(it);
      delete line;
      return;
    }
  }
}

void CDW_KoltObjectWeedBox::RemoveAllLines() {
  for (TDW_WeedLine* line : horizontal_) delete line;
  for (TDW_WeedLine* line : vertical_) delete line;
  // The lists must be emptied too, as the destructor calls this again and would otherwise free the
  // same lines twice.
  horizontal_.clear();
  vertical_.clear();
}

void CDW_KoltObjectWeedBox::CollectCrossings(const CDW_KoltObject& object, const TDW_WeedLine& line,
                                             std::vector<double>& out) const {
  // A group counts only through its children, so an empty one adds nothing.
  if (object.GetChildCount() > 0 || object.IsGroup()) {
    for (const CDW_KoltObject* child : object.GetChildren())
      if (child != nullptr) CollectCrossings(*child, line, out);
    return;
  }
  const CDW_KoltPathList* list = object.GetEffectivePathList(kWeedBoxAllEffects);
  if (list == nullptr) return;
  const bool horizontal = line.IsHorizontal();
  const CDW_PointD a = horizontal ? CDW_PointD{left_ * UnitsPerInch, line.y * UnitsPerInch}
                                  : CDW_PointD{line.x * UnitsPerInch, top_ * UnitsPerInch};
  const CDW_PointD b = horizontal ? CDW_PointD{right_ * UnitsPerInch, line.y * UnitsPerInch}
                                  : CDW_PointD{line.x * UnitsPerInch, bottom_ * UnitsPerInch};
  std::vector<double> crossings;
  for (const CDW_KoltPath* contour : list->paths)
    if (contour != nullptr && contour->closed != 0) WeedBoxContourCrossings(*contour, a, b, horizontal, crossings);
  // One crossing alone (a touch) would pair the line's pieces the wrong way round.
  if (crossings.size() < 2) return;
  std::sort(crossings.begin(), crossings.end());
  // For a ring with outer edges at 96 and 288 and a hole from 144 to 240, a normal line keeps 96
  // and 288 and so skips the hole; the other kinds keep all four.
  if (line.Kind() == TDW_WeedLine::kNormal) {
    out.push_back(crossings.front());
    out.push_back(crossings.back());
  } else {
    out.insert(out.end(), crossings.begin(), crossings.end());
  }
}

void CDW_KoltObjectWeedBox::ComputeCutPoints(TDW_WeedLine& line) const {
  std::vector<double>& points = line.cutPoints;
  points.clear();
  const bool horizontal = line.IsHorizontal();
  const std::int32_t kind = line.Kind();
  // The box edges decide what the pairs mean. With edges 0 and 384 around that ring, a detail line
  // gets (0, 96), (144, 240), (288, 384), the parts outside the material; without them an inverted
  // line gets (96, 144), (240, 288), the parts inside.
  if (kind != TDW_WeedLine::kInvert) {
    points.push_back((horizontal ? left_ : top_) * UnitsPerInch);
    points.push_back((horizontal ? right_ : bottom_) * UnitsPerInch);
  }
  if (objects_ != nullptr)
    for (const CDW_KoltObject* object : *objects_)
      if (object != nullptr) CollectCrossings(*object, line, points);
  WeedBoxSortUnique(points);
  if (kind != TDW_WeedLine::kShort || points.empty()) return;
  const double click = (horizontal ? line.x : line.y) * UnitsPerInch;
  if (!(click > points.front())) return;
  // Takes the first point beyond the click and the one before it, whichever side of an outline
  // that piece is on. With points 0, 96, 144, 240, a click at 120 leaves 96 and 144.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (points[i + 1] > click) {
      const std::vector<double> piece{points[i], points[i + 1]};
      points = piece;
      return;
    }
  }
}

CDW_KoltObjectShape* CDW_KoltObjectWeedBox::BuildWeedShape() const {
  auto* shape = new CDW_KoltObjectShape;
  shape->SetName(GetName());
  CDW_KoltPathList* list = shape->GetPathList();
  // A box that never surrounded anything is a point, not a rectangle worth cutting.
  if (drawBox_ && (right_ > left_ || bottom_ > top_)) {
    const double rect[4] = {left_ * UnitsPerInch, top_ * UnitsPerInch, right_ * UnitsPerInch, bottom_ * UnitsPerInch};
    list->AddRect(rect);
  }
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(kShapeStrokeColor);
  auto addSegments = [list](const TDW_WeedLine& line) {
    const std::vector<double>& p = line.cutPoints;
    // Written as i + 1 < size because size - 1 would wrap round for a line without cut points.
    // Three points give one segment.
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      if (line.IsHorizontal()) {
        list->MoveTo(p[i], line.y * UnitsPerInch, 0);
        list->LineTo(p[i + 1], line.y * UnitsPerInch);
      } else {
        list->MoveTo(line.x * UnitsPerInch, p[i], 0);
        list->LineTo(line.x * UnitsPerInch, p[i + 1]);
      }
    }
  };
  for (const TDW_WeedLine* line : vertical_) addSegments(*line);
  for (const TDW_WeedLine* line : horizontal_) addSegments(*line);
  list->EndPath(0);
  if (list->PathCount() == 0) {
    // The caller gets null and could not free the shape, so it is freed here.
    delete shape;
    return nullptr;
  }
  list->UpdateBounds();
  return shape;
}

// Whatever the caller passes, bits 0x01 and 0x10 are set and 0x02 is cleared: 0x803 becomes 0x811.
// The leading :: selects the free function; without it the name would find this method.
void CDW_KoltObjectWeedBox::DrawOutline(CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1,
                                        std::uint32_t colour2) {
  ::DrawOutline(*this, context, (flags & ~0x13u) | 0x11u, colour1, colour2);
  context.Save();
  context.SetColor(kLineColor);
  // Dividing by the scale keeps the lines equally thin at any zoom, 0.25 units at scale 4; a scale
  // of zero or less falls back to 1.
  context.SetLineWidth(context.scale > 0 ? 1.0 / context.scale : 1.0);
  auto addSegments = [&context](const TDW_WeedLine& line) {
    const std::vector<double>& p = line.cutPoints;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      if (line.IsHorizontal()) {
        context.MoveTo(p[i], line.y * UnitsPerInch);
        context.LineTo(p[i + 1], line.y * UnitsPerInch);
      } else {
        context.MoveTo(line.x * UnitsPerInch, p[i]);
        context.LineTo(line.x * UnitsPerInch, p[i + 1]);
      }
    }
  };
  for (const TDW_WeedLine* line : vertical_) addSegments(*line);
  for (const TDW_WeedLine* line : horizontal_) addSegments(*line);
  // The segments of all lines are gathered into one path and stroked once, before Restore drops
  // the red colour and the width.
  context.Stroke(false);
  context.Restore();
}
