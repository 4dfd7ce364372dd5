/*
 * Implements several small Carbon widgets that share little beyond their base class and the
 * creation helpers. The link is a static text whose handler opens its address, or fires Clicked
 * when the address is empty, and changes the cursor on hover. The text view passes its enabled and
 * visible state on to a companion control found by a derived ID. The segmented view puts icons on
 * segments and owns the registration of the latest one.
 */
#include "framework/CDW_ControlStaticLink.h"

#include "base/OSServices.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/Appearance.h"
#include "windowing/ControlDefinitions.h"

namespace {
ControlFontStyleRec LinkStyle() {
  ControlFontStyleRec style;
  // Only the fields named by these flags take effect, so the font itself is left alone.
  style.flags = kControlUseSizeMask | kControlUseFaceMask | kControlUseForeColorMask;
  style.size = 10;
  style.style = underline;
  // Colour channels have 16 bits, so 0xFFFF is full blue.
  style.foreColor = {0, 0, 0xFFFF};
  return style;
}
}  // namespace

bool CDW_ControlGroupBox::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                         const char* title) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, title) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ScopedCFString cf(title ? title : "");
  ControlRef created = nullptr;
  const OSStatus status = CreateGroupBoxControl(dialog->GetWindow(), &bounds, cf.get(), true, &created);
  return KeepCreatedControl(status, created, control_, lastError_) && AttachToDialog(dialog, controlId);
}

CDW_ControlStaticLink::~CDW_ControlStaticLink() {
  // The handler holds a pointer to this link and must not outlive it.
  if (handler_) RemoveEventHandler(handler_);
  if (trackingArea_) HIViewDisposeTrackingArea(static_cast<HIViewTrackingAreaRef>(trackingArea_));
}

bool CDW_ControlStaticLink::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                           const char* text) {
  // The control_ test refuses a second view on the same object. OnAttached follows directly
  // because it works on the control_ that NewTextView has set.
  if (!dialog || control_ || !NewTextView(dialog, rect, text)) return false;
  OnAttached();
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlStaticLink::CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                             int stringId) {
  CDW_String text(stringId);
  if (!CreateWithText(dialog, controlId, rect, text.GetText())) return false;
  // AttachToDialog set the small system font: the link's look goes on again.
  const ControlFontStyleRec style = LinkStyle();
  SetControlFontStyle(control_, &style);
  return true;
}

bool CDW_ControlStaticLink::OnAttached() {
  ControlFontStyleRec style;
  // Starts from the style the control already has, so its font and size survive and only the face
  // and colour change.
  GetControlData(control_, 0, kControlFontStyleTag, sizeof style, &style, nullptr);
  style.flags |= kControlUseFaceMask | kControlUseForeColorMask;
  style.style = underline;
  style.foreColor = {0, 0, 0xFFFF};
  SetControlFontStyle(control_, &style);
  // Attaching again must not leave two handlers, or one click would be handled twice.
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  // All three events are of the control class, which is why HandleEvent looks at the kind alone.
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited}};
  if (InstallControlEventHandler(control_, HandleEvent, 3, kEvents, this, &handler_) != noErr) return false;
  HIViewTrackingAreaRef area = nullptr;
  // A null shape makes the whole view the hover area.
  if (HIViewNewTrackingArea(control_, nullptr, 0, &area) != noErr) return false;
  trackingArea_ = area;
  return true;
}

bool CDW_ControlStaticLink::SetAddress(const char* address) {
  // Null keeps the old address. An empty string is accepted and turns clicks back into Clicked
  // events.
  if (!address) return false;
  address_ = address;
  return true;
}

bool CDW_ControlStaticLink::SetAddressById(int stringId) {
  CDW_String text;
  return LoadLocalizedString(stringId, text) && SetAddress(text.GetText());
}

// Hides the base class's SetText and does not override it: SetInt, SetDouble and Format still go
// through the base version. This one passes the bytes with their length, without the terminating
// zero.
bool CDW_ControlStaticLink::SetText(const char* text, bool redraw) {
  if (!text) return false;
  if (SetControlData(control_, 0, kControlStaticTextTextTag, Size(std::string(text).size()), text) != noErr)
    return false;
  if (redraw) Invalidate();
  return true;
}

