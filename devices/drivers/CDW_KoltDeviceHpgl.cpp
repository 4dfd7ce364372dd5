/*
 * Turns a cut job into U (pen up) and D (pen down) commands. PrepareJob sets the tool parameters,
 * sorts the objects, emits them into the builder and derives the origin and copy steps from the
 * resulting bounds, so it has to run before a built job is rendered. RenderCommandList then walks
 * the command list once per copy and parks the head, or passes the entries of a direct list on
 * unchanged. RenderCopy sends geometry to PenUp and PenDown, which add the offsets, put one
 * command in text and call Flush. Rendering loops stop on cancel or once error is set.
 */
#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/drivers/DeviceRounding.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLine.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutObjectSorter.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "document/TDW_KoltDocument.h"

namespace {


}  // namespace

bool CDW_KoltDeviceHpgl::Cancelled(CDW_KoltProgress* receiver) { return receiver && receiver->IsCancelled(); }

bool CDW_KoltDeviceHpgl::Cleanup() { return CDW_KoltDevice::Cleanup(); }

CDW_KoltCommandBuilderBase* CDW_KoltDeviceHpgl::CreateCommandBuilder() { return new CDW_KoltHpglCommandBuilder(); }

bool CDW_KoltDeviceHpgl::SenseRegMarks(CDW_KoltRegMarksBase* marks) {
  (void)marks;
  return false;
}

void CDW_KoltDeviceHpgl::FillToolParams(CDW_KoltCutterSettings* settings) {
  TDW_CutToolParams& params = TDW_CutToolParams::Shared();
  // Only two tool sets exist, so larger counts are cut to 2, and a count of 0 still fills the
  // first.
  int tools = settings->toolCount >= 2 ? 2 : 1;
  params.OvercutStyle = settings->overcutStyle;
  for (int index = 0; index < tools; ++index) {
    CDW_KoltCutterSettingsToolData* tool = settings->GetTool(index);
    if (!tool) continue;
    TDW_CutToolSet& set = index == 0 ? params.tool0 : params.tool1;
    set.bladeOffset = tool->bladeOffset;
    // A zero offset also turns compensationOn off in the blade branch below.
    if (index == 0 && machineCompensates) set.bladeOffset = 0;
    set.overcutLength = settings->GetOvercutDevice(index);
    set.overcutOn = settings->HasOvercut(index);
    // A tool that prompts ignores its stored holder kind and takes the kind from the colour job: 0
    // gives blade, 1 gives pen. With no colour job or another value the kind stays open and
    // neither branch below applies.
    int kind = tool->promptBladeOrPen ? CDW_KoltCutterSettingsToolData::kHolderByJob : tool->holderKind;
    if (kind == CDW_KoltCutterSettingsToolData::kHolderByJob && colourJob) {
      if (colourJob->kind == 0) kind = CDW_KoltCutterSettingsToolData::kHolderBlade;
      if (colourJob->kind == 1) kind = CDW_KoltCutterSettingsToolData::kHolderPen;
    }
    if (kind == CDW_KoltCutterSettingsToolData::kHolderBlade) {
      set.compensationOn = set.bladeOffset > 0;
      // For a blade the length alone decides, replacing the HasOvercut answer stored above.
      set.overcutOn = set.overcutLength > 0;
    } else if (kind == CDW_KoltCutterSettingsToolData::kHolderPen) {
      set.compensationOn = false;
      set.overcutOn = false;
    }
  }
  // Has to follow the loop, which may have turned compensation on for this tool.
  if (blackoutMode) params.tool0.compensationOn = false;
}

bool CDW_KoltDeviceHpgl::PrepareJob(TDW_KoltDocument* doc, CDW_KoltProgress* receiver) {
  CDW_KoltCutterSettings* settings = GetSettings();
  if (!settings) return false;
  // The builder is created once and reused until Cleanup; Reset below empties it for each job.
  if (!builder) builder.reset(CreateCommandBuilder());
  if (!builder) return false;
  FillToolParams(settings);
  builder->Reset();
  if (colourJob) {
    // A copy of the pointer list, so that AddJobObjects and ReleaseJobObjects work on it and not
    // on the colour job's own list.
    std::vector<CDW_KoltObject*> objects = colourJob->objects;
    AddJobObjects(objects);
    TDW_CutObjectSorter order;
    order.Init();
    order.SetObjects(objects, true);
    std::int32_t orientation = doc ? doc->orientation : 0;
    std::int32_t strategy = CutOrderStrategyFor(cutter ? cutter->GetKind() : -1, orientation);
    std::int32_t flags = TDW_CutObjectSorter::kFlagCompoundsFirst;
    if (settings->toolCount > 1) flags |= TDW_CutObjectSorter::kFlagDrawList;
    order.Sort(strategy, flags);
    order.Emit(cutter, *builder);
    order.Destroy();
    // Comes after Emit and Destroy, because the sorter works with these objects until then.
    ReleaseJobObjects(objects);
  }
  // Mirroring comes before ComputeOrigin, which reads the bounds of the commands as they will be
  // cut.
  ApplyMirror();
  ComputeOrigin();
  if (receiver) receiver->SetRange(0, builder->GetCommandCount());
  return true;
}

