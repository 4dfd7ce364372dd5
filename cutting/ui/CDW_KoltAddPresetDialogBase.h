// What the two add-preset windows share: the name box, Cancel, and OK that closes the window only
// when the preset was taken. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltAddPresetDialogBase : public CDW_Dialog {
 public:
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_ControlEditBox nameBox;

 protected:
  // Takes the preset; false leaves the window open.
  virtual bool Apply() = 0;
  // The typed name; an empty one is refused with an alert.
  bool ReadName(std::string& out);
};
