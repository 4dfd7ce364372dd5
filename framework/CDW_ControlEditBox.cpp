/*
 * Runs a Unicode edit field whose text lives in the control: getters read and parse it afresh, and
 * number setters format a string that ends in the plain SetText. Keys take two routes: the raw key
 * handler picks out Tab, while KeyFilter turns Return and Enter into the return callback and puts
 * other characters to AcceptsChar. Arrow clicks reach Step, which reads the number, moves it
 * within the limits, writes it back and fires Stepped. OnAttached has to run before any filtering
 * works, since it links the control to its object.
 */
#include "framework/CDW_ControlEditBox.h"

#include <QChar>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"

namespace {
// A virtual key code, which names a key and not a character; as a character code 48 would be the
// digit 0.
constexpr UInt32 kTabKeyCode = 48;

bool IsDigit(std::uint32_t c) { return c <= 255 && c >= '0' && c <= '9'; }

// True when the first 32 bytes of the text hold the character outside [selStart, selEnd).
bool HasCharOutside(const std::string& text, char wanted, int selStart, int selEnd) {
  // A match inside the selection is not counted because the typed key is about to replace it. An
  // empty range such as 0, 0 leaves nothing out.
  const int n = std::min<int>(int(text.size()), 32);
  for (int i = 0; i < n; ++i)
    if (text[size_t(i)] == wanted && (i < selStart || i >= selEnd)) return true;
  return false;
}
}  // namespace

CDW_ControlLittleArrows::~CDW_ControlLittleArrows() {
  // The handler carries a pointer to this object, and the window owns the view, so a later click
  // must not find it still installed.
  if (handler_) RemoveEventHandler(handler_);
}

bool CDW_ControlLittleArrows::CreateFor(WindowRef window, const Rect& bounds, HIViewRef parent) {
  ControlRef created = nullptr;
  // The value, range and step given to the control are not read back; Step works from the text of
  // the box and its own limits.
  const OSStatus status = CreateLittleArrowsControl(window, &bounds, 0, 0, 100, 1, &created);
  if (status != noErr) {
    lastError_ = status;
    return false;
  }
  if (parent) {
    HIViewAddSubview(parent, created);
    // Embedding can change where the control sits, so the bounds are applied again once the parent
    // is set.
    SetControlBounds(created, &bounds);
  }
  Attach(created);
  static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
  InstallControlEventHandler(created, HandleHit, 1, kHit, this, &handler_);
  return true;
}

// Parts other than the two arrows change nothing, and so does an event without a part, since part
// starts as kControlNoPart. The event goes on to the next handler in every case.
OSStatus CDW_ControlLittleArrows::HandleHit(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlLittleArrows*>(data);
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
  if (part == kControlUpButtonPart) self->box_->Step(1);
  if (part == kControlDownButtonPart) self->box_->Step(-1);
  return CallNextEventHandler(next, event);
}

CDW_ControlEditBox::~CDW_ControlEditBox() {
  // The field outlives this object when it came from the interface file: it must not keep calling
  // into it, so the previous filter goes back even when there was none.
  if (filterInstalled_ && control_) {
    ControlKeyFilterUPP previous = savedKeyFilter_;
    SetControlData(control_, 0, kControlEditTextKeyFilterTag, sizeof previous, &previous);
    // The reference is cleared only while it still names this object, so another object bound to
    // the field since then keeps its link. With a null reference KeyFilter lets keys pass.
    if (GetControlReference(control_) == this) SetControlReference(control_, nullptr);
  }
  if (rawKeyHandler_) RemoveEventHandler(rawKeyHandler_);
  delete arrows_;
}

