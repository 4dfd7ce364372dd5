/*
 * Turns a design object's outline into engrave commands in two passes: the first counts nodes for
 * the reservation, the second maps and stores them. Closed contours go straight into their list,
 * while open ones are set aside and built afterwards into a second list. Mapping reads the
 * orientation, resolution and mat origin afresh for each point, so these must be set beforehand
 * and left alone until the build ends.
 */
#include "engrave/output/EngraveOutput.h"

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

void EngraveOutputMapNode(const CDW_KoltPathNode* node, double& x, double& y) {
  MapEngraveOutputPoint(node->x, node->y, x, y);
}

// Stores the nodes after `from`: a handle starts a curve of three nodes (the contour ends when
// fewer remain), an anchor is a line. The previous point is passed along as the start.
bool EngraveOutputStoreSegments(CDW_KoltPrintCommands& list, const CDW_KoltPath& contour, std::size_t from,
                                double lastX, double lastY) {
  // Anchor, handle, handle, anchor, anchor with from = 1 gives a curve and then a line; with the
  // caller's move that makes 5 points of kinds 1, 4, 4, 4, 2 and 3 commands.
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  bool stored = false;
  std::size_t i = from;
  while (i < nodes.size()) {
    if (nodes[i]->IsHandle()) {
      // Guards the reads of i + 1 and i + 2 below.
      if (nodes.size() - i < 3) break;
      double x1, y1, x2, y2, x3, y3;
      EngraveOutputMapNode(nodes[i], x1, y1);
      EngraveOutputMapNode(nodes[i + 1], x2, y2);
      EngraveOutputMapNode(nodes[i + 2], x3, y3);
      list.CurveTo(lastX, lastY, x1, y1, x2, y2, x3, y3);
      // Taken back from the list, so the next start is the truncated point that was stored, not
      // the exact mapped one.
      lastX = list.currentX;
      lastY = list.currentY;
      i += 3;
    } else {
      double x, y;
      EngraveOutputMapNode(nodes[i], x, y);
      list.LineTo(lastX, lastY, x, y);
      lastX = list.currentX;
      lastY = list.currentY;
      ++i;
    }
    stored = true;
  }
  return stored;
}

bool EngraveOutputIsBlackout(const CDW_KoltObject& object) {
  std::int32_t style = kStyleNormal;
  object.GetStyle(style);
  return style == kStyleBlackout || style == kStyleShadowBlackout;
}

}  // namespace

void MapEngraveOutputPoint(double x, double y, double& outX, double& outY) {
  double angle = 0, width = 0, height = 0;
  GetOutputOrientation(&angle, &width, &height);
  const double matWidth = width * UnitsPerInch;
  const double matHeight = height * UnitsPerInch;
  double turnedX = x, turnedY = y;
  // Half turns are picked out first, since the sign tests below would take 180 and -180 for
  // quarter turns. At angle 90 on a mat 24 inches high, (96, 192) becomes (192, 2304 - 96) = (192,
  // 2208).
  if (angle == 180 || angle == -180) {
    turnedX = matWidth - x;
    turnedY = matHeight - y;
  } else if (angle > 0) {
    turnedX = y;
    turnedY = matHeight - x;
  } else if (angle < 0) {
    turnedX = matWidth - y;
    turnedY = x;
  }
  // The origin is subtracted after scaling, so it counts in device units. At 300 units per inch
  // and origin 0, a turned 192 gives 192 / 96 * 300 = 600.
  double unitsX = 96, unitsY = 96, originX = 0, originY = 0;
  CDW_KoltObject::GetOutputResolution(unitsX, unitsY);
  CDW_KoltObject::GetMatPixelOrigin(originX, originY);
  // The list cuts toward zero and holds the value inside the 32-bit range.
  outX = turnedX / UnitsPerInch * unitsX - originX;
  outY = turnedY / UnitsPerInch * unitsY - originY;
}

bool BuildEngravePolyline(CDW_KoltPrintCommands& list, const CDW_KoltPath& contour) {
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  std::size_t first = 0;
  while (first < nodes.size() && nodes[first]->IsHandle()) ++first;
  if (first >= nodes.size()) return false;
  double x, y;
  EngraveOutputMapNode(nodes[first], x, y);
  list.MoveTo(x, y);
  EngraveOutputStoreSegments(list, contour, first + 1, list.currentX, list.currentY);
  return true;
}

bool BuildEngraveData(const CDW_KoltObject& object, TDW_PrintCommandLists& out) {
  if (!object.CanBeCut()) return true;
  const CDW_KoltPathList* paths = object.GetEffectivePathList(0x1F);
  if (paths == nullptr) return true;
  const bool blackout = EngraveOutputIsBlackout(object);
  std::int32_t nodeCount = 0;
  for (const CDW_KoltPath* contour : paths->paths) {
    if (contour == nullptr || (blackout && contour->role == CDW_KoltPath::kRoleInner)) continue;
    nodeCount += contour->NodeCount();
  }
  std::uint32_t fill = 0;
  object.GetFillColor(fill);
  const auto colour = static_cast<std::int32_t>(fill);

  auto closedList = std::make_unique<CDW_KoltPrintCommands>();
  closedList->Reserve(nodeCount, colour);
  closedList->SetClosed(true);
  std::vector<const CDW_KoltPath*> open;
  for (const CDW_KoltPath* contour : paths->paths) {
    // Must stay the same filter as in the counting pass, so that nodeCount covers whatever is
    // stored here.
    if (contour == nullptr || (blackout && contour->role == CDW_KoltPath::kRoleInner)) continue;
    if (!contour->closed) {
      open.push_back(contour);
      continue;
    }
    if (contour->nodes.empty()) continue;
    double x, y;
    EngraveOutputMapNode(contour->nodes.front(), x, y);
    closedList->MoveTo(x, y);
    EngraveOutputStoreSegments(*closedList, *contour, 1, closedList->currentX, closedList->currentY);
  }
  out.push_back(std::move(closedList));
  if (!open.empty()) {
    auto openList = std::make_unique<CDW_KoltPrintCommands>();
    // nodeCount spans open and closed contours and a node gives at most one point, so it is an
    // upper bound for either list.
    openList->Reserve(nodeCount, colour);
    openList->SetClosed(false);
    // A contour made up only of handles adds nothing, so its false result needs no handling.
    for (const CDW_KoltPath* contour : open) BuildEngravePolyline(*openList, *contour);
    out.push_back(std::move(openList));
  }
  return true;
}