void CDW_KoltDeviceHpgl::ApplyMirror() {
  if (builder && jobList) builder->Mirror(jobList->mirrorHorizontal, jobList->mirrorVertical);
}

void CDW_KoltDeviceHpgl::GetJobBounds(double out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = builder ? builder->GetBounds()[i] : 0;
}

void CDW_KoltDeviceHpgl::ComputeOrigin() {
  originX = originY = 0;
  minX = maxX = minY = maxY = 0;
  CDW_KoltCutterSettings* settings = GetSettings();
  if (settings && !regMarkMode) {
    double b[4];
    GetJobBounds(b);
    if (settings->cutMode == 2) {
      originX = TruncToDeviceUnit(-b[0] - (b[2] - b[0]) * 0.5 + 0.5);
      originY = TruncToDeviceUnit(-b[1] - (b[3] - b[1]) * 0.5 + 0.5);
    } else if (settings->cutMode == 1) {
      originX = TruncToDeviceUnit(0.5 - b[0]);
      originY = TruncToDeviceUnit(0.5 - b[1]);
    }
  }
  SetUpCopies();
}

// The single-copy defaults are set first, so each early return leaves a plain job. A step is the
// job's size plus the spacing: a width of 400 with a spacing of 40 gives 440. Columns run along Y
// and rows along X, and counts below 1 become 1.
void CDW_KoltDeviceHpgl::SetUpCopies() {
  copyX = copyY = copyStepX = copyStepY = 0;
  copiesAlongY = copiesAlongX = 1;
  if (!jobList || !cutter) return;
  double spacingA = cutter->DesignToDeviceY(jobList->spacingVertical * 96);
  double spacingB = cutter->DesignToDeviceX(jobList->spacingHorizontal * 96);
  if (!jobList->copiesOn) return;
  double b[4];
  GetJobBounds(b);
  copyStepX = TruncToDeviceUnit((b[2] - b[0]) + spacingB);
  copyStepY = TruncToDeviceUnit(spacingA + (b[3] - b[1]));
  copiesAlongY = jobList->copyColumns > 0 ? jobList->copyColumns : 1;
  copiesAlongX = jobList->copyRows > 0 ? jobList->copyRows : 1;
  if (progress && builder) progress->SetRange(0, builder->GetCommandCount() * copiesAlongY * copiesAlongX);
}

void CDW_KoltDeviceHpgl::PenUp(int x, int y) {
  requestedX = x;
  requestedY = y;
  AddHeadOffset(&x, &y);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "U%d,%d ", x, y);
  text = buffer;
  Flush();
  // Forgets the last pen-down point, so that a PenDown at the very spot of the lift is still sent.
  // Piercing depends on this.
  lastDownX = lastDownY = kNoPoint;
  downCount = 0;
}

void CDW_KoltDeviceHpgl::PenDown(int x, int y) {
  requestedX = x;
  requestedY = y;
  AddHeadOffset(&x, &y);
  // Drops points less than 3 units from the last one sent on both axes. From 100,100 the point
  // 102,98 is dropped and 103,100 is sent. The last point is not moved by a dropped one, so small
  // steps add up until one is sent.
  if (std::abs(lastDownX - x) < 3 && std::abs(lastDownY - y) < 3) return;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "D%d,%d ", x, y);
  text = buffer;
  Flush();
  ++downCount;
  lastDownX = x;
  lastDownY = y;
}

void CDW_KoltDeviceHpgl::PageEnd() { text += "!PG;"; }

