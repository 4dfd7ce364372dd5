// The text-entry widget of the dialogs: a Unicode edit field with an input filter, number getters
// and setters, reporting of finished edits to the owner dialog and optional spin arrows. Numbers
// are written and read in the classic locale. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_String.h"
#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_ControlEditBox;

// Spin arrows beside an edit box: a click on the upper half steps the box up, on the lower half
// down. Bound to nothing by ID; the edit box owns the object, the window the view.
class CDW_ControlLittleArrows : public CDW_Control {
 public:
  explicit CDW_ControlLittleArrows(CDW_ControlEditBox* box) : box_(box) {}
  ~CDW_ControlLittleArrows() override;
  bool CreateFor(WindowRef window, const Rect& bounds, HIViewRef parent);
  static OSStatus HandleHit(EventHandlerCallRef next, EventRef event, void* data);

 private:
  CDW_ControlEditBox* box_;
  EventHandlerRef handler_ = nullptr;
};

class CDW_ControlEditBox : public CDW_Control {
 public:
  // Input filter classes (AcceptsChar).
  enum : std::uint32_t {
    kFilterAny = 0,
    kFilterLetters = 2,
    kFilterSignedInteger = 3,
    kFilterDigits = 4,
    kFilterSignedDecimal = 5,
    kFilterDecimal = 6,
    kFilterIdentifier = 7,
  };
  using ReturnCallback = void (*)(CDW_ControlEditBox* box, void* data);

  CDW_ControlEditBox() = default;
  // Restores the field's previous key filter and deletes the arrows.
  ~CDW_ControlEditBox() override;

  // Fired after each spin-arrow click, also when the value did not change.
  TDW_Event<CDW_ControlEditBox*> Stepped;

  // Creation in code (CreateWithText keeps the base check only).
  bool Create(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text);
  bool OnAttached() override;
  bool Enable(bool enable) override;
  bool Show(bool show) override;
  int GetKindMetric1() override { return 16; }

  virtual bool Reformat(bool redraw);
  virtual void SetUnit(std::int32_t unit, bool convert);
  // Answers the class it stores.
  virtual std::uint32_t SetInputFilter(std::uint32_t filterClass);
  virtual bool SetText(const char* text, bool redraw);
  virtual bool SetInt(int value, bool redraw);
  virtual bool SetDouble(double value, int width, int decimals, bool redraw);
  virtual int GetInt();
  virtual double GetDouble();
  // False when empty. Once the box has a range (SetRange, AttachArrows) a typed value is held to
  // it, as the arrows are.
  virtual bool GetIntChecked(int& value);
  // Always true; writes the value only when the text is not empty (held to the range as above; a
  // text that reads as no number at all, "nan", writes nothing then).
  virtual bool GetDoubleChecked(double& value);
  virtual bool AcceptsChar(std::uint32_t character);

  bool SetTextString(const CDW_String& text, bool redraw) { return SetText(text.GetText(), redraw); }
  bool SetTextFormat(bool redraw, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool Clear(bool redraw);
  // At most 511 bytes; answers the byte count (0 and an empty string on failure).
  int GetText(CDW_String& out);
  std::string GetWholeText();
  int GetTextBuffer(char* buffer, int size);
  int GetTextLength();
  bool EqualsTextNoCase(const char* text);
  bool SelectAll();
  bool SetSelection(int start, int end);
  void SetRange(double minimum, double maximum, double step);
  // The value held to the decimal range once there is one; NaN stays NaN.
  double HoldToRange(double value) const;
  bool AttachArrows(double minimum, double maximum, double step);
  // Finished edits (Return, Enter; Tab with flag bit 0) reach the dialog as OnFocusChange(null,
  // this control); Tab then moves the focus.
  void InstallKeyFilter(CDW_Dialog* dialog, std::uint32_t reportFlags);
  void SetReturnHandler(ReturnCallback callback, void* data);
  void Step(int direction);

  std::uint32_t GetInputFilter() const { return inputFilter_; }
  CDW_ControlLittleArrows* GetArrows() const { return arrows_; }
  void SetDecimals(int decimals) { decimals_ = decimals; }

  static ControlKeyFilterResult KeyFilter(ControlRef control, SInt16* keyCode, UInt16* charCode,
                                          UInt32* modifiers);
  static OSStatus HandleRawKey(EventHandlerCallRef next, EventRef event, void* data);

 protected:
  bool InstallRawKeyHandler();

  bool filterInstalled_ = false;
  ControlKeyFilterUPP savedKeyFilter_ = nullptr;
  EventHandlerRef rawKeyHandler_ = nullptr;
  std::uint32_t reportFlags_ = 0;
  CDW_Dialog* ownerDialog_ = nullptr;
  ReturnCallback returnCallback_ = nullptr;
  void* returnData_ = nullptr;
  std::uint32_t inputFilter_ = 0;
  CDW_ControlLittleArrows* arrows_ = nullptr;
  double decimalStep_ = 1.0, decimalMinimum_ = 0.0, decimalMaximum_ = 100.0;
  int integerStep_ = 1, integerMinimum_ = 0, integerMaximum_ = 100;
  int decimals_ = 2;
  bool hasRange_ = false;
};
