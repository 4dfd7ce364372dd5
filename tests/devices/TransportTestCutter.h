// A cutter model and settings for the transport tests: one port record and connection settings.
#pragma once

#include "devices/transports/CDW_KoltCutter.h"

namespace kolt::test {

class TestCutterSettings : public CDW_KoltCutterSettings {
 public:
  int GetCurrentPortType() const override { return port.type; }
  const TDW_DevicePort* GetCurrentPortRecord() const override { return &port; }
  const TDW_ConnectionSettings& GetConnectionSettings() const override { return connection; }

  TDW_DevicePort port;
  TDW_ConnectionSettings connection;
};

class TestCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  int GetModelIndex() const override { return modelIndex; }

  TestCutterSettings settings;
  int modelIndex = 0;
};

}  // namespace kolt::test
