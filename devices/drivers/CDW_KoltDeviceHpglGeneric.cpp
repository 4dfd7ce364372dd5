/*
 * Collects a job into one HPGL string and sends it in a single write. SendJob takes speed and
 * force from tool 0, has the command list prepared and the port opened, then calls RenderGeneric,
 * which starts buffer with BeginText, turns moves, lines, curves and paths into pen text, ends
 * with EndText and hands the result to WritePort. The inherited text buffer plays no part on this
 * road. A failed write travels in error, which SendJob turns into its result, while open records
 * whether the port still has to be opened.
 */
#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/drivers/DeviceRounding.h"

#include <cmath>
#include <cstdio>

#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/CDW_KoltHpglCommandCutLine.h"
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"
#include "devices/drivers/CDW_KoltProgress.h"

namespace {


}  // namespace

CDW_KoltDeviceHpglGeneric::CDW_KoltDeviceHpglGeneric() { buffer.reserve(1024); }

CDW_KoltDeviceHpglGeneric::~CDW_KoltDeviceHpglGeneric() {
  CDW_KoltDeviceHpgl::Cleanup();
  ClosePort();
}

bool CDW_KoltDeviceHpglGeneric::Cleanup() {
  CDW_KoltDeviceHpgl::Cleanup();
  ClosePort();
  return true;
}

bool CDW_KoltDeviceHpglGeneric::IsPresent() {
  return cutter && hpglHolder.FindForGenericDriver(cutter, connection);
}

bool CDW_KoltDeviceHpglGeneric::SetPortRecord(const TDW_GenericConnection& record) {
  connection = record;
  return true;
}

bool CDW_KoltDeviceHpglGeneric::OpenPort() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings && hpglHolder.Open(settings->connection);
}

bool CDW_KoltDeviceHpglGeneric::ClosePort() {
  open = false;
  return hpglHolder.Close();
}

// The count is reported even on failure: if the holder takes 100 of 120 bytes, *written is 100,
// error is set and the result is false.
bool CDW_KoltDeviceHpglGeneric::WritePort(const void* data, int length, int* written) {
  int put = 0;
  bool ok = hpglHolder.IsOpen() && hpglHolder.Write(data, length, put);
  if (written) *written = put;
  if (!ok || put != length) {
    error = kErrorWriteFailed;
    return false;
  }
  return true;
}

bool CDW_KoltDeviceHpglGeneric::ReadPort(void* data, int size, int* read) {
  int got = 0;
  bool ok = hpglHolder.Read(data, size, got);
  if (read) *read = got;
  return ok;
}

// Assigns buffer instead of appending to it, which drops the text of an earlier job. With software
// control on, speed fills both US and VS: speed 30 and force 80 give "IN;SP1;US30;VS30;FS80;".
void CDW_KoltDeviceHpglGeneric::BeginText() {
  CDW_KoltCutterSettings* settings = GetSettings();
  if (settings && settings->useSoftwareSpeedForce) {
    char text[96];
    std::snprintf(text, sizeof text, "IN;SP1;US%d;VS%d;FS%d;", speed, speed, force);
    buffer = text;
  } else {
    buffer = "IN;SP1;";
  }
}

void CDW_KoltDeviceHpglGeneric::EndText() { buffer += "!PG;PA;PU0,0;"; }

void CDW_KoltDeviceHpglGeneric::AppendPenUp(int x, int y) {
  downCount = 0;
  char text[48];
  // The axes are exchanged only here in the text: x 100 and y 200 become "PA;PU200,100;".
  std::snprintf(text, sizeof text, "PA;PU%d,%d;", y, x);
  buffer += text;
}

void CDW_KoltDeviceHpglGeneric::AppendPenDown(int x, int y) {
  ++downCount;
  char text[48];
  std::snprintf(text, sizeof text, "PA;PD%d,%d;", y, x);
  buffer += text;
}

bool CDW_KoltDeviceHpglGeneric::SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  if (!CDW_KoltDevice::SendJob(settings, receiver)) return false;
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  speed = model->GetTool(0)->speed;
  force = model->GetTool(0)->pressure;
  SetMessage(kMessagePreparing);
  if (!open && !IsPresent()) {
    error = kErrorNoMachine;
    return false;
  }
  PrepareJob(document, receiver);
  if (!open) {
    if (!OpenPort()) {
      error = kErrorNoMachine;
      return false;
    }
    open = true;
  }
  SetMessage(kMessageSending);
  if (receiver) {
    receiver->SetSendFlag(false);
    receiver->SetAuxFlag(false);
  }
  Settle(1000);
  // The result is not tested here, since a failed write leaves kErrorWriteFailed in error and the
  // return value is taken from that.
  RenderGeneric(receiver);
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceHpglGeneric::RenderGeneric(CDW_KoltProgress* receiver) {
  rendering = false;
  downCount = 0;
  BeginText();
  auto* hpgl = dynamic_cast<CDW_KoltHpglCommandBuilder*>(builder.get());
  // A missing builder, or one of another type, counts as an empty list; the opening text, the
  // pen-up to 0,0 and the closing text are still sent.
  int count = hpgl ? hpgl->list.GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    CDW_KoltHpglCommand* command = hpgl->list.GetAt(i);
    switch (command->GetType()) {
      case CDW_KoltHpglCommand::kMove: {
        auto* move = static_cast<CDW_KoltHpglCommandMove*>(command);
        AppendPenUp(TruncToDeviceUnit(move->x), TruncToDeviceUnit(move->y));
        break;
      }
      case CDW_KoltHpglCommand::kCutPath: {
        const auto& points = static_cast<CDW_KoltHpglCommandCutPath*>(command)->outputPoints;
        // The first point is reached with the pen up and the later ones with it down, so a path of
        // one point moves the head without cutting.
        for (size_t k = 0; k < points.size(); ++k) {
          if (k == 0) {
            AppendPenUp(RoundToDeviceUnit(points[k]->x), RoundToDeviceUnit(points[k]->y));
          } else {
            AppendPenDown(RoundToDeviceUnit(points[k]->x), RoundToDeviceUnit(points[k]->y));
          }
        }
        break;
      }
      case CDW_KoltHpglCommand::kCutLine: {
        // Only the end is written; the stroke starts wherever the preceding command left the pen.
        auto* line = static_cast<CDW_KoltHpglCommandCutLine*>(command);
        AppendPenDown(TruncToDeviceUnit(line->end.x), TruncToDeviceUnit(line->end.y));
        break;
      }
      case CDW_KoltHpglCommand::kCutCurve: {
        auto* curve = static_cast<CDW_KoltHpglCommandCutCurve*>(command);
        // Without flattened points the curve becomes one straight stroke to its last control
        // point.
        if (curve->flattened.empty()) {
          AppendPenDown(TruncToDeviceUnit(curve->control[3].x), TruncToDeviceUnit(curve->control[3].y));
        } else {
          for (const auto& p : curve->flattened) AppendPenDown(TruncToDeviceUnit(p->x), TruncToDeviceUnit(p->y));
        }
        break;
      }
      default:
        break;
    }
    if (receiver) receiver->Increment(1);
  }
  AppendPenUp(0, 0);
  EndText();
  bool written = WritePort(buffer.data(), static_cast<int>(buffer.size()), nullptr);
  Settle(500);
  return written;
}