OSStatus CDW_ControlStaticLink::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlStaticLink*>(data);
  switch (GetEventKind(event)) {
    case kEventControlClick:
      if (!self->address_.empty())
        OpenURL(CDW_String(self->address_.c_str()));
      else
        self->Clicked.Fire(self);
      break;
    case kEventControlTrackingAreaEntered:
      // hover_ keeps the cursor from being set again when a second enter arrives without an exit.
      if (!self->hover_) SetThemeCursor(kThemePointingHandCursor);
      self->hover_ = true;
      break;
    case kEventControlTrackingAreaExited:
      if (self->hover_) SetThemeCursor(kThemeArrowCursor);
      self->hover_ = false;
      break;
    default: break;
  }
  // Handled events are passed on as well, so the control's own handling still runs.
  return CallNextEventHandler(next, event);
}

bool CDW_ControlTextViewBox::OnAttached() {
  SetControlReference(control_, this);
  auto* companion = new CDW_Control;
  // window_ may still be null here; the control then tells its window.
  WindowRef window = window_ ? window_ : GetControlOwner(control_);
  if (companion->AttachByControlId(CompanionId(controlId_, 'v'), &window, dialogId_)) {
    // The old companion is deleted only once the new one is bound. When no control has the derived
    // ID, the previous companion stays. An ID of 'text' looks for 'vext'.
    delete companion_;
    companion_ = companion;
  } else {
    delete companion;
  }
  return true;
}

bool CDW_ControlTextViewBox::SetText(const char* text) {
  ScopedCFString cf(text ? text : "");
  // The tag takes the string reference itself as data, so its address and the size of a pointer
  // are passed.
  CFStringRef string = cf.get();
  return string && SetControlData(control_, 0, kControlEditTextCFStringTag, sizeof string, &string) == noErr;
}

bool CDW_ControlTextViewBox::GetText(CDW_String& out) {
  CFStringRef text = nullptr;
  if (GetControlData(control_, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr) != noErr || !text)
    return false;
  const bool ok = out.SetFromCFString(text, kCFStringEncodingUTF8);
  // The string obtained from the control is released here on both outcomes of the conversion; out
  // holds the result.
  CFRelease(text);
  return ok;
}

bool CDW_ControlTextViewBox::Enable(bool enable) {
  CDW_Control::Enable(enable);
  // The companion follows the main view, so the two never differ after this call.
  if (companion_) companion_->Enable(enable);
  return true;
}

bool CDW_ControlTextViewBox::Show(bool show) {
  CDW_Control::Show(show);
  if (companion_) companion_->Show(show);
  return true;
}

CDW_ControlSegmentedView::~CDW_ControlSegmentedView() { ReleaseButtonIcon(&icon_, &iconId_); }

bool CDW_ControlSegmentedView::OnAttached() {
  HISegmentedViewSetSegmentBehavior(control_, 1, kHISegmentBehaviorRadio);
  HISegmentedViewSetSegmentBehavior(control_, 2, kHISegmentBehaviorRadio);
  return true;
}

// The segment counts from 0 here and from 1 in the toolbox: segment 0 is the control's segment 1.
// An iconId of 0 asks for a new unique ID. When the icon cannot be registered, nothing has changed
// yet.
bool CDW_ControlSegmentedView::SetSegmentIcon(int segment, const char* fileName, std::uint32_t iconId) {
  const std::uint32_t id = iconId ? iconId : MakeUniqueIconId();
  IconRef fresh = nullptr;
  if (!fileName || !RegisterIconFile(fileName, id, &fresh)) return false;
  HISegmentedViewSetSegmentContentWidth(control_, UInt32(segment + 1), true, 24);
  ControlImageRec* picture = NewIconPicture(fresh);
  ControlButtonContentInfo content;
  content.contentType = kControlContentIconRef;
  content.picture = picture;
  HISegmentedViewSetSegmentImage(control_, UInt32(segment + 1), &content);
  KillPicture(picture);
  // Only the last icon is kept: an earlier segment icon's registration is given back now (its
  // image stays on its segment).
  ReleaseButtonIcon(&icon_, &iconId_);
  icon_ = fresh;
  iconId_ = id;
  return true;
}
