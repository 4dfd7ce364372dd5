// The name prompt "IDD_RENAME": one edit box with a label and a window title chosen by the caller,
// and the caller's validator, which decides whether OK may end the prompt and shows its own
// alerts. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

struct TDW_RenameRequest {
  // entered name, kind, parent window (the prompt's), context → whether the name may be taken.
  using Validator = bool (*)(const CDW_String& name, std::int32_t kind, WindowRef parent, void* context);

  Validator validator = nullptr;
  void* context = nullptr;
  int title = 0;  // string ids
  int label = 0;
  CDW_String name;  // the field's first text; the entered text after OK
  std::int32_t kind = 0;
};

class CDW_KoltRenameDialog : public CDW_Dialog {
 public:
  // The capacity of the field's text, with its terminator.
  static constexpr int kNameCapacity = 512;

  // The request is not owned and must outlive the prompt.
  explicit CDW_KoltRenameDialog(TDW_RenameRequest* request) : request_(request) {}

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_ControlEditBox& NameBox() { return nameBox_; }

 private:
  CDW_ControlStaticText label_;
  CDW_ControlEditBox nameBox_;
  TDW_RenameRequest* request_;
};