void CDW_KoltDeviceHpgl::Park() {
  CDW_KoltCutterSettings* settings = GetSettings();
  int afterCut = settings ? settings->afterCut : 0;
  if (afterCut == 2) {
    // The last point already contains the offsets. RenderCommandList clears origin and copy
    // offsets before parking, so they are not added twice.
    PenUp(lastDownX, lastDownY);
  } else if (afterCut == 1 && cutter) {
    // The advance runs along X, so it takes the X conversion.
    PenUp(maxX + TruncToDeviceUnit(cutter->DesignToDeviceX(settings->afterCutAdvance * 96)), 0);
  } else {
    PenUp(0, 0);
  }
  PageEnd();
  Flush();
}

// Accepts an exclamation mark, any one character, a colon and two numbers: "!A:120,45;" gives 120
// and 45. A reply that does not start this way leaves both outputs unchanged.
bool CDW_KoltDeviceHpgl::ParseReply(const char* reply, int* a, int* b) {
  if (!reply || std::strlen(reply) < 4 || reply[0] != '!' || reply[2] != ':') return false;
  auto readNumber = [](const char*& p, char stop) {
    std::string digits;
    for (; *p && *p != stop; ++p) {
      // Spaces are skipped inside the number as well, so "1 2" reads as 12. Text that is no number
      // gives 0, and the reply still counts as parsed.
      if (!std::isspace(static_cast<unsigned char>(*p))) digits += *p;
    }
    if (*p == stop) ++p;
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
  };
  const char* p = reply + 3;
  *a = readNumber(p, ',');
  *b = readNumber(p, ';');
  return true;
}

// The path must have at least one point; RenderCopy skips empty ones before calling.
void CDW_KoltDeviceHpgl::RenderPath(const CDW_KoltHpglCommandCutPath& path, CDW_KoltProgress* receiver) {
  const auto& points = path.outputPoints;
  int x = RoundToDeviceUnit(points[0]->x);
  int y = RoundToDeviceUnit(points[0]->y);
  PenUp(x, y);
  if (pierce) PenDown(x, y);
  if (blackoutMode) OnPathStart(0);
  for (size_t i = 1; i < points.size() && error == kErrorNone; ++i) {
    if (Cancelled(receiver)) break;
    x = RoundToDeviceUnit(points[i]->x);
    y = RoundToDeviceUnit(points[i]->y);
    // In pierce mode the head travels lifted and goes down only at each point, so no line is cut
    // between points.
    if (pierce) PenUp(x, y);
    PenDown(x, y);
  }
  // Reached after a cancel or an error too, so each OnPathStart is matched by an OnPathEnd.
  if (blackoutMode) {
    downCount = 0;
    OnPathEnd(0);
  }
}

void CDW_KoltDeviceHpgl::RenderCopy(CDW_KoltProgress* receiver) {
  auto* hpgl = dynamic_cast<CDW_KoltHpglCommandBuilder*>(builder.get());
  // Pierce, tool, speed and force tracking start afresh here, so each copy sends its own tool
  // selection and settings. A builder of another type gives a count of 0 and draws nothing.
  pierce = false;
  TDW_HpglRenderState state;
  int lastTool = -1;
  int sentSpeed = 0, sentForce = 0;
  int count = hpgl ? hpgl->list.GetCount() : 0;
  for (int i = 0; i < count && error == kErrorNone; ++i) {
    if (Cancelled(receiver)) break;
    CDW_KoltHpglCommand* command = hpgl->list.GetAt(i);
    // State commands are tried first, and only what they do not take is offered as a stroke. Tool
    // changes and cut paths fall through to the switch.
    if (ApplyStateCommand(*command, speed, force, scoreForce, blackoutMode, state) ||
        RenderStrokeCommand(*command)) {
      if (receiver) receiver->Increment(1);
      continue;
    }
    switch (command->GetType()) {
      case CDW_KoltHpglCommand::kToolIndex: {
        int index = static_cast<CDW_KoltHpglCommandToolIndex*>(command)->value;
        if (index != lastTool) {
          SelectTool(index);
          lastTool = index;
        }
        break;
      }
      case CDW_KoltHpglCommand::kCutPath: {
        auto* path = static_cast<CDW_KoltHpglCommandCutPath*>(command);
        // The break leaves only the switch, so a skipped path still counts towards progress.
        if (state.blackout || path->outputPoints.empty()) break;
        // Speed and force are sent only when one of them changes: three paths in a row with the
        // same values send them once, ahead of the first.
        if (state.speed != sentSpeed || state.force != sentForce) {
          SetSpeedAndForce(state.speed, state.speed, state.force);
          Flush();
          sentSpeed = state.speed;
          sentForce = state.force;
        }
        RenderPath(*path, receiver);
        break;
      }
      default:
        break;
    }
    if (receiver) receiver->Increment(1);
  }
  Flush();
}

