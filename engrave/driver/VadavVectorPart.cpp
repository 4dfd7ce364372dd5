// The vector part of the laser job: relative HPGL inside the job stream (ESC "%1B" ... ESC "%1A"),
// the pen moves, pen selection by colour, and the hooks of the plotter base the laser driver
// replaces (origin, mirror, page end, park).
#include <algorithm>
#include <cmath>

#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLine.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"
#include "engrave/driver/TDW_VadavRasterSource.h"
#include "engrave/driver/VadavText.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"

// Picks the point the mirror turns about from one of two sources. With a job box and a cutter it
// is the centre of that box. Otherwise it is the centre of the job bounds, widened by the raster
// regions so that engraved areas count as well as paths. Without a builder or a preset nothing is
// set.
void CDW_KoltDeviceQelEngraver::ApplyMirror() {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!builder || !preset) return;
  if (haveJobBox_ && cutter) {
    // The centre of the whole job's box, mapped as the objects' points are.
    double cx = 0, cy = 0;
    cutter->MapDesignToDevice((jobBox_[0] + jobBox_[2]) / 2 * 96, (jobBox_[1] + jobBox_[3]) / 2 * 96, &cx,
                              &cy);
    cutter->AdjustDevicePoint(&cx, &cy);
    builder->MirrorAbout(false, preset->MIRROR, cx, cy);
    return;
  }
  // Without a job box, e holds the job bounds and r gathers the raster regions, both as left, top,
  // right, bottom.
  double e[4];
  GetJobBounds(e);
  bool haveRegions = false;
  double r[4] = {0, 0, 0, 0};
  for (int pass = 0; raster && pass < raster->GetPassCount(); ++pass) {
    for (int region = 0; region < raster->GetRegionCount(pass); ++region) {
      double q[4];
      raster->GetRegion(pass, region, q);
      // A region may come with its corners in either order; the min and max below need the smaller
      // value first.
      if (q[0] > q[2]) std::swap(q[0], q[2]);
      if (q[1] > q[3]) std::swap(q[1], q[3]);
      // The first region replaces the zeros in r. Merging it with them would pull the box out to
      // 0,0.
      if (!haveRegions) {
        std::copy(q, q + 4, r);
        haveRegions = true;
      } else {
        r[0] = std::min(r[0], q[0]), r[1] = std::min(r[1], q[1]);
        r[2] = std::max(r[2], q[2]), r[3] = std::max(r[3], q[3]);
      }
    }
  }
  if (haveRegions && cutter) {
    const double xres = GetXres(), yres = GetYres();
    // Dots divided by the resolution give inches, and 96 design units make an inch: 762 dots at
    // 381 per inch become 2 inches, or 192 units, before the device conversion.
    r[0] = cutter->DesignToDeviceX(r[0] / xres * 96);
    r[2] = cutter->DesignToDeviceX(r[2] / xres * 96);
    r[1] = cutter->DesignToDeviceY(r[1] / yres * 96);
    r[3] = cutter->DesignToDeviceY(r[3] / yres * 96);
    // Job bounds without width and height hold no box, so the regions replace them; merging would
    // stretch the result to that single point.
    if (e[2] - e[0] == 0 && e[3] - e[1] == 0) {
      std::copy(r, r + 4, e);
    } else {
      e[0] = std::min(e[0], r[0]), e[1] = std::min(e[1], r[1]);
      e[2] = std::max(e[2], r[2]), e[3] = std::max(e[3], r[3]);
    }
  }
  builder->MirrorAbout(false, preset->MIRROR, (e[0] + e[2]) / 2, (e[1] + e[3]) / 2);
}

