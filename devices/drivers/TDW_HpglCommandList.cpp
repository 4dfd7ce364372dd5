/*
 * Builds the command list of a job and settles the final geometry of a cut path while it is
 * appended. Append notes tool changes and hands a path to ProcessPath, which makes the output
 * points from the input points and lets StartPath adjust the move in front. The order of calls
 * matters: a path starts from the blade segment left by earlier paths and uses the tool index
 * appended last. Mirror works on the finished coordinates.
 */
#include "devices/drivers/TDW_HpglCommandList.h"

#include <cmath>

#include "devices/drivers/CDW_KoltHpglCommandCutLine.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/CutAngles.h"
#include "devices/drivers/TDW_CutToolParams.h"

using kolt_cut::AngleDifference;
using kolt_cut::Direction;
using kolt_cut::NormalizeAngle;

void TDW_HpglCommandList::Init() {
  commands.clear();
  previous = nullptr;
  bladeStart = TDW_CutPoint(0, 0);
  bladeEnd = TDW_CutPoint(0, 1);
  paths = 0;
  lastDirection = 0;
  tool = 0;
}

void TDW_HpglCommandList::Clear() {
  commands.clear();
  // The pointer has to go with the commands, since it points at one of them.
  previous = nullptr;
  paths = 0;
  lastDirection = 0;
}

void TDW_HpglCommandList::Destroy() {
  Clear();
  commands.shrink_to_fit();
}

void TDW_HpglCommandList::Insert(CDW_KoltHpglCommand* command) {
  commands.emplace_back(command);
}

void TDW_HpglCommandList::Append(CDW_KoltHpglCommand* command) {
  if (!command) return;
  if (command->GetType() == CDW_KoltHpglCommand::kToolIndex) {
    tool = static_cast<CDW_KoltHpglCommandToolIndex*>(command)->value;
  } else if (command->GetType() == CDW_KoltHpglCommand::kCutPath) {
    ProcessPath(static_cast<CDW_KoltHpglCommandCutPath*>(command));
  }
  Insert(command);
  // While ProcessPath runs, previous still names the command before the path, which is how the
  // path finds its move; it may change only now.
  previous = command;
}

void TDW_HpglCommandList::ProcessPath(CDW_KoltHpglCommandCutPath* path) {
  TDW_CutToolParams& params = TDW_CutToolParams::Shared();
  const TDW_CutToolSet& set = params.ForTool(tool);
  double bladeDirection = NormalizeAngle(Direction(bladeStart.x, bladeStart.y, bladeEnd.x, bladeEnd.y));
  // Such a path is still appended by Append, but it is not counted and leaves the blade state
  // alone.
  if (path->inputPoints.size() < 2) return;
  if (path->closed) path->RotateClosedStart(bladeDirection);
  if (!path->pierce && set.overcutOn) {
    if (params.OvercutStyle == 1) {
      path->ExtendEnds(set.overcutLength);
    } else if (path->closed) {
      path->RecutStart(set.overcutLength);
    }
  }
  if (set.compensationOn && !path->pierce) {
    path->Compensate(set.bladeOffset);
  } else {
    path->CopyInputToOutput();
  }
  // This has to run before the blade state is updated below, because StartPath compares the path
  // with the segment cut before it.
  if (previous && previous->GetType() == CDW_KoltHpglCommand::kMove && set.compensationOn) {
    StartPath(path, set.bladeOffset);
  }
  const auto& out = path->outputPoints;
  if (out.size() >= 2) {
    bladeStart = *out[out.size() - 2];
    bladeEnd = *out[out.size() - 1];
    lastDirection = NormalizeAngle(Direction(bladeStart.x, bladeStart.y, bladeEnd.x, bladeEnd.y));
  }
  ++paths;
}

