// The modal window "IDD_CUTTER_NOT_FOUND" (or "IDD_CUTTER_NOT_FOUND_SILHOUETTE" for the jog-based
// dialogs), dialog ID 2163: tells the user what to check when no machine of the cutter maker
// answers. Only OK closes it. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutterNotFoundDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2163;

  // makerId: the cutter maker's company id of the maker registry.
  explicit CDW_KoltCutterNotFoundDialog(std::int32_t makerId) : makerId_(makerId) {}

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // The string id of the advice shown for a maker; makers without their own text share one.
  static int MessageIdForMaker(std::int32_t makerId);

  CDW_ControlStaticText& Message() { return message_; }
  std::int32_t GetMakerId() const { return makerId_; }

 private:
  CDW_ControlStaticText message_;
  std::int32_t makerId_;
};
