// What the transports and the connection holder need of a cutter model and its settings. The
// cutter subsystem's model and settings classes complete these interfaces.
#pragma once

#include "devices/transports/TDW_ConnectionSettings.h"
#include "devices/transports/TDW_DevicePort.h"

class CDW_KoltCutterSettings {
 public:
  virtual ~CDW_KoltCutterSettings() = default;
  // The port-type code the user chose (kPort...).
  virtual int GetCurrentPortType() const = 0;
  // The port record of the current port type; owned by the settings, never null.
  virtual const TDW_DevicePort* GetCurrentPortRecord() const = 0;
  // The line options the machine is opened with.
  virtual const TDW_ConnectionSettings& GetConnectionSettings() const = 0;
};

class CDW_KoltCutter {
 public:
  virtual ~CDW_KoltCutter() = default;
  // The settings of the selected model (owned by the cutter); may be null.
  virtual CDW_KoltCutterSettings* GetSettings() = 0;
  // The selected model's index within its family (the holders' USB id tables use it).
  virtual int GetModelIndex() const = 0;
};
