/*
 * Walks a contour's nodes and issues the builder calls that cut them, mapping each node to device
 * units as it is reached. EmitContour sets colour, brackets and pass count once, then runs
 * EmitPass for each pass. A closed contour stays one path through its passes and ends after the
 * last, while an open one moves back to its start and ends its path in each pass.
 */
#include "devices/drivers/CutJobEmitter.h"

#include <cstdint>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace kolt_cut {

namespace {

struct DevicePoint {
  double x = 0;
  double y = 0;
};

DevicePoint Map(CDW_KoltCutter* cutter, const CDW_KoltPathNode* node) {
  DevicePoint p;
  cutter->MapDesignToDevice(node->x, node->y, &p.x, &p.y);
  cutter->AdjustDevicePoint(&p.x, &p.y);
  return p;
}

// One pass over the contour's segments; marks the pass's first point.
void EmitPass(const CDW_KoltPath& contour, CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder,
              int pass, bool moveFirst) {
  const auto& nodes = contour.nodes;
  DevicePoint current = Map(cutter, nodes[0]);
  bool pierce = contour.pierce != 0;
  if (moveFirst || pierce) builder.MoveTo(current.x, current.y);
  if (pierce) {
    // A zero-length line marks the pierce at this point; curves get one only at their end node.
    builder.LineTo(current.x, current.y, current.x, current.y);
    builder.MarkPassStart(pass);
  }
  bool marked = pierce;
  size_t i = 1;
  // For point, handle, handle, point the curve branch at i = 1 takes three nodes and leaves i = 4.
  // A handle lacking a second handle and an end node is treated as a line end.
  while (i < nodes.size()) {
    if (nodes[i]->kind == CDW_KoltPathNode::kHandle && i + 2 < nodes.size() &&
        nodes[i + 1]->kind == CDW_KoltPathNode::kHandle) {
      DevicePoint h1 = Map(cutter, nodes[i]);
      DevicePoint h2 = Map(cutter, nodes[i + 1]);
      DevicePoint end = Map(cutter, nodes[i + 2]);
      if (pierce) {
        builder.MoveTo(end.x, end.y);
        builder.LineTo(end.x, end.y, end.x, end.y);
      } else {
        builder.CurveTo(current.x, current.y, h1.x, h1.y, h2.x, h2.y, end.x, end.y);
      }
      current = end;
      i += 3;
    } else {
      DevicePoint end = Map(cutter, nodes[i]);
      if (pierce) {
        builder.MoveTo(end.x, end.y);
        builder.LineTo(end.x, end.y, end.x, end.y);
      } else {
        builder.LineTo(current.x, current.y, end.x, end.y);
      }
      current = end;
      ++i;
    }
    // Tried again after each segment until the builder reports that it took the mark.
    if (!marked) {
      marked = builder.MarkPassStart(pass + 1);
    }
  }
}

}  // namespace

int EmitContour(const CDW_KoltPath& contour, CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder,
                int passes) {
  if (!cutter) return 0;
  if (contour.nodes.empty()) return 1;
  builder.SetColor(static_cast<std::int32_t>(contour.colour));
  bool blackout = contour.role == CDW_KoltPath::kRoleInner;
  bool pierce = contour.pierce != 0;
  if (blackout) builder.BeginBlackout();
  if (pierce) builder.BeginPierce();
  builder.SetPassCount(passes);
  // A count below 1 still cuts the contour once.
  if (passes < 1) passes = 1;
  bool closed = contour.closed != 0;
  for (int pass = 0; pass < passes; ++pass) {
    EmitPass(contour, cutter, builder, pass, !closed || pass == 0);
    if (!closed) builder.EndPath(false);
  }
  if (closed) builder.EndPath(true);
  if (blackout) builder.EndBlackout();
  if (pierce) builder.EndPierce();
  return 1;
}

}  // namespace kolt_cut
