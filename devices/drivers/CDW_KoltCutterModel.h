// What the drivers need of a cutter model and its settings, beyond what the connection holder
// needs (devices/transports/CDW_KoltCutter.h): the model's kind, the design/device conversions,
// the job request and the cut, tool and header settings. The cutter subsystem's model and settings
// classes derive from these and complete them.
//
// Units: design coordinates are 1/96 inch; device units are 1/unitsPerInchX inch along X and
// 1/unitsPerInchY along Y. Threading: written on the main thread before a send, read by the send
// worker during it; not locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutterSettingsToolData.h"
#include "devices/transports/CDW_KoltCutter.h"

class CDW_KoltCutterModel;
class CDW_KoltRegMarksBase;
class TDW_CutColorJob;
class TDW_CutJobList;
class TDW_KoltDocument;

// Pre-rendered command texts of a job received over the local network, with the cutter to use.
class TDW_DirectCommandList {
 public:
  std::vector<std::string> entries;
  CDW_KoltCutterModel* cutter = nullptr;  // not owned
  virtual ~TDW_DirectCommandList() = default;
};

class CDW_KoltCutterModelSettings : public CDW_KoltCutterSettings {
 public:
  static constexpr int kPortTypeCount = 9;

  std::int32_t cutMode = 0;  // 0 as placed, 1 origin (corner), 2 centred
  std::int32_t afterCut = 0; // 0 rewind, 1 advance, 2 nothing
  double afterCutAdvance = 1.0;  // inches beyond the job's extent
  std::int32_t laserOffsetX = 0, laserOffsetY = 0;    // device units
  std::int32_t originOffsetX = 0, originOffsetY = 0;  // device units
  std::int32_t holderOffsetX = 0, holderOffsetY = 0;  // device units, second holder
  std::int32_t overcutStyle = 0;
  bool useSoftwareSpeedForce = false;
  std::int32_t unitsPerInchX = 1016, unitsPerInchY = 1016;
  std::int32_t jogSteps[5] = {2, 10, 50, 300, 1016};  // device units per jog level
  std::int32_t toolCount = 1;
  std::int32_t currentTool = 0;
  std::int32_t currentPortType = kPortUsb;
  TDW_DevicePort ports[kPortTypeCount];  // indexed by port type
  TDW_ConnectionSettings connection;
  CDW_KoltCutterSettingsToolData tool{this};
  CDW_KoltCutterModel* owner = nullptr;  // not owned

  // The job request the front end fills before a send (all borrowed).
  TDW_KoltDocument* jobDocument = nullptr;
  TDW_CutColorJob* jobColorJob = nullptr;
  TDW_CutJobList* jobList = nullptr;
  std::int32_t jobNumber = 0;
  std::int32_t jobCount = 0;
  TDW_DirectCommandList* directJob = nullptr;

  CDW_KoltCutterModelSettings();

  // The tool record (the embedded one whatever the index).
  virtual CDW_KoltCutterSettingsToolData* GetTool(int index);
  // The tool's overcut in whole device units.
  virtual int GetOvercutDevice(int toolIndex);
  virtual bool HasOvercut(int toolIndex);
  // Command texts of the Qel dialects; empty in the base.
  virtual void GetAccelerationText(int toolIndex, CDW_String& out);
  virtual void GetToolOffsetText(int toolIndex, CDW_String& out);
  // The model's registration-mark set, or null.
  virtual CDW_KoltRegMarksBase* GetRegMarkSettings() { return nullptr; }

  int GetCurrentPortType() const override { return currentPortType; }
  const TDW_DevicePort* GetCurrentPortRecord() const override;
  const TDW_ConnectionSettings& GetConnectionSettings() const override { return connection; }
};

class CDW_KoltCutterModel : public CDW_KoltCutter {
 public:
  std::int32_t makerCode = 0;
  std::int32_t modelIndex = 0;

  // The code the job preparation chooses the cut-order direction by.
  virtual int GetKind() const = 0;
  // The settings of the selected model (owned by the model), or null.
  virtual CDW_KoltCutterModelSettings* GetModelSettings() = 0;
  CDW_KoltCutterSettings* GetSettings() override { return GetModelSettings(); }
  int GetModelIndex() const override { return modelIndex; }
  CDW_KoltRegMarksBase* GetRegMarks();

  virtual double DeviceToDesignX(double x);
  virtual double DeviceToDesignY(double y);
  virtual double DesignToDeviceX(double x);
  virtual double DesignToDeviceY(double y);
  // Design point to device units through the process-wide registration-mark alignment.
  virtual void MapDesignToDevice(double x, double y, double* outX, double* outY);
  // Turns a device point into the machine's orientation (the process-wide output orientation).
  virtual void AdjustDevicePoint(double* x, double* y);

 private:
  double UnitsX();
  double UnitsY();
};

// Process-wide alignment that MapDesignToDevice applies: offsets and pivot in inches, rotation in
// degrees. (0, 0, 1, 1, 0, 0, 0) resets it. Set on the main thread before a send.
void SetRegMarkAlignment(double offsetX, double offsetY, double scaleX, double scaleY, double rotation,
                         double pivotX, double pivotY);
// Process-wide output orientation that AdjustDevicePoint applies (angle in degrees, page width and
// height in inches).
void SetOutputOrientation(double angle, double width, double height);

// The current cutter of the configured-cutter list, or null; borrowed.
CDW_KoltCutterModel* GetCurrentCutter();
void SetCurrentCutter(CDW_KoltCutterModel* cutter);
