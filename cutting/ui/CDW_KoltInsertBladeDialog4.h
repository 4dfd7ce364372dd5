// The insert-blade prompt of a cut run: before the first blade job after pen jobs it asks for the
// blade again and carries the material controls for the blade's values. Run as "IDD_INSERT_BLADE4"
// (or "IDD_INSERT_BLADE4_KNKFORCE"). Results: 'ok  ' (send), 'not!' (stop the run). Main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutSettingsMaterialControls4.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutter;
class TDW_KoltDocument;

class CDW_KoltInsertBladeDialog4 : public CDW_Dialog, public CDW_KoltCutSettingsMaterialControls4 {
 public:
  static constexpr std::int32_t kDialogId = 2161;

  CDW_KoltInsertBladeDialog4(TDW_KoltDocument* document, CDW_KoltCutter* cutter);

  bool OnInitDialog() override;
  using CDW_KoltCutSettingsMaterialControls4::OnCommand;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  virtual void PrepareControls() { SyncTools(); }
  // The values are already in the tool record as the controls change; OK does not call this.
  virtual bool Validate() { return StoreToTool(); }

  CDW_ControlImage image;
};
