/*
 * Builds semicolon-ended HPGL commands on the text buffer of a device that the caller passes in,
 * and opens the file or connection they go to. The pen moves store the requested point before the
 * head offset is added, and flush at once; the other append functions leave their text in the
 * buffer for a later flush. Jogging reads that stored point back to work in relative steps.
 * Opening for control must succeed before the probe can exchange bytes, and the probe closes the
 * device again when it is done.
 */
#include "devices/drivers/QelDialect.h"
#include "devices/drivers/DeviceRounding.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/transports/TDW_LogFile.h"
#include "document/TDW_KoltDocument.h"

namespace kolt_qel {

namespace {

// The longest text made here, "VS%d;FS%d;" with two 11-character numbers, has 28 characters and
// fits the buffer. A longer format would be cut off by snprintf rather than overrun.
void AppendFormat(std::string& text, const char* format, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  text += buffer;
}

}  // namespace

void PenUp(CDW_KoltDeviceHpgl& device, int x, int y) {
  // The point is kept without the head offset, because Jog adds its step to it. Storing the
  // shifted point would add the offset again on every jog step.
  device.requestedX = x;
  device.requestedY = y;
  device.AddHeadOffset(&x, &y);
  AppendFormat(device.text, "PU%d,%d;", x, y);
  device.downCount = 0;
  device.Flush();
}

void PenDown(CDW_KoltDeviceHpgl& device, int x, int y) {
  device.requestedX = x;
  device.requestedY = y;
  device.AddHeadOffset(&x, &y);
  ++device.downCount;
  // Extents and last point are taken after the head offset, so they are in the coordinates sent to
  // the machine, unlike requestedX and requestedY.
  if (x < device.minX) device.minX = x;
  if (x > device.maxX) device.maxX = x;
  if (y < device.minY) device.minY = y;
  if (y > device.maxY) device.maxY = y;
  device.lastDownX = x;
  device.lastDownY = y;
  AppendFormat(device.text, "PD%d,%d;", x, y);
  device.Flush();
}

void AppendSpeedForce(CDW_KoltDeviceHpgl& device, CDW_KoltCutterSettings& settings) {
  CDW_KoltCutterSettingsToolData* tool = settings.GetTool(0);
  int speed = tool->speed;
  int force = tool->pressure;
  // A tool that no preset or control has set yet holds 0, at which the machine would not cut:
  // such values are raised to the model's lowest.
  if (device.cutter != nullptr) {
    // The range calls also deliver a highest value, but it is not applied: speed and force are
    // raised here, not capped. With a lowest speed of 1 and force of 1, a tool holding 0 and 0
    // gives "VS3;FS5;".
    int lowest = 0, highest = 0;
    device.cutter->GetSpeedRange(&lowest, &highest);
    speed = std::max(speed, lowest);
    device.cutter->GetForceRange(&lowest, &highest);
    force = std::max(force, lowest);
  }
  AppendFormat(device.text, "VS%d;FS%d;", speed * 3, force * 5);
}

void AppendToolTexts(CDW_KoltDeviceHpgl& device, CDW_KoltCutterSettings& settings) {
  CDW_String acceleration;
  CDW_String toolOffset;
  settings.GetAccelerationText(0, acceleration);
  settings.GetToolOffsetText(0, toolOffset);
  device.text += acceleration.GetText();
  device.text += toolOffset.GetText();
}

void AppendMarkSensing(CDW_KoltDeviceHpgl& device, CDW_KoltRegMarksBase& marks) {
  CDW_KoltCutter* cutter = device.cutter;
  CDW_KoltCutterSettings* settings = device.GetSettings();
  if (!cutter || !settings) return;
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  bool vertical = device.document && device.document->orientation == 1;
  // The spans trade places when the orientation is 1, and b is sent before a. Spans of 8000
  // horizontal and 5000 vertical give "8000;5000" normally and "5000;8000" on a vertical document.
  int a = TruncToDeviceUnit(vertical ? marks.horizontalSpan : marks.verticalSpan);
  int b = TruncToDeviceUnit(vertical ? marks.verticalSpan : marks.horizontalSpan);
  // Dividing by 25.4 turns millimetres into inches: a mark size of 12.7 at 1000 units per inch is
  // sent as 500.
  int size = TruncToDeviceUnit(marks.markSize / 25.4 * settings->unitsPerInchX);
  char buffer[128];
  if (marks.segmentedMarks) {
    double sx = 0, sy = 0;
    // The segment lengths go to the mapping at 96 units per inch, so 25.4 becomes 96. The mapped y
    // value is sent before the x value, following the b, a order of the spans.
    cutter->MapDesignToDevice(marks.segX / 25.4 * 96, marks.segY / 25.4 * 96, &sx, &sy);
    std::snprintf(buffer, sizeof buffer, "%c.D2;%d;%d;%d;%d:", kEscape, b, a, TruncToDeviceUnit(sy), TruncToDeviceUnit(sx));
    device.text += buffer;
  }
  double ox = 0, oy = 0;
  cutter->MapDesignToDevice(0, 0, &ox, &oy);
  std::snprintf(buffer, sizeof buffer, "%c.D4;%d;%d;%d:", kEscape, TruncToDeviceUnit(ox), TruncToDeviceUnit(oy), size);
  device.text += buffer;
  std::snprintf(buffer, sizeof buffer, "%c.D1;%d;%d:", kEscape, b, a);
  device.text += buffer;
}

void OriginForCutMode(int cutMode, const double bounds[4], int* originX, int* originY) {
  // Bounds are left, top, right, bottom. With 100, 50, 300, 150, mode 1 truncates -100.5 and -50.5
  // to -100 and -50; mode 2 then takes off half the width and height, giving -200 and -100, which
  // brings the centre to zero. Other modes leave both outputs untouched, so the caller must set
  // them beforehand.
  if (cutMode == 1) {
    *originX = TruncToDeviceUnit(-(bounds[0] + 0.5));
    *originY = TruncToDeviceUnit(-(bounds[1] + 0.5));
  } else if (cutMode == 2) {
    *originX = TruncToDeviceUnit(TruncToDeviceUnit(-(bounds[0] + 0.5)) - (bounds[2] - bounds[0]) * 0.5);
    *originY = TruncToDeviceUnit(TruncToDeviceUnit(-(bounds[1] + 0.5)) - (bounds[3] - bounds[1]) * 0.5);
  }
}

void AppendTestCutBody(CDW_KoltDeviceHpgl& device, int passes) {
  // The coordinates are absolute and bypass PenDown, so neither head offset nor extents are
  // involved. The cross reaches 114 units either side of 200,200, the middle of the square. The
  // square ends at 0,0 where it began, so a further pass needs no pen-up move; with zero passes
  // "PU0,0;" alone is added.
  for (int i = 0; i < passes; ++i) device.text += "PU86,200;PD314,200;PU200,86;PD200,314;";
  device.text += "PU0,0;";
  for (int i = 0; i < passes; ++i) device.text += "PD0,400;PD400,400;PD400,0;PD0,0;";
}

bool OpenOutputFile(CDW_KoltDeviceHpgl& device) {
  CDW_FilePath file(*device.outputPath);
  file.SetExtension(".plt");
  file.CreateFile(nullptr, true);
  // Binary mode keeps the bytes as they are; text mode would expand line feeds on Windows.
  device.outputFile = OpenFile(file, "wb");
  if (!device.outputFile) {
    device.error = CDW_KoltDevice::kErrorWriteFailed;
    return false;
  }
  return true;
}

bool OpenMachine(CDW_KoltDeviceHpgl& device, TDW_LogFile* failureLog) {
  CDW_KoltCutterSettings* settings = device.GetSettings();
  // Missing settings and a holder that fails to open end in the same error and log text. Without
  // settings the holder is not asked at all.
  if (!settings || !device.holder->Open(settings->connection)) {
    if (failureLog) failureLog->Write("%s", "Open Device Failed");
    device.error = CDW_KoltDevice::kErrorNoMachine;
    return false;
  }
  device.open = true;
  return true;
}

bool OpenForControl(CDW_KoltDeviceHpgl& device, TDW_KoltDocument* doc, int ownerValue) {
  // A device that is already open keeps its present cutter, document, owner and speed; the
  // arguments are then ignored.
  if (device.open) return true;
  device.cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* model = device.GetSettings();
  if (!model) return false;
  device.rendering = false;
  device.document = doc;
  device.owner = ownerValue;
  device.error = CDW_KoltDevice::kErrorNone;
  // These are the tool's stored values, without the raising to the model's lowest that
  // AppendSpeedForce does.
  device.speed = model->GetTool(0)->speed;
  device.force = model->GetTool(0)->pressure;
  device.open = false;
  if (device.IsPresent() && device.holder->Open(model->connection)) {
    device.open = true;
    return true;
  }
  device.error = CDW_KoltDevice::kErrorNoMachine;
  return false;
}

CDW_KoltDevice::ConnectionProbe ProbeConnection(CDW_KoltDeviceHpgl& device, TDW_KoltDocument* doc,
                                                const char* prefix, std::string& answer) {
  // A read waits at most this long for its first byte, so the deadline is kept on every line.
  constexpr int kReadTenths = 2;
  constexpr int kReadMs = 200;
  constexpr std::size_t kLongestReply = 256;
  constexpr std::size_t kLongestAnswer = 64;
  answer.clear();
  device.cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* model = device.GetSettings();
  if (model == nullptr) return CDW_KoltDevice::kProbeNotFound;
  // The short read limits must be in place before OpenForControl hands the connection settings to
  // the holder. The copy is put back at the end on each path that got this far, after Cleanup.
  const TDW_ConnectionSettings saved = model->connection;
  model->connection.vmin = 0;
  model->connection.vtime = kReadTenths;
  model->connection.timeout = kReadMs;
  CDW_KoltDevice::ConnectionProbe result = CDW_KoltDevice::kProbeNotFound;
  if (OpenForControl(device, doc, 0)) {
    // The result climbs in steps: not found until the connection opens, no answer until a byte
    // arrives, then answered. A partial write skips reading and stays at no answer.
    result = CDW_KoltDevice::kProbeNoAnswer;
    const std::string query = std::string(prefix) + "IN;OI;";
    int written = 0;
    std::string reply;
    if (device.holder->Write(query.data(), static_cast<int>(query.size()), written) &&
        written == static_cast<int>(query.size())) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeWaitMs);
      char buffer[64];
      // The limits are tested between reads, so the last read can pass them: 255 bytes held plus a
      // full buffer of 64 makes 319. A failed read ends the wait, but bytes already received still
      // count.
      while (std::chrono::steady_clock::now() < deadline && reply.find_first_of("\r\n") == std::string::npos &&
             reply.size() < kLongestReply) {
        int read = 0;
        if (!device.holder->Read(buffer, static_cast<int>(sizeof buffer), read)) break;
        if (read > 0) {
          reply.append(buffer, static_cast<std::size_t>(read));
        } else {
          // Pausing after an empty read stops the loop from spinning when the transport returns at
          // once.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    }
    if (!reply.empty()) {
      result = CDW_KoltDevice::kProbeAnswered;
      // A reply that starts with a line end still counts as answered, with an empty answer. Bytes
      // from 0x80 up fail the test whether char is signed or not.
      for (char c : reply.substr(0, reply.find_first_of("\r\n")))
        if (c >= 0x20 && c < 0x7F) answer += c;
      // Blanks are trimmed before the length is cut: " AB  " has its first other character at 1
      // and its last at 2, so 2 characters are kept.
      const std::size_t first = answer.find_first_not_of(' ');
      answer = first == std::string::npos ? std::string()
                                          : answer.substr(first, answer.find_last_not_of(' ') + 1 - first);
      if (answer.size() > kLongestAnswer) answer.resize(kLongestAnswer);
    }
  }
  device.Cleanup();
  model->connection = saved;
  return result;
}

void Jog(CDW_KoltDeviceHpgl& device, int dx, int dy) {
  if (!device.jogging) device.BeginJog();
  // The step is added to the unshifted point: from a requested x of 100, a dx of 10 requests 110,
  // and the pen move adds the head offset once.
  device.PenUp(device.requestedX + dx, device.requestedY + dy);
}

}  // namespace kolt_qel
