/*
 * Turns a contour's nodes into a list of move, line and cubic records, and draws each record as a
 * highlight with square markers. AppendCommands places the move itself, then has WalkSegments call
 * back for the segments, so every line or cubic record carries its own start point and can be
 * drawn without its neighbours.
 */
#include "document/CDW_KoltPathCommand.h"

#include <cmath>

#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/ContourWalk.h"

int CDW_KoltPathCommand::AppendCommands(const CDW_KoltPath& contour,
                                        std::vector<std::unique_ptr<CDW_KoltPathCommand>>& list) {
  const int first = kolt_geometry::FirstAnchorIndex(contour.nodes);
  if (first < 0) return 0;
  // The list may already hold other records, so the count returned is the growth from here.
  const std::size_t before = list.size();
  const CDW_KoltPathNode* start = contour.nodes[static_cast<std::size_t>(first)];
  list.push_back(std::make_unique<CDW_KoltPathCommandMove>(start->x, start->y));
  kolt_geometry::WalkSegments(contour.nodes, [&list](const kolt_geometry::ContourSegment& s) {
    if (s.cubic) {
      list.push_back(std::make_unique<CDW_KoltPathCommandCubic>(s.start->x, s.start->y, s.handle1->x, s.handle1->y,
                                                                s.handle2->x, s.handle2->y, s.end->x, s.end->y));
    } else {
      list.push_back(std::make_unique<CDW_KoltPathCommandLine>(s.start->x, s.start->y, s.end->x, s.end->y));
    }
    return true;
  });
  return static_cast<int>(list.size() - before);
}

void CDW_KoltPathCommand::DrawMarker(CDW_DrawContext& context, double x, double y) {
  const double s = context.scale;
  // At scale 1 the square starts 6 units before the point and is 10 wide, covering x - 6 to x + 4;
  // at scale 2 the two figures become 3 and 5.
  const double offset = std::trunc(6 / s);
  const double side = std::trunc(10 / s);
  context.AddRect(std::trunc(x - offset), std::trunc(y - offset), side, side);
  context.Fill(false);
}

void CDW_KoltPathCommandMove::Draw(CDW_DrawContext& context) const { DrawMarker(context, x, y); }

void CDW_KoltPathCommandLine::Draw(CDW_DrawContext& context) const {
  context.MoveTo(x0, y0);
  context.LineTo(x1, y1);
  context.Stroke(false);
  DrawMarker(context, x0, y0);
  DrawMarker(context, x1, y1);
}

void CDW_KoltPathCommandCubic::Draw(CDW_DrawContext& context) const {
  context.MoveTo(x0, y0);
  context.CurveTo(x1, y1, x2, y2, x3, y3);
  context.Stroke(false);
  DrawMarker(context, x0, y0);
  DrawMarker(context, x3, y3);
}