// Clears the extent of the pen-down moves, then sets the origin. It starts from xOffset and is
// overwritten, not added to, for registration marks or cut modes 1 and 2; in other modes the
// xOffset value stays.
void CDW_KoltDeviceQelEngraver::ComputeOrigin() {
  originX = originY = 0;
  minX = maxX = minY = maxY = 0;
  if (cutter) {
    double ox = 0, oy = 0;
    cutter->MapDesignToDevice(xOffset * 96, 0, &ox, &oy);
    originX = kolt_vadav::TruncValue(ox);
  }
  CDW_KoltCutterSettings* settings = GetSettings();
  if (settings) {
    double b[4];
    GetJobBounds(b);
    auto trunc32 = kolt_vadav::TruncValue;
    if (regMarkMode) {
      originX = trunc32(-(b[0] + 0.5));
      originY = trunc32(-(b[1] + 0.5));
      CDW_KoltRegMarksBase* marks = cutter ? cutter->GetRegMarks() : nullptr;
      if (marks) {
        // Brings the mark size from millimetres to inches, adds the offset and converts to design
        // units: size 5.08 and offset 0.3 give (0.2 + 0.3) * 96 = 48.
        const double d = (marks->markSize / 25.4 + marks->markOffset) * 96;
        double mx = 0, my = 0;
        cutter->MapDesignToDevice(d, d, &mx, &my);
        originX = trunc32(originX + mx);
        originY = trunc32(originY + my);
      }
    } else if (settings->cutMode == 2) {
      // Puts the middle of the job at the origin. Bounds from 100 to 300 give trunc(-100.5) =
      // -100, less half the width of 200, so -200, which brings the centre at 200 to 0.
      originX = trunc32(trunc32(-(b[0] + 0.5)) - (b[2] - b[0]) * 0.5);
      originY = trunc32(trunc32(-(b[1] + 0.5)) - (b[3] - b[1]) * 0.5);
    } else if (settings->cutMode == 1) {
      originX = trunc32(-(b[0] + 0.5));
      originY = trunc32(-(b[1] + 0.5));
    }
  }
  SetUpCopies();
}

// Writes one relative move and updates the pen position. The requested point is stored before the
// head offset is added, penX and penY after it. With the pen at 100,50 and an offset target of
// 130,70, the command PU gives "PU30,-20;".
void CDW_KoltDeviceQelEngraver::AppendPenMove(const char* command, int x, int y) {
  requestedX = x;
  requestedY = y;
  AddHeadOffset(&x, &y);
  const int dx = x - penX;
  const int dy = penY - y;  // the stream's y runs the other way
  kolt_vadav::AppendFormat(text, "%s%d,%d;", command, dx, dy);
  if (cutter) {
    // Adds up the distance sent so far in inches. The Y sum takes y - penY, not the negated dy, so
    // it keeps the device's direction. Both sums must come before penX and penY change.
    emittedX += cutter->DeviceToDesignX(dx) / 96;
    emittedY += cutter->DeviceToDesignY(static_cast<double>(y) - penY) / 96;
  }
  penX = x;
  penY = y;
}

void CDW_KoltDeviceQelEngraver::PenUp(int x, int y) {
  int X = x, Y = y;
  AddHeadOffset(&X, &Y);
  CDW_KoltEngravePreset* preset = GetPreset();
  // On a rotary preset a lift to the place where the pen already is sends no command. The
  // requested point and the down count are still updated, as after a real lift.
  if (X == penX && Y == penY && preset && preset->ROTARY) {
    requestedX = x;
    requestedY = y;
    downCount = 0;
    return;
  }
  AppendPenMove("PU", x, y);
  downCount = 0;
  Flush();
}

void CDW_KoltDeviceQelEngraver::PenDown(int x, int y) {
  AppendPenMove("PD", x, y);
  ++downCount;
  // penX and penY already hold the new point, head offset included, because AppendPenMove has just
  // set them. The extent starts at zero in ComputeOrigin, so it includes 0,0 even if all strokes
  // lie away from it.
  minX = std::min(minX, penX);
  maxX = std::max(maxX, penX);
  minY = std::min(minY, penY);
  maxY = std::max(maxY, penY);
  lastDownX = penX;
  lastDownY = penY;
  Flush();
}

void CDW_KoltDeviceQelEngraver::PageEnd() { text += "PG;"; }

