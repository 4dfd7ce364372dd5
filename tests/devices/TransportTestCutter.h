// A cutter for the transport tests: the settings take the test's port record as the current one.
#pragma once

#include "devices/transports/CDW_KoltCutter.h"

namespace kolt::test {

class TestCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  // The port record becomes the current one of its type (an unknown type selects none).
  CDW_KoltCutterSettings* GetSettings() override {
    settings.currentPortType = port.type;
    if (port.type >= 0 && port.type < CDW_KoltCutterSettings::kPortTypeCount) settings.ports[port.type] = port;
    return &settings;
  }

  TDW_DevicePort port;
  CDW_KoltCutterSettings settings;
};

}  // namespace kolt::test
