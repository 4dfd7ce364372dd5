/*
 * Creates static text labels and changes their content. The setters for numbers, formatted text
 * and string IDs all end in SetText, which writes the text to the control and redraws on request.
 * Creation by string ID loads the string and goes through the virtual CreateWithText, so a derived
 * class's look applies there too.
 */
#include "framework/CDW_ControlStaticText.h"

#include <algorithm>
#include <cstring>

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"

bool CDW_ControlStaticText::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                           const char* text) {
  // CanCreate is true even for a bound label, so the test of control_ is what stops a second view
  // here.
  if (!dialog || control_ || !NewTextView(dialog, rect, text)) return false;
  const bool attached = AttachToDialog(dialog, controlId);
  ControlFontStyleRec style;
  style.flags = kControlUseSizeMask;
  style.size = 10;
  // Comes after AttachToDialog, which sets a font of its own; the other way round size 10 would be
  // lost.
  SetControlFontStyle(control_, &style);
  return attached;
}

bool CDW_ControlStaticText::NewTextView(CDW_Dialog* dialog, const TDW_Rect& rect, const char* text) {
  const Rect bounds = ToQDRect(rect);
  ScopedCFString cf(text ? text : "");
  ControlRef created = nullptr;
  const OSStatus status = CreateStaticTextControl(dialog->GetWindow(), &bounds, cf.get(), nullptr, &created);
  return KeepCreatedControl(status, created, control_, lastError_);
}

bool CDW_ControlStaticText::CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                             int stringId) {
  CDW_String text(stringId);
  return CreateWithText(dialog, controlId, rect, text.GetText());
}

bool CDW_ControlStaticText::SetText(const char* text, bool redraw) {
  if (!text) return false;
  ScopedCFString cf(text);
  CFStringRef string = cf.get();
  OSStatus status = string ? SetControlData(control_, 0, kControlStaticTextCFStringTag, sizeof string, &string)
                           : paramErr;
  // Second try with the plain bytes, when no CFString could be made from the text or the control
  // refused it.
  if (status != noErr) status = SetControlData(control_, 0, kControlStaticTextTextTag, Size(std::strlen(text)), text);
  if (status != noErr) return false;
  if (redraw) Invalidate();
  return true;
}

bool CDW_ControlStaticText::SetTextById(int stringId, bool redraw) {
  CDW_String text(stringId);
  return SetText(text.GetText(), redraw);
}

bool CDW_ControlStaticText::Clear(bool redraw) {
  // Length 0 empties the label; the pointer only has to be valid.
  if (SetControlData(control_, 0, kControlStaticTextTextTag, 0, "") != noErr) return false;
  if (redraw) Invalidate();
  return true;
}

bool CDW_ControlStaticText::SetInt(int value, bool redraw) { return Format(redraw, "%d", value); }

bool CDW_ControlStaticText::SetDouble(double value, int width, int precision, bool redraw) {
  return Format(redraw, FixedPointFormat(width, precision).c_str(), value);
}

bool CDW_ControlStaticText::Format(bool redraw, const char* format, ...) {
  if (!format) return false;
  va_list args;
  va_start(args, format);
  const std::string text = FormatClassicV(format, args);
  // The arguments are finished with once the text is a string, so SetText runs after va_end.
  va_end(args);
  return SetText(text.c_str(), redraw);
}

bool CDW_ControlStaticText::GetText(CDW_String& out) {
  char buffer[256];
  Size actual = 0;
  if (GetControlData(control_, 0, kControlStaticTextTextTag, 255, buffer, &actual) != noErr) return false;
  // The control may report the full length of a longer text: for 300 bytes the terminator goes to
  // index 255, the last place in the buffer.
  buffer[std::min<Size>(actual, 255)] = '\0';
  out.Set(buffer);
  return true;
}