// Ends the job's pen work in one of three ways: afterCut 2 lifts the pen where it is, 1 moves past
// the largest X reached by a pen-down move, and anything else, or 1 without a cutter, goes back to
// 0,0. The page end follows in each case.
void CDW_KoltDeviceQelEngraver::Park() {
  CDW_KoltCutterSettings* settings = GetSettings();
  const int afterCut = settings ? settings->afterCut : 0;
  if (afterCut == 2) {
    text += "PU;";
    downCount = 0;
    Flush();
  } else if (afterCut == 1 && cutter) {
    // The advance runs along X, so it takes the X conversion.
    PenUp(maxX + kolt_vadav::TruncValue(cutter->DesignToDeviceX(settings->afterCutAdvance * 96)), 0);
  } else {
    PenUp(0, 0);
  }
  PageEnd();
  Flush();
}

// Sends either a ready list of strings or the recorded HPGL commands. The second way finds the
// first path, positions the head there, enters HPGL with relative moves, replays the commands once
// per copy and leaves HPGL again. True means no device error; a cancelled run can also return
// true.
bool CDW_KoltDeviceQelEngraver::RenderCommandList(CDW_KoltProgress* receiver) {
  rendering = true;
  vectorPen = lastVectorPen = -1;
  CDW_KoltEngravePreset* preset = GetPreset();
  // Ready entries go out unchanged and need neither a builder nor a preset.
  if (directList) {
    for (const std::string& entry : directList->entries) {
      if (Cancelled(receiver) || error != kErrorNone) break;
      text = entry;
      Flush();
    }
    if (!outputFile) Settle(2000);  // the engraver's time to finish; a file needs none
    return error == kErrorNone;
  }
  auto* hpgl = dynamic_cast<CDW_KoltHpglCommandBuilder*>(builder.get());
  if (!hpgl || !preset) return error == kErrorNone;
  const int count = hpgl->list.GetCount();
  // The first path with points fixes where the head starts. If there is none, the function returns
  // before anything is sent.
  const CDW_KoltHpglCommandCutPath* firstPath = nullptr;
  for (int i = 0; i < count && !firstPath; ++i) {
    CDW_KoltHpglCommand* command = hpgl->list.GetAt(i);
    if (command->GetType() != CDW_KoltHpglCommand::kCutPath) continue;
    auto* path = static_cast<CDW_KoltHpglCommandCutPath*>(command);
    if (!path->outputPoints.empty()) firstPath = path;
  }
  if (!firstPath) return error == kErrorNone;

  copyX = copyY = 0;
  int X0 = kolt_vadav::RoundValue(firstPath->outputPoints[0]->x);
  int Y0 = kolt_vadav::RoundValue(firstPath->outputPoints[0]->y);
  AddHeadOffset(&X0, &Y0);
  // The relative moves below count from this point, so it must match the position sent just after.
  penX = X0;
  penY = Y0;
  double xi = cutter ? cutter->DeviceToDesignX(X0) / 96 : 0;
  double yi = cutter ? cutter->DeviceToDesignY(Y0) / 96 : 0;
  if (blockCount != 0) {
    if (preset->POSITION == 3) {
      if (preset->USE_ORIGINAL) {
        xi += preset->POSX;
        yi += preset->POSY;
      }
      // Position 3 takes off the centre of the extent: an extent from 1 to 3 shifts the value by
      // 2.
      xi -= extent[0] + (extent[2] - extent[0]) / 2;
      yi -= extent[1] + (extent[3] - extent[1]) / 2;
    } else if (preset->POSITION == 2 && preset->USE_ORIGINAL) {
      xi += preset->POSX;
      yi += preset->POSY;
    }
    WritePosition(xi, yi, kPositionPulse | kPositionRelative);
  } else {
    MoveToJobPosition(xi - xOffset, yi, kPositionPulse);
  }
  kolt_vadav::AppendFormat(text, "%s%%%dB;PR;", escape, 1);
  if (preset->MARK_MODE == 0) {
    int black = 0;
    preset->pens.FindFirstBlack(&black);
    kolt_vadav::AppendFormat(text, "SP%d;", black + 1);
  }
  Flush();

  // Copies run in a serpentine: each column reverses the Y step. With two rows and a step of 100,
  // the first column is drawn at 0 and 100, the second at 100 and 0, which saves the long way
  // back.
  int stepY = copyStepY;
  for (int column = 0; column < copiesAlongX; ++column) {
    for (int row = 0; row < copiesAlongY; ++row) {
      // Every copy replays the list from a fresh state. With lastA and lastB at 0, the first path
      // sends its speed and force unless both are 0.
      TDW_HpglRenderState state;
      pierce = false;
      int lastA = 0, lastB = 0;
      for (int i = 0; i < count && error == kErrorNone; ++i) {
        // Leaves just the command loop; the closing sequence that takes the machine out of HPGL is
        // still sent.
        if (Cancelled(receiver)) break;
        CDW_KoltHpglCommand* command = hpgl->list.GetAt(i);
        // RenderStrokeCommand is tried when ApplyStateCommand did not take the command. A handled
        // command counts its progress here, as the continue skips the count at the end of the
        // loop.
        if (ApplyStateCommand(*command, toolSpeed_, toolForce_, scoreForce, blackoutMode, state) ||
            RenderStrokeCommand(*command)) {
          if (receiver) receiver->Increment(1);
          continue;
        }
        switch (command->GetType()) {
          case CDW_KoltHpglCommand::kCutPath: {
            auto* path = static_cast<CDW_KoltHpglCommandCutPath*>(command);
            if (state.blackout || path->outputPoints.empty()) break;
            if (state.speed != lastA || state.force != lastB) {
              SetSpeedAndForce(state.speed, state.speed, state.force);
              Flush();
              lastA = state.speed;
              lastB = state.force;
            }
            const auto& points = path->outputPoints;
            int x = kolt_vadav::RoundValue(points[0]->x), y = kolt_vadav::RoundValue(points[0]->y);
            PenUp(x, y);
            // With pierce set, each point gets a lift to it and then a pen-down on the spot, so
            // the path becomes separate dots instead of a line.
            if (pierce) PenDown(x, y);
            if (blackoutMode) OnPathStart(0);
            for (size_t k = 1; k < points.size() && error == kErrorNone; ++k) {
              if (Cancelled(receiver)) break;
              x = kolt_vadav::RoundValue(points[k]->x);
              y = kolt_vadav::RoundValue(points[k]->y);
              if (pierce) PenUp(x, y);
              PenDown(x, y);
            }
            if (blackoutMode) {
              downCount = 0;
              OnPathEnd(0);
            }
            ++blockCount;
            break;
          }
          case CDW_KoltHpglCommand::kSetColor: {
            const auto colour =
                static_cast<std::uint32_t>(static_cast<CDW_KoltHpglCommandSetColor*>(command)->value);
            int index = 0;
            preset->pens.FindNearest(colour, &index);
            vectorPen = index;
            // lastVectorPen starts at -1, so the first colour sends its pen. It is not reset
            // between copies, and a copy that begins with the pen still selected sends no new SP.
            // Pens count from 1 in the stream, so index 0 is SP1.
            if (vectorPen != lastVectorPen) {
              kolt_vadav::AppendFormat(text, "SP%d;", vectorPen + 1);
              lastVectorPen = vectorPen;
              Flush();
            }
            break;
          }
          default:
            break;
        }
        if (receiver) receiver->Increment(1);
      }
      Flush();
      copyY += stepY;
    }
    // Takes back the step added after the last row, so that the next column starts level with the
    // row just drawn.
    copyY -= stepY;
    copyX += copyStepX;
    stepY = -stepY;
  }
  copyX = copyY = 0;
  originX = originY = 0;
  // Assigns rather than appends; what was collected before has been flushed above.
  text = "PU;ZS0;RS0;";
  kolt_vadav::AppendFormat(text, "%s%%%dA", escape, 1);
  Flush();
  if (!outputFile) Settle(2000);  // the engraver's time to finish; a file needs none
  return error == kErrorNone;
}