void TDW_HpglCommandList::StartPath(CDW_KoltHpglCommandCutPath* path, double bladeOffset) {
  auto* move = static_cast<CDW_KoltHpglCommandMove*>(previous);
  const auto& out = path->outputPoints;
  if (out.size() < 2) return;
  const TDW_CutPoint& t = *out[0];
  const TDW_CutPoint& o = *out[1];
  double bladeDirection = NormalizeAngle(Direction(bladeStart.x, bladeStart.y, bladeEnd.x, bladeEnd.y));
  double pathDirection = NormalizeAngle(Direction(t.x, t.y, o.x, o.y));
  // The first path gets a second move to its start and no swivel arc.
  if (paths == 0) {
    Insert(new CDW_KoltHpglCommandMove(t.x, t.y));
  } else if (AngleDifference(bladeDirection, pathDirection) > 30) {
    double pathLength = std::hypot(o.x - t.x, o.y - t.y);
    double bladeLength = std::hypot(bladeEnd.x - bladeStart.x, bladeEnd.y - bladeStart.y);
    double px = 0, py = 0, bx = 0, by = 0;
    // A zero length leaves the unit vector at 0 instead of dividing by zero.
    if (pathLength > 0) {
      px = (o.x - t.x) / pathLength;
      py = (o.y - t.y) / pathLength;
    }
    if (bladeLength > 0) {
      bx = (bladeEnd.x - bladeStart.x) / bladeLength;
      by = (bladeEnd.y - bladeStart.y) / bladeLength;
    }
    // The centre lies one blade offset behind the path's first point, so that to falls on that
    // point again. With offset 28, first point (100, 0), path along +x and blade along +y, centre
    // is (72, 0), from is (72, 28) and to is (100, 0).
    TDW_CutPoint centre(t.x - bladeOffset * px, t.y - bladeOffset * py);
    TDW_CutPoint from(centre.x + bladeOffset * bx, centre.y + bladeOffset * by);
    TDW_CutPoint to(centre.x + bladeOffset * px, centre.y + bladeOffset * py);
    auto* arc = new CDW_KoltHpglCommandCutLineStart();
    arc->Build(from, to, centre, bladeOffset);
    Insert(arc);
  }
  // The move is already in the list, so it is redirected in place to the first output point.
  move->x = t.x;
  move->y = t.y;
}

namespace {

void MirrorPoint(double& x, double& y, bool flipY, bool flipX, double cx, double cy) {
  // Truncation is toward zero and happens even without a flip. It is repeated after a flip because
  // the centre may be fractional: x 30.7 about 50.25 becomes 30, then 70.5, then 70.
  x = std::trunc(x);
  y = std::trunc(y);
  if (flipX) x = std::trunc(cx + (cx - x));
  if (flipY) y = std::trunc(cy + (cy - y));
}

void MirrorPoints(TDW_CutPointList& points, bool flipY, bool flipX, double cx, double cy) {
  for (auto& p : points) MirrorPoint(p->x, p->y, flipY, flipX, cx, cy);
}

}  // namespace

void TDW_HpglCommandList::Mirror(bool flipY, bool flipX, double cx, double cy) {
  for (auto& command : commands) {
    switch (command->GetType()) {
      case CDW_KoltHpglCommand::kMove: {
        auto* move = static_cast<CDW_KoltHpglCommandMove*>(command.get());
        MirrorPoint(move->x, move->y, flipY, flipX, cx, cy);
        break;
      }
      case CDW_KoltHpglCommand::kCutPath:
        MirrorPoints(static_cast<CDW_KoltHpglCommandCutPath*>(command.get())->outputPoints, flipY, flipX, cx, cy);
        break;
      case CDW_KoltHpglCommand::kCutLine: {
        auto* line = static_cast<CDW_KoltHpglCommandCutLine*>(command.get());
        MirrorPoint(line->end.x, line->end.y, flipY, flipX, cx, cy);
        break;
      }
      case CDW_KoltHpglCommand::kCutCurve: {
        auto* curve = static_cast<CDW_KoltHpglCommandCutCurve*>(command.get());
        MirrorPoints(curve->flattened, flipY, flipX, cx, cy);
        MirrorPoint(curve->control[2].x, curve->control[2].y, flipY, flipX, cx, cy);
        break;
      }
      case CDW_KoltHpglCommand::kCutLineStart:
      case CDW_KoltHpglCommand::kCutLineContinue:
        MirrorPoints(static_cast<CDW_KoltHpglCommandCutLineStart*>(command.get())->outputPoints, flipY, flipX,
                     cx, cy);
        break;
      default:
        break;
    }
  }
}
