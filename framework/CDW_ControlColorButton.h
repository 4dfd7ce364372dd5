// A bevel button showing a colour swatch; a click opens the colour picker unless that is turned
// off, and the hit then reaches the dialog, which can read the new colour. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"

struct ControlImageRec;

class CDW_ControlColorButton : public CDW_Control {
 public:
  CDW_ControlColorButton() = default;
  ~CDW_ControlColorButton() override;

  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  // Installs the hit handler and shows the current colour; false when installing fails.
  bool OnAttached() override;

  // Colour word 0xAABBGGRR: red in the low byte; code sets 0 in the top byte, the picker 0xFF.
  void SetColor(std::uint32_t colour, bool redraw);
  std::uint32_t GetColor() const { return colour_; }
  void SetPickerDisabled(bool disabled) { pickerDisabled_ = disabled; }

  static OSStatus HandleHit(EventHandlerCallRef next, EventRef event, void* data);

 private:
  void DropSwatch();

  std::uint32_t colour_ = 0;
  bool pickerDisabled_ = false;
  ControlImageRec* swatch_ = nullptr;
  EventHandlerUPP handlerRoutine_ = nullptr;
  EventHandlerRef handler_ = nullptr;
};
