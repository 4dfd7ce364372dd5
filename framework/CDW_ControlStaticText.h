// A static text label with formatting setters. Numbers are written in the classic locale.
// Main thread only.
#pragma once

#include "base/CDW_String.h"
#include "framework/CDW_Control.h"

class CDW_ControlStaticText : public CDW_Control {
 public:
  // True even while a view is bound.
  bool CanCreate() override { return true; }
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId) override;

  bool SetText(const char* text, bool redraw);
  bool SetTextString(const CDW_String& text, bool redraw) { return SetText(text.GetText(), redraw); }
  bool SetTextById(int stringId, bool redraw);
  bool Clear(bool redraw);
  bool SetInt(int value, bool redraw);
  bool SetDouble(double value, int width, int precision, bool redraw);
  bool Format(bool redraw, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // At most 255 bytes of the label.
  bool GetText(CDW_String& out);

 protected:
  // Makes the static text view (empty for a null text) in the dialog's window as control_; on
  // failure false with the status as the last error. Not yet attached to the dialog.
  bool NewTextView(CDW_Dialog* dialog, const TDW_Rect& rect, const char* text);
};