// True means the command was consumed, even if it changed nothing, as with a blackout start that
// is not allowed. Scoring keeps the tool speed and swaps only the force: with speed 10, force 80
// and score force 40 it sets 10 and 40. Pierce is kept in the driver, not in state, because
// RenderPath reads it there.
bool CDW_KoltDeviceHpgl::ApplyStateCommand(const CDW_KoltHpglCommand& command, int toolSpeed, int toolForce,
                                           int scoreForce, bool blackoutAllowed, TDW_HpglRenderState& state) {
  switch (command.GetType()) {
    case CDW_KoltHpglCommand::kActionDraw:
    case CDW_KoltHpglCommand::kActionCut:
      state.speed = toolSpeed;
      state.force = toolForce;
      return true;
    case CDW_KoltHpglCommand::kActionScore:
      state.speed = toolSpeed;
      state.force = scoreForce;
      return true;
    case CDW_KoltHpglCommand::kBeginBlackout:
      if (blackoutAllowed) state.blackout = true;
      return true;
    case CDW_KoltHpglCommand::kEndBlackout:
      state.blackout = false;
      return true;
    case CDW_KoltHpglCommand::kBeginPierce:
      pierce = true;
      return true;
    case CDW_KoltHpglCommand::kEndPierce:
      pierce = false;
      return true;
    default:
      return false;
  }
}

bool CDW_KoltDeviceHpgl::RenderStrokeCommand(const CDW_KoltHpglCommand& command) {
  switch (command.GetType()) {
    case CDW_KoltHpglCommand::kCutLine: {
      const auto& line = static_cast<const CDW_KoltHpglCommandCutLine&>(command);
      PenDown(TruncToDeviceUnit(line.end.x), TruncToDeviceUnit(line.end.y));
      return true;
    }
    case CDW_KoltHpglCommand::kCutCurve: {
      const auto& curve = static_cast<const CDW_KoltHpglCommandCutCurve&>(command);
      if (curve.flattened.empty()) {
        // A curve without flattened points is drawn as one straight move to its end point.
        PenDown(TruncToDeviceUnit(curve.control[3].x), TruncToDeviceUnit(curve.control[3].y));
      } else {
        for (const auto& p : curve.flattened) PenDown(TruncToDeviceUnit(p->x), TruncToDeviceUnit(p->y));
      }
      return true;
    }
    case CDW_KoltHpglCommand::kCutLineStart:
    case CDW_KoltHpglCommand::kCutLineContinue: {
      const auto& arc = static_cast<const CDW_KoltHpglCommandCutLineStart&>(command);
      const bool startUp = command.GetType() == CDW_KoltHpglCommand::kCutLineStart;
      for (size_t k = 0; k < arc.outputPoints.size(); ++k) {
        const int x = TruncToDeviceUnit(arc.outputPoints[k]->x);
        const int y = TruncToDeviceUnit(arc.outputPoints[k]->y);
        // Only a start command lifts the pen to reach its first point; a continuing one stays down
        // and joins the stroke before it.
        if (k == 0 && startUp) {
          PenUp(x, y);
        } else {
          PenDown(x, y);
        }
      }
      return true;
    }
    default:
      return false;
  }
}

bool CDW_KoltDeviceHpgl::RenderCommandList(CDW_KoltProgress* receiver) {
  rendering = true;
  if (directList) {
    for (const std::string& entry : directList->entries) {
      if (Cancelled(receiver) || error != kErrorNone) break;
      text = entry;
      Flush();
    }
  } else {
    copyX = copyY = 0;
    for (int row = 0; row < copiesAlongX; ++row) {
      for (int column = 0; column < copiesAlongY; ++column) {
        RenderCopy(receiver);
        copyY += copyStepY;
      }
      // Takes back the step added after the last column, so the next row starts beside the copy
      // just cut.
      copyY -= copyStepY;
      copyX += copyStepX;
      // Rows run in alternating directions to save travel. With three columns and a step of 100,
      // the first row is cut at 0, 100, 200 and the second at 200, 100, 0.
      copyStepY = -copyStepY;
    }
    copyX = copyY = 0;
    // Parking positions are plain device coordinates, so the job's origin must not shift them.
    originX = originY = 0;
    if (error == kErrorNone) Park();
  }
  EndBatchedWrites();  // the machine has the whole job before the wait
  Settle(2000);
  // A cancelled job also answers true if no error occurred; the cancel itself has to be read from
  // the receiver.
  return error == kErrorNone;
}
