// The Qel Vantor cutter: one model whose settings and driver speak the Vantor dialect. Its model
// index is always 23; its machine takes points with the axes turned its own way.
#pragma once

#include "cutting/settings/CDW_KoltCutterSettings_QelVantor.h"
#include "devices/transports/CDW_KoltCutter.h"

class CDW_KoltCutter_QelVantor : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings_QelVantor settings{this, "Vantor"};

  CDW_KoltCutter_QelVantor();

  int GetKind() const override { return 0; }
  int GetCompanyId() const override { return 14; }
  // Ignores the name: the one model stays selected. True.
  bool SelectModelByName(const char* name) override;
  // The cutter manager picks the one list entry by its position (0): index 23 stays.
  void SetModelIndex(int index) override {
    (void)index;
    modelIndex = 23;
  }
  // A new CDW_KoltDeviceQelVantor referring to this cutter; the caller owns it.
  CDW_KoltDevice* CreateDevice() override;
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void GetCompanyName(CDW_String& out) override { out.Set("QEL Vantor"); }
  void GetSpeedRange(int* outMin, int* outMax) override;
  void GetForceRange(int* outMin, int* outMax) override;
  void FormatSpeed(int value, CDW_String& out) override;
  void FormatForce(int value, CDW_String& out) override;
  // A turned output (angle ≠ 0) exchanges x and y; otherwise y is flipped over the page height.
  void AdjustDevicePoint(double* x, double* y) override;

 protected:
  CDW_KoltCutterSettings* GetGenericSettings() override { return &settings; }
};