bool CDW_ControlEditBox::Create(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) {
  if (!CanCreate() || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ScopedCFString cf(text ? text : "");
  ControlFontStyleRec style;
  // Only the size flag is set, so the control ignores the fields of the record that are left
  // unfilled.
  style.flags = kControlUseSizeMask;
  style.size = 10;
  ControlRef created = nullptr;
  const OSStatus status = CreateEditUnicodeTextControl(dialog->GetWindow(), &bounds, cf.get(), false, &style, &created);
  if (!KeepCreatedControl(status, created, control_, lastError_)) return false;
  OnAttached();
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlEditBox::OnAttached() {
  // KeyFilter receives nothing but the control and finds its object through this reference.
  SetControlReference(control_, this);
  // The previous filter is saved only while ours is not installed. On a second attach the field
  // would answer KeyFilter itself, and the destructor would then restore that instead of the
  // original.
  if (!filterInstalled_)
    GetControlData(control_, 0, kControlEditTextKeyFilterTag, sizeof savedKeyFilter_, &savedKeyFilter_, nullptr);
  ControlKeyFilterUPP filter = KeyFilter;
  filterInstalled_ = SetControlData(control_, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter) == noErr;
  return true;
}

bool CDW_ControlEditBox::Enable(bool enable) {
  const bool ok = CDW_Control::Enable(enable);
  if (arrows_) arrows_->Enable(enable);
  return ok;
}

bool CDW_ControlEditBox::Show(bool show) {
  CDW_Control::Show(show);
  if (arrows_) arrows_->Show(show);
  return true;
}

// A plain box has no unit, so this and SetUnit do nothing until the measure box overrides them.
bool CDW_ControlEditBox::Reformat(bool) { return true; }
void CDW_ControlEditBox::SetUnit(std::int32_t, bool) {}

std::uint32_t CDW_ControlEditBox::SetInputFilter(std::uint32_t filterClass) {
  inputFilter_ = filterClass;
  return inputFilter_;
}

// Null, or a text that gives no CFString, is refused and leaves the field alone. If the field does
// not take the string, the same bytes are offered through the plain text tag before giving up.
bool CDW_ControlEditBox::SetText(const char* text, bool redraw) {
  if (!text) return false;
  ScopedCFString cf(text);
  if (!cf.get()) return false;
  CFStringRef string = cf.get();
  if (SetControlData(control_, 0, kControlEditTextCFStringTag, sizeof string, &string) != noErr &&
      SetControlData(control_, 0, kControlEditTextTextTag, Size(std::strlen(text)), text) != noErr)
    return false;
  if (redraw) Invalidate();
  return true;
}

bool CDW_ControlEditBox::SetTextFormat(bool redraw, const char* format, ...) {
  if (!format) return false;
  va_list args;
  va_start(args, format);
  const std::string text = FormatClassicV(format, args);
  va_end(args);
  // The plain text setter: a measure box's SetText parses and would come back here.
  return CDW_ControlEditBox::SetText(text.c_str(), redraw);
}

bool CDW_ControlEditBox::SetInt(int value, bool redraw) { return SetTextFormat(redraw, "%d", value); }

bool CDW_ControlEditBox::SetDouble(double value, int width, int decimals, bool redraw) {
  return SetTextFormat(redraw, FixedPointFormat(width, decimals).c_str(), value);
}

// Reads the leading number and ignores what follows, so "12 mm" gives 12; an empty field or one
// without a number gives 0.
int CDW_ControlEditBox::GetInt() {
  char buffer[256];
  if (GetTextBuffer(buffer, sizeof buffer) == 0) return 0;
  return int(std::strtol(buffer, nullptr, 10));
}

double CDW_ControlEditBox::GetDouble() {
  char buffer[256];
  if (GetTextBuffer(buffer, sizeof buffer) == 0) return 0.0;
  return ParseClassicDouble(buffer, nullptr);
}

bool CDW_ControlEditBox::GetIntChecked(int& value) {
  char buffer[256];
  if (GetTextBuffer(buffer, sizeof buffer) == 0) return false;
  const long typed = std::strtol(buffer, nullptr, 10);
  if (hasRange_) {
    // The value is held to the range while still a long, since narrowing first could wrap it:
    // where long has 64 bits, 4294967297 would become 1. The inner max keeps the bounds in the
    // order clamp requires.
    value = int(std::clamp<long>(typed, integerMinimum_, std::max(integerMinimum_, integerMaximum_)));
  } else {
    value = int(std::clamp<long>(typed, INT_MIN, INT_MAX));
  }
  return true;
}

// Empty text counts as success and leaves the caller's value alone. Step starts with 0.0, so in a
// plain decimal box an up click on an empty field counts from zero.
bool CDW_ControlEditBox::GetDoubleChecked(double& value) {
  char buffer[256];
  if (GetTextBuffer(buffer, sizeof buffer) == 0) return true;
  const double typed = HoldToRange(ParseClassicDouble(buffer, nullptr));
  if (!(hasRange_ && std::isnan(typed))) value = typed;
  return true;
}

double CDW_ControlEditBox::HoldToRange(double value) const {
  if (!hasRange_ || std::isnan(value)) return value;
  // Should the maximum lie below the minimum, the minimum wins: a range of 10..5 holds every
  // number to 10.
  return std::clamp(value, decimalMinimum_, std::max(decimalMinimum_, decimalMaximum_));
}

// Judges one typed character against the text as it is before the key goes in. With "1.5" in a
// decimal box and nothing selected, a second '.' is refused; with the '.' selected it is accepted,
// because the key replaces it.
bool CDW_ControlEditBox::AcceptsChar(std::uint32_t c) {
  const std::string text = GetWholeText();
  ControlEditTextSelectionRec sel;
  GetControlData(control_, 0, kControlEditTextSelectionTag, sizeof sel, &sel, nullptr);
  const bool letter = c <= 0xFFFF && QChar(char16_t(c)).isLetter();
  switch (inputFilter_) {
    case kFilterLetters: return letter;
    case kFilterSignedInteger: return IsDigit(c) || (c == '-' && !HasCharOutside(text, '-', 0, 0));
    case kFilterDigits: return IsDigit(c);
    case kFilterSignedDecimal:
      return IsDigit(c) || c == '-' || (c == '.' && !HasCharOutside(text, '.', sel.selStart, sel.selEnd));
    case kFilterDecimal: return IsDigit(c) || (c == '.' && !HasCharOutside(text, '.', sel.selStart, sel.selEnd));
    // A digit is refused when the insertion starts at position 0, so a name cannot be typed with a
    // digit in front.
    case kFilterIdentifier: return letter || c == '_' || (IsDigit(c) && sel.selStart != 0);
    default: return true;
  }
}

// Writes to the field directly and not through the virtual SetText, so a measure box really
// becomes empty; its SetText would turn "" into a zero with a unit.
bool CDW_ControlEditBox::Clear(bool redraw) {
  if (SetControlData(control_, 0, kControlEditTextTextTag, 0, "") != noErr) return false;
  if (redraw) Invalidate();
  return true;
}

int CDW_ControlEditBox::GetText(CDW_String& out) {
  char buffer[512];
  const int n = GetTextBuffer(buffer, sizeof buffer);
  out.Set(buffer);
  return n;
}

std::string CDW_ControlEditBox::GetWholeText() {
  Size size = 0;
  if (GetControlDataSize(control_, 0, kControlEditTextTextTag, &size) != noErr || size <= 0) return std::string();
  std::string text(size_t(size), '\0');
  if (GetControlData(control_, 0, kControlEditTextTextTag, size, text.data(), &size) != noErr) return std::string();
  // The second call reports its own size, so the string is cut to that, but never grown past the
  // bytes that were allocated.
  text.resize(size_t(std::max<Size>(0, std::min<Size>(size, Size(text.size())))));
  return text;
}

int CDW_ControlEditBox::GetTextBuffer(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated before the read, so callers that ignore the count, such as GetText, find an empty
  // string after a failure.
  buffer[0] = '\0';
  Size actual = 0;
  if (GetControlData(control_, 0, kControlEditTextTextTag, size - 1, buffer, &actual) != noErr) return 0;
  // The reported size may be that of the whole text. With a 32-byte buffer and 50 bytes of text, n
  // is held to 31 and the terminator lands on the last byte.
  const int n = int(std::min<Size>(actual, size - 1));
  buffer[n] = '\0';
  return n;
}

// Counts bytes, not characters, and answers at most 256, which also bounds what SelectAll selects.
int CDW_ControlEditBox::GetTextLength() {
  Size size = 0;
  if (GetControlDataSize(control_, 0, kControlEditTextTextTag, &size) != noErr) return 0;
  return int(std::min<Size>(size, 256));
}

bool CDW_ControlEditBox::EqualsTextNoCase(const char* text) {
  // Only the first 31 bytes of the field are compared, so a longer argument cannot match.
  char buffer[32];
  GetTextBuffer(buffer, sizeof buffer);
  return text && strcasecmp(buffer, text) == 0;
}

bool CDW_ControlEditBox::SelectAll() { return SetSelection(0, GetTextLength()); }

bool CDW_ControlEditBox::SetSelection(int start, int end) {
  ControlEditTextSelectionRec sel;
  sel.selStart = SInt16(start);
  sel.selEnd = SInt16(end);
  return SetControlData(control_, 0, kControlEditTextSelectionTag, sizeof sel, &sel) == noErr;
}

void CDW_ControlEditBox::SetRange(double minimum, double maximum, double step) {
  hasRange_ = true;
  decimalMinimum_ = minimum;
  decimalMaximum_ = maximum;
  // The integer limits and step drop the fraction: a step of 0.25 becomes 0 for the integer
  // filters and works only with the decimal ones. A step of 0 keeps both earlier steps.
  integerMinimum_ = int(minimum);
  integerMaximum_ = int(maximum);
  if (step != 0.0) {
    decimalStep_ = step;
    integerStep_ = int(step);
  }
}

bool CDW_ControlEditBox::AttachArrows(double minimum, double maximum, double step) {
  delete arrows_;
  arrows_ = new CDW_ControlLittleArrows(this);
  Rect box;
  GetBounds(&box);
  // The order is top, left, bottom, right. A box with top 20 and right edge 100 gets arrows from
  // 106 to 119 across and from 18 to 39 down.
  const Rect bounds{SInt16(box.top - 2), SInt16(box.right + 6), SInt16(box.top + 19), SInt16(box.right + 19)};
  arrows_->CreateFor(GetControlOwner(control_), bounds, HIViewGetSuperview(control_));
  // The zero makes SetRange leave the steps alone; they are then stored below unconditionally,
  // even when step is 0.
  SetRange(minimum, maximum, 0.0);
  decimalStep_ = step;
  integerStep_ = int(step);
  return true;
}

// Replaces any earlier return callback with one that reports to the owner dialog, which it looks
// up at the time of the call. The first dialog given stays the owner; later calls change only the
// flags and the callback.
void CDW_ControlEditBox::InstallKeyFilter(CDW_Dialog* dialog, std::uint32_t reportFlags) {
  reportFlags_ = reportFlags;
  returnCallback_ = [](CDW_ControlEditBox* box, void*) {
    if (box->ownerDialog_) box->ownerDialog_->OnFocusChange(nullptr, box->control_);
  };
  returnData_ = this;
  if (!ownerDialog_) {
    ownerDialog_ = dialog;
    if (!rawKeyHandler_) InstallRawKeyHandler();
  }
}

// The callback runs on Return and Enter through KeyFilter. Tab reaches it only with flag bit 0 set
// and no owner dialog.
void CDW_ControlEditBox::SetReturnHandler(ReturnCallback callback, void* data) {
  returnCallback_ = callback;
  returnData_ = data;
  if (!rawKeyHandler_) InstallRawKeyHandler();
}

bool CDW_ControlEditBox::InstallRawKeyHandler() {
  static const EventTypeSpec kKeys[] = {{kEventClassKeyboard, kEventRawKeyDown}};
  return InstallControlEventHandler(control_, HandleRawKey, 1, kKeys, this, &rawKeyHandler_) == noErr;
}

OSStatus CDW_ControlEditBox::HandleRawKey(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlEditBox*>(data);
  UInt32 keyCode = 0, modifiers = 0;
  GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr, &keyCode);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  if (keyCode != kTabKeyCode || !(self->reportFlags_ & 1)) return CallNextEventHandler(next, event);
  if (self->ownerDialog_) {
    // The dialog hears of the edit before the focus moves. The modifiers are passed on so that
    // Shift-Tab goes backwards, and noErr ends the event so that Tab is not handled a second time.
    self->ownerDialog_->OnFocusChange(nullptr, self->control_);
    HIViewAdvanceFocus(HIViewGetSuperview(self->control_), modifiers);
    return noErr;
  }
  if (self->returnCallback_) self->returnCallback_(self, self->returnData_);
  return CallNextEventHandler(next, event);
}

ControlKeyFilterResult CDW_ControlEditBox::KeyFilter(ControlRef control, SInt16*, UInt16* charCode, UInt32*) {
  auto* self = static_cast<CDW_ControlEditBox*>(GetControlReference(control));
  if (!self || !charCode) return kControlKeyFilterPassKey;
  switch (*charCode) {
    case 3:
    case 10:
    case 13:
      // The key is blocked even without a callback, so no line break gets into the text.
      if (self->returnCallback_) self->returnCallback_(self, self->returnData_);
      return kControlKeyFilterBlockKey;
    case 8:
    case 28:
    case 29:
    // Editing keys such as backspace (8) bypass AcceptsChar, as a digit filter would refuse them.
    case 127: return kControlKeyFilterPassKey;
    default: return self->AcceptsChar(*charCode) ? kControlKeyFilterPassKey : kControlKeyFilterBlockKey;
  }
}

// The input filter decides between whole and decimal arithmetic; with other filters the text stays
// as it is and only the event fires. With range 0..100 and step 5, 98 goes up to 100 and 3 goes
// down to 0. The limits apply here even before SetRange, with their defaults of 0 and 100.
void CDW_ControlEditBox::Step(int direction) {
  if (direction != 0) {
    if (inputFilter_ == kFilterSignedInteger || inputFilter_ == kFilterDigits) {
      int value = 0;
      if (GetIntChecked(value)) {
        value = direction > 0 ? std::min(value + integerStep_, integerMaximum_)
                              : std::max(value - integerStep_, integerMinimum_);
        SetInt(value, true);
      }
    } else if (inputFilter_ == kFilterSignedDecimal || inputFilter_ == kFilterDecimal) {
      double value = 0.0;
      if (GetDoubleChecked(value)) {
        value = direction > 0 ? std::min(value + decimalStep_, decimalMaximum_)
                              : std::max(value - decimalStep_, decimalMinimum_);
        // The call is virtual, so a measure box adds its unit and also keeps width 0 and these
        // decimals as its format for later.
        SetDouble(value, 0, decimals_, true);
      }
    }
  }
  Stepped.Fire(this);
}
