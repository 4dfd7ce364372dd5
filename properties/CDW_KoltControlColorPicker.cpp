/*
 * Turns a kind value into the selected item of the linked pop-up list.
 */
#include "properties/CDW_KoltControlColorPicker.h"

#include "framework/CDW_ControlDropList.h"

CDW_KoltControlColorPicker::~CDW_KoltControlColorPicker() { DestroyControl(); }

void CDW_KoltControlColorPicker::SelectKind(std::int32_t value) {
  if (list_) list_->SetSelection(value);
}
