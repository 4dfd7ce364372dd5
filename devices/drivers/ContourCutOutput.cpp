/*
 * Turns one contour into builder commands in device coordinates. The colour, the optional blackout
 * and pierce brackets and the pass count go out first, then the nodes are walked once per pass,
 * with p holding the end of the last segment as the start of the next. An empty contour sends
 * nothing and counts as success.
 */
#include "devices/drivers/ContourCutOutput.h"

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

struct DevicePoint {
  double x = 0, y = 0;
};

DevicePoint ToDevice(CDW_KoltCutter& cutter, const CDW_KoltPathNode& node) {
  DevicePoint p;
  cutter.MapDesignToDevice(node.x, node.y, &p.x, &p.y);
  cutter.AdjustDevicePoint(&p.x, &p.y);
  return p;
}

int PassCount(CDW_KoltCutter& cutter, const CDW_KoltCommandBuilderBase& builder) {
  CDW_KoltCutterSettings* settings = cutter.GetSettings();
  CDW_KoltCutterSettingsToolData* tool = settings != nullptr ? settings->GetTool(builder.toolIndex) : nullptr;
  // Without settings or a tool the contour is cut once.
  return tool != nullptr ? tool->passes : 1;
}

}  // namespace

bool EmitCutCommands(const CDW_KoltPath& contour, CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) {
  if (cutter == nullptr) return false;
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  if (nodes.empty()) return true;
  const bool inner = contour.role == CDW_KoltPath::kRoleInner;
  const bool pierce = contour.pierce != 0;
  const bool closed = contour.closed != 0;
  builder.SetColor(static_cast<std::int32_t>(contour.colour));
  if (inner) builder.BeginBlackout();
  if (pierce) builder.BeginPierce();
  const int passes = PassCount(*cutter, builder);
  builder.SetPassCount(passes);
  int segments = 0;
  for (int pass = 0; pass < passes; ++pass) {
    DevicePoint p = ToDevice(*cutter, *nodes[0]);
    bool markPending = true;
    // A closed contour is cut around continuously: only its first pass starts with a move.
    if (pass == 0 || !closed) {
      builder.MoveTo(p.x, p.y);
      if (pierce) {
        builder.LineTo(p.x, p.y, p.x, p.y);
        markPending = !builder.MarkPassStart(pass);
      }
    }
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      const CDW_KoltPathNode& node = *nodes[i];
      DevicePoint end;
      if (node.IsHandle()) {
        // A curve takes three nodes: two handles and the end point. A handle with fewer than two
        // nodes after it ends the pass.
        if (i + 2 >= nodes.size()) break;
        const DevicePoint h1 = ToDevice(*cutter, node);
        const DevicePoint h2 = ToDevice(*cutter, *nodes[i + 1]);
        end = ToDevice(*cutter, *nodes[i + 2]);
        builder.CurveTo(p.x, p.y, h1.x, h1.y, h2.x, h2.y, end.x, end.y);
        i += 2;
      } else {
        end = ToDevice(*cutter, node);
        if (pierce) {
          // When piercing, a straight segment becomes a move and a zero-length line at its end
          // point; curves are still sent as curves.
          builder.MoveTo(end.x, end.y);
          builder.LineTo(end.x, end.y, end.x, end.y);
        } else {
          builder.LineTo(p.x, p.y, end.x, end.y);
        }
      }
      // The mark stays pending until the builder answers true, so it is offered again after each
      // segment of the pass.
      if (markPending && builder.MarkPassStart(pass + 1)) markPending = false;
      ++segments;
      p = end;
    }
    // Three passes of an open contour end three paths, those of a closed one only a single path
    // after the loop. A one-node contour has no segments and ends none.
    if (segments > 0 && !closed) builder.EndPath(false);
  }
  if (segments > 0 && closed) builder.EndPath(true);
  if (inner) builder.EndBlackout();
  if (pierce) builder.EndPierce();
  return true;
}
