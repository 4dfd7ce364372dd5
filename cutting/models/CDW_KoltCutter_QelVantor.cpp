/*
 * Sets up the single-model Vantor cutter, with fixed ranges, its own driver and a conversion of
 * points to the machine's axes. The model index is pinned to 23 wherever this class sets it, so
 * neither a name nor a list position can change the model.
 */
#include "cutting/models/CDW_KoltCutter_QelVantor.h"

#include <utility>

#include "cutting/models/QelCutterFormats.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"

namespace {
constexpr int kVantorModelIndex = 23;
}

CDW_KoltCutter_QelVantor::CDW_KoltCutter_QelVantor() {
  makerCode = 10;
  modelIndex = kVantorModelIndex;
  prefsName.Set("QEL Vantor");
  companyName.Set("qelvantor");
  AddModelSettings(&settings);
  capabilityFlags |= 0x17fe317b;
}

bool CDW_KoltCutter_QelVantor::SelectModelByName(const char* name) {
  (void)name;
  modelIndex = kVantorModelIndex;
  return true;
}

CDW_KoltDevice* CDW_KoltCutter_QelVantor::CreateDevice() {
  auto* device = new CDW_KoltDeviceQelVantor();
  device->cutter = this;
  return device;
}

void CDW_KoltCutter_QelVantor::GetSpeedRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  // Settings 1 to 10 are shown as 3 to 30 cm/s.
  if (outMax) *outMax = 10;
}

void CDW_KoltCutter_QelVantor::GetForceRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  // Settings 1 to 70 are shown as 5 to 350 g.
  if (outMax) *outMax = 70;
}

void CDW_KoltCutter_QelVantor::FormatSpeed(int value, CDW_String& out) { kolt_qel_formats::FormatQelSpeed(value, out); }

void CDW_KoltCutter_QelVantor::FormatForce(int value, CDW_String& out) { kolt_qel_formats::FormatQelForce(value, out); }

void CDW_KoltCutter_QelVantor::AdjustDevicePoint(double* x, double* y) {
  double angle = 0, width = 0, height = 0;
  GetOutputOrientation(&angle, &width, &height);
  // A turned output only exchanges the axes, with no flip. Otherwise x stays and y is mirrored:
  // with UnitsY() 400 and height 10, a y of 1000 becomes 3000. Both pointers must be valid.
  if (angle != 0) {
    std::swap(*x, *y);
  } else {
    *y = UnitsY() * height - *y;
  }
}
