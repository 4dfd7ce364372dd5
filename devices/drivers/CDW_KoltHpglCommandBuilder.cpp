/*
 * Turns emit calls into commands in call order: plain ones go straight to the list, while lines
 * and curves gather in one open path that reaches the list only at EndPath. A MoveTo does not end
 * the open path, so without EndPath the move would land ahead of the contour it follows and two
 * contours would run together. Moves, line ends, curves and image contours widen the bounds along
 * the way, and Mirror takes its centre from them. The last point added is remembered so that a
 * pass mark can be set on it.
 */
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"

#include <cmath>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/TDW_BezierSegment.h"
#include "document/TDW_Pen.h"
#include "geometry/CDW_KoltPath.h"

CDW_KoltHpglCommandBuilder::CDW_KoltHpglCommandBuilder() = default;

CDW_KoltHpglCommandBuilder::~CDW_KoltHpglCommandBuilder() {
  Clear();
  list.Destroy();
}

void CDW_KoltHpglCommandBuilder::Clear() {
  path.reset();
  // It points into the path just freed, so the two have to be cleared together.
  lastPoint = nullptr;
  list.Clear();
  if (pen) pen->Release();
  pen.reset();
  totalPoints = 0;
  direction = 0;
  // With the count at zero the next point overwrites the old bounds; Reset also zeroes them, for a
  // job that adds no points.
  boundsCount = 0;
}

bool CDW_KoltHpglCommandBuilder::Reset() {
  Clear();
  for (double& b : bounds) b = 0;
  return true;
}

void CDW_KoltHpglCommandBuilder::BeginBlackout() { list.Append(new CDW_KoltHpglCommandCutBeginBlackout()); }
void CDW_KoltHpglCommandBuilder::EndBlackout() { list.Append(new CDW_KoltHpglCommandCutEndBlackout()); }

void CDW_KoltHpglCommandBuilder::BeginPierce() {
  // While this is set, LineTo keeps each end point however short the step is.
  pierce = true;
  list.Append(new CDW_KoltHpglCommandCutBeginPierce());
}

void CDW_KoltHpglCommandBuilder::EndPierce() {
  pierce = false;
  list.Append(new CDW_KoltHpglCommandCutEndPierce());
}

void CDW_KoltHpglCommandBuilder::SetColor(std::int32_t colour) { list.Append(new CDW_KoltHpglCommandSetColor(colour)); }
void CDW_KoltHpglCommandBuilder::SetPassCount(std::int32_t passes) {
  list.Append(new CDW_KoltHpglCommandMultiCutPass(passes));
}
void CDW_KoltHpglCommandBuilder::SetZDepth(std::int32_t depth) { list.Append(new CDW_KoltHpglCommandSetZDepth(depth)); }

void CDW_KoltHpglCommandBuilder::SetToolIndex(std::int32_t index) {
  toolIndex = index;
  list.Append(new CDW_KoltHpglCommandToolIndex(index));
}

void CDW_KoltHpglCommandBuilder::ActionDraw() { list.Append(new CDW_KoltHpglCommandCutActionDraw()); }
void CDW_KoltHpglCommandBuilder::ActionCut() { list.Append(new CDW_KoltHpglCommandCutActionCut()); }
void CDW_KoltHpglCommandBuilder::ActionScore() { list.Append(new CDW_KoltHpglCommandCutActionScore()); }

bool CDW_KoltHpglCommandBuilder::MarkPassStart(std::int32_t pass) {
  // Nothing is remembered after MoveTo or EndPath, or when the path took no point from the last
  // segment handed to it.
  if (!lastPoint) return false;
  lastPoint->flags |= TDW_CutPoint::kPassMark;
  lastPoint->mark = pass;
  return true;
}

// The order is min x, min y, max x, max y; the first point sets all four.
void CDW_KoltHpglCommandBuilder::AddToBounds(double x, double y) {
  if (boundsCount <= 0) {
    bounds[0] = bounds[2] = x;
    bounds[1] = bounds[3] = y;
  } else {
    if (x < bounds[0]) bounds[0] = x;
    if (y < bounds[1]) bounds[1] = y;
    if (x > bounds[2]) bounds[2] = x;
    if (y > bounds[3]) bounds[3] = y;
  }
  ++boundsCount;
}

CDW_KoltHpglCommandCutPath* CDW_KoltHpglCommandBuilder::CurrentPath() {
  if (!path) path = std::make_unique<CDW_KoltHpglCommandCutPath>();
  return path.get();
}

