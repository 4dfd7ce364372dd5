// A current cutter for printing tests whose settings carry the Qel mark set, so that a print with
// marks has marks to draw. Header-only.
#pragma once

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/transports/CDW_KoltCutter.h"

namespace kolt::test {

class PrintMarkSettings : public CDW_KoltCutterSettings {
 public:
  using CDW_KoltCutterSettings::CDW_KoltCutterSettings;
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &marks; }
  CDW_KoltRegMarks_AutoScanQel marks{owner};
};

class PrintMarkCutter : public CDW_KoltCutter {
 public:
  PrintMarkCutter() { settings.marks.Reset(); }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  PrintMarkSettings settings{this, "QEL"};
};

}  // namespace kolt::test
