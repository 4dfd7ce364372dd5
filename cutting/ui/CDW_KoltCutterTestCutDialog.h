// The test-cut window "IDD_TEST_CUT4_QEL": the material controls and a test-cut button that sends
// the driver's test pattern with the values shown. Cancel puts the tool values back as they were
// when the dialog was made; OK keeps them. A failed test cut shows the driver's error through the
// host. Main thread only; the test cut is sent from the main thread.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutHost;
class CDW_KoltCutter;
class CDW_KoltCutterSettings;
class CDW_KoltDevice;

class CDW_KoltCutterTestCutDialog : public CDW_Dialog, public CDW_KoltCutSettingsMaterialControls4 {
 public:
  static constexpr std::int32_t kDialogId = 2971;

  // host, cutter and driver are borrowed; host and driver may be null. The integer is kept unread.
  CDW_KoltCutterTestCutDialog(CDW_KoltCutHost* host, CDW_KoltCutter* cutter, CDW_KoltDevice* driver,
                              std::int32_t unused);
  // Drops the values saved at construction.
  ~CDW_KoltCutterTestCutDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  using CDW_KoltCutSettingsMaterialControls4::OnCommand;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  virtual void InitDialog();
  virtual void EndWithResult(std::int32_t code);

  CDW_KoltDevice* GetDriver() const { return driver_; }

  CDW_ControlButton defaultsButton;

 private:
  CDW_KoltCutterSettings* settings_;
  CDW_KoltDevice* driver_;
  CDW_KoltCutHost* host_;
  [[maybe_unused]] std::int32_t unused_;
};
