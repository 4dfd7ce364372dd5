// The two small controls that keep the Appearance section's fill-kind and stroke-kind lists in
// step with the selection: each is linked to one pop-up list and selects the item of a kind value.
// The list is not owned. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"

class CDW_ControlDropList;

class CDW_KoltControlColorPicker : public CDW_Control {
 public:
  ~CDW_KoltControlColorPicker() override;

  void SetKindList(CDW_ControlDropList* list) { list_ = list; }
  CDW_ControlDropList* GetKindList() const { return list_; }
  // Selects item value of the linked list (clamped to the items, a negative value selects the
  // first); nothing while no list is linked.
  void SelectKind(std::int32_t value);

 private:
  CDW_ControlDropList* list_ = nullptr;
};

// Linked to the fill-kind list: 0 none, 1 colour, 2 pattern, 3 gradient.
class CDW_KoltControlColorPickerFill : public CDW_KoltControlColorPicker {};
// Linked to the stroke-kind list: 0 none, 1 colour, 2 pen.
class CDW_KoltControlColorPickerStroke : public CDW_KoltControlColorPicker {};
