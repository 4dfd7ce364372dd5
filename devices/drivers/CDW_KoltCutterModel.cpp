#include "devices/drivers/CDW_KoltCutterModel.h"

#include <cmath>

namespace {

struct Alignment {
  double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1, rotation = 0, pivotX = 0, pivotY = 0;
};
struct Orientation {
  double angle = 0, width = 0, height = 0;
};

Alignment gAlignment;
Orientation gOrientation;
CDW_KoltCutterModel* gCurrentCutter = nullptr;

}  // namespace

void SetRegMarkAlignment(double offsetX, double offsetY, double scaleX, double scaleY, double rotation,
                         double pivotX, double pivotY) {
  gAlignment = Alignment{offsetX, offsetY, scaleX, scaleY, rotation, pivotX, pivotY};
}

void SetOutputOrientation(double angle, double width, double height) {
  gOrientation = Orientation{angle, width, height};
}

CDW_KoltCutterModel* GetCurrentCutter() { return gCurrentCutter; }
void SetCurrentCutter(CDW_KoltCutterModel* cutter) { gCurrentCutter = cutter; }

CDW_KoltCutterModelSettings::CDW_KoltCutterModelSettings() {
  for (int type = 0; type < kPortTypeCount; ++type) ports[type].type = type;
  connection.flowControl = TDW_ConnectionSettings::kFlowXonXoff;
  connection.baudRate = 9600;
}

CDW_KoltCutterSettingsToolData* CDW_KoltCutterModelSettings::GetTool(int index) {
  (void)index;
  return &tool;
}

int CDW_KoltCutterModelSettings::GetOvercutDevice(int toolIndex) {
  return static_cast<int>(std::trunc(GetTool(toolIndex)->overcut));
}

bool CDW_KoltCutterModelSettings::HasOvercut(int toolIndex) { return GetTool(toolIndex)->overcut > 0; }

void CDW_KoltCutterModelSettings::GetAccelerationText(int toolIndex, CDW_String& out) {
  (void)toolIndex;
  out.Set("");
}

void CDW_KoltCutterModelSettings::GetToolOffsetText(int toolIndex, CDW_String& out) {
  (void)toolIndex;
  out.Set("");
}

const TDW_DevicePort* CDW_KoltCutterModelSettings::GetCurrentPortRecord() const {
  int type = currentPortType >= 0 && currentPortType < kPortTypeCount ? currentPortType : kPortUsb;
  return &ports[type];
}

CDW_KoltRegMarksBase* CDW_KoltCutterModel::GetRegMarks() {
  CDW_KoltCutterModelSettings* settings = GetModelSettings();
  return settings ? settings->GetRegMarkSettings() : nullptr;
}

double CDW_KoltCutterModel::UnitsX() {
  CDW_KoltCutterModelSettings* settings = GetModelSettings();
  return settings ? settings->unitsPerInchX : 1016;
}

double CDW_KoltCutterModel::UnitsY() {
  CDW_KoltCutterModelSettings* settings = GetModelSettings();
  return settings ? settings->unitsPerInchY : 1016;
}

double CDW_KoltCutterModel::DeviceToDesignX(double x) { return x / UnitsX() * 96; }
double CDW_KoltCutterModel::DeviceToDesignY(double y) { return y / UnitsY() * 96; }
double CDW_KoltCutterModel::DesignToDeviceX(double x) { return x / 96 * UnitsX(); }
double CDW_KoltCutterModel::DesignToDeviceY(double y) { return y / 96 * UnitsY(); }

void CDW_KoltCutterModel::MapDesignToDevice(double x, double y, double* outX, double* outY) {
  const Alignment& a = gAlignment;
  double px = a.pivotX * UnitsX();
  double py = a.pivotY * UnitsY();
  double theta = a.rotation * 0.017453292519943295;
  double dx = (DesignToDeviceX(x) - px) * a.scaleX;
  double dy = (DesignToDeviceY(y) - py) * a.scaleY;
  *outX = dx * std::cos(theta) + dy * std::sin(theta) + px + a.offsetX * UnitsX();
  *outY = -dx * std::sin(theta) + dy * std::cos(theta) + py + a.offsetY * UnitsY();
}

void CDW_KoltCutterModel::AdjustDevicePoint(double* x, double* y) {
  const Orientation& o = gOrientation;
  if (o.angle != 0) {
    double oldX = *x;
    *x = UnitsX() * o.width - *y;
    *y = UnitsY() * o.height - oldX;
  } else {
    *x = UnitsX() * o.width - *x;
  }
}