// Needs an open path, so CurrentPath comes first. The first segment of a path reports its start
// rather than its end, and a pass mark set then lands on that start.
void CDW_KoltHpglCommandBuilder::NotePoint(TDW_CutPoint* point) {
  lastPoint = point;
  direction = path->LastInputDirection();
}

void CDW_KoltHpglCommandBuilder::MoveTo(double x, double y) {
  AddToBounds(x, y);
  lastPoint = nullptr;
  list.Append(new CDW_KoltHpglCommandMove(x, y));
}

void CDW_KoltHpglCommandBuilder::LineTo(double x0, double y0, double x1, double y1) {
  // Only the end is counted, even if the segment is then dropped; the start comes in through the
  // move or segment that led to it.
  AddToBounds(x1, y1);
  // A step of 0.9 in both axes is dropped before a path is opened, while 1.0 in either axis goes
  // on to the path's own filter.
  if (!pierce && std::trunc(x1 - x0) == 0 && std::trunc(y1 - y0) == 0) return;
  CDW_KoltHpglCommandCutPath* p = CurrentPath();
  NotePoint(pierce ? p->AddPiercePoint(x1, y1) : p->AddSegment(x0, y0, x1, y1));
}

void CDW_KoltHpglCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                         double x3, double y3) {
  TDW_BezierSegment curve;
  curve.Clear();
  curve.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  double box[4];
  curve.GetExtent(box);
  // The box widens the bounds as one point.
  if (boundsCount <= 0) {
    for (int i = 0; i < 4; ++i) bounds[i] = box[i];
  } else {
    if (box[0] < bounds[0]) bounds[0] = box[0];
    if (box[1] < bounds[1]) bounds[1] = box[1];
    if (box[2] > bounds[2]) bounds[2] = box[2];
    if (box[3] > bounds[3]) bounds[3] = box[3];
  }
  ++boundsCount;
  auto near = [&](double x, double y) { return std::trunc(x - x0) == 0 && std::trunc(y - y0) == 0; };
  // All three later points must be near the start: a loop that returns to its start is kept
  // because of its distant control points.
  if (near(x1, y1) && near(x2, y2) && near(x3, y3)) return;
  CDW_KoltHpglCommandCutPath* p = CurrentPath();
  NotePoint(p->AddCurve(x0, y0, x1, y1, x2, y2, x3, y3));
}

void CDW_KoltHpglCommandBuilder::EndPath(bool closed) {
  if (!path) return;
  // Taking the path out first leaves the builder ready for the next contour, even when this one is
  // too short to keep.
  std::unique_ptr<CDW_KoltHpglCommandCutPath> finished = std::move(path);
  lastPoint = nullptr;
  if (finished->inputPoints.size() < 2) return;  // destroyed
  // The append step shapes the path, so the closed flag is set before it and the output points are
  // counted after it.
  finished->closed = closed ? 1 : 0;
  CDW_KoltHpglCommandCutPath* appended = finished.release();
  list.Append(appended);
  direction = list.lastDirection;
  totalPoints += static_cast<std::int32_t>(appended->outputPoints.size());
}

void CDW_KoltHpglCommandBuilder::AddEngraveImage(CDW_KoltObject* object, CDW_KoltCutter* cutter) {
  list.Append(new CDW_KoltHpglCommandEngraveImage(object));
  auto* model = dynamic_cast<CDW_KoltCutter*>(cutter);
  CDW_KoltPathList* paths = object ? object->GetPathList() : nullptr;
  // The image command is already in the list here; only its share of the bounds is skipped.
  if (!model || !paths || paths->PathCount() == 0) return;
  const CDW_KoltPath* contour = paths->PathAt(0);
  if (!contour) return;
  for (const CDW_KoltPathNode* node : contour->nodes) {
    double x = 0, y = 0;
    model->MapDesignToDevice(node->x, node->y, &x, &y);
    model->AdjustDevicePoint(&x, &y);
    AddToBounds(x, y);
  }
}

void CDW_KoltHpglCommandBuilder::Mirror(bool flipY, bool flipX) {
  if (!flipY && !flipX) return;
  // Bounds from 100 to 300 in x give a centre of 200. A path still open is not in the list and
  // would stay unmirrored, so EndPath comes first.
  list.Mirror(flipY, flipX, bounds[0] + (bounds[2] - bounds[0]) * 0.5, bounds[1] + (bounds[3] - bounds[1]) * 0.5);
}

void CDW_KoltHpglCommandBuilder::MirrorAbout(bool flipY, bool flipX, double cx, double cy) {
  if (!flipY && !flipX) return;
  list.Mirror(flipY, flipX, cx, cy);
}
