/*
 * Creates toolbox buttons and check boxes for a dialog and manages the icon a button shows. Each
 * CreateWithText runs the base step, makes the control, and attaches it to the dialog only if
 * KeepCreatedControl accepts it. Icon setters pass control_ and the object's icon_ and iconId_
 * pair to the shared functions, which register the new icon, show it and only then let the old one
 * go. Icons and values act on control_, so a control must be created or attached before they are
 * set.
 */
#include "framework/CDW_ControlButton.h"

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"

namespace {
// Shows the icon by wrapping it in a temporary picture, which is killed again whether or not the
// button took it. False when no picture could be made or the button refused the content.
bool ShowIcon(ControlRef button, IconRef icon) {
  ControlImageRec* picture = NewIconPicture(icon);
  ControlButtonContentInfo content;
  content.contentType = kControlContentIconRef;
  content.picture = picture;
  const bool ok = picture && SetBevelButtonContentInfo(button, &content) == noErr;
  KillPicture(picture);
  return ok;
}

// Makes a freshly registered icon the button's own. The caller passes the outcome of its
// registration, so both icon sources share the same handling of failure and replacement.
bool AdoptIcon(ControlRef button, bool registered, IconRef fresh, std::uint32_t id, IconRef* icon,
               std::uint32_t* storedId) {
  if (!registered) return false;
  if (!ShowIcon(button, fresh)) {
    // The button refused the icon, so its new registration is undone here; *icon and *storedId
    // still describe the previous one.
    UnregisterIcon(id, fresh);
    return false;
  }
  // The old icon is released only after the new one is showing. Released earlier, it would already
  // be lost if ShowIcon then failed.
  ReleaseButtonIcon(icon, storedId);
  *icon = fresh;
  *storedId = id;
  return true;
}

// A normal-bevel button with the title, in the dialog's window.
OSStatus NewNormalBevel(CDW_Dialog* dialog, const TDW_Rect& rect, const char* text, UInt16 behavior,
                        ControlRef* out) {
  return NewBevelButton(dialog->GetWindow(), rect, text, kControlBevelButtonNormalBevel, behavior, out);
}
}  // namespace

bool SetButtonIconFile(ControlRef button, const char* fileName, std::uint32_t iconId, IconRef* icon,
                       std::uint32_t* storedId) {
  // An ID of 0 asks for a fresh one, while 128, say, is used as it is. The ID is settled before
  // registering because the same value is needed later to unregister the icon.
  const std::uint32_t id = iconId ? iconId : MakeUniqueIconId();
  IconRef fresh = nullptr;
  // Registered before the call: argument order is unspecified, and fresh must be read after.
  const bool registered = fileName && RegisterIconFile(fileName, id, &fresh);
  return AdoptIcon(button, registered, fresh, id, icon, storedId);
}

bool SetButtonIconResource(ControlRef button, int resourceId, std::uint32_t iconId, IconRef* icon,
                           std::uint32_t* storedId) {
  const std::uint32_t id = iconId ? iconId : MakeUniqueIconId();
  IconRef fresh = nullptr;
  const bool registered = RegisterIconResource(resourceId, id, &fresh);
  return AdoptIcon(button, registered, fresh, id, icon, storedId);
}

void ReleaseButtonIcon(IconRef* icon, std::uint32_t* storedId) {
  // The icon is unregistered under the ID it was stored with, so the two values must change
  // together. Both are cleared afterwards, and a second call then finds a null icon and
  // unregisters nothing.
  if (*icon) UnregisterIcon(*storedId, *icon);
  *icon = nullptr;
  *storedId = 0;
}

CDW_ControlButton::~CDW_ControlButton() {
  delete iconRecord_;
  ReleaseButtonIcon(&icon_, &iconId_);
}

bool CDW_ControlButton::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                       const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  ControlRef created = nullptr;
  OSStatus status;
  // Style 1 stays down after a click until its value is set back to 0; any other style gives an
  // ordinary push button.
  if (style_ == 1) {
    status = NewNormalBevel(dialog, rect, text, kControlBehaviorSticky, &created);
  } else {
    const Rect bounds = ToQDRect(rect);
    ScopedCFString title(text);
    status = CreatePushButtonControl(dialog->GetWindow(), &bounds, title.get(), &created);
  }
  // Attaching depends on KeepCreatedControl succeeding, so a control that failed to be created is
  // not attached to the dialog.
  return KeepCreatedControl(status, created, control_, lastError_) && AttachToDialog(dialog, controlId);
}

bool CDW_ControlButton::CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                         int stringId) {
  CDW_String text(stringId);
  // The string object must live until creation returns, since the title pointer comes from it. The
  // call is virtual, so a subclass that overrides CreateWithText is reached from here too.
  return CreateWithText(dialog, controlId, rect, text.GetText());
}

bool CDW_ControlButton::SetIconFile(const char* fileName, std::uint32_t iconId) {
  return SetButtonIconFile(control_, fileName, iconId, &icon_, &iconId_);
}

bool CDW_ControlButton::SetIconResource(int resourceId, std::uint32_t iconId) {
  return SetButtonIconResource(control_, resourceId, iconId, &icon_, &iconId_);
}

bool CDW_ControlButton::SetTitleById(int stringId, bool redraw) {
  CDW_String text(stringId);
  const bool ok = SetTitle(text.GetText());
  // Redraws only when the title was set; a failed change leaves the display alone.
  if (ok && redraw) Invalidate();
  return ok;
}

CDW_ControlBevelButton::~CDW_ControlBevelButton() {
  delete iconRecord_;
  ReleaseButtonIcon(&icon_, &iconId_);
}

bool CDW_ControlBevelButton::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                            const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  ControlRef created = nullptr;
  // Push behaviour: the button springs back after a click, unlike the sticky and toggling bevel
  // buttons here.
  const OSStatus status = NewNormalBevel(dialog, rect, text, kControlBehaviorPushbutton, &created);
  return KeepCreatedControl(status, created, control_, lastError_) && AttachToDialog(dialog, controlId);
}

bool CDW_ControlBevelButton::SetIconFile(const char* fileName, std::uint32_t iconId) {
  return SetButtonIconFile(control_, fileName, iconId, &icon_, &iconId_);
}

CDW_ControlButtonSticky::~CDW_ControlButtonSticky() { ReleaseButtonIcon(&icon_, &iconId_); }

bool CDW_ControlButtonSticky::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                             const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  ControlRef created = nullptr;
  // With toggling behaviour the toolbox itself flips the value between 0 and 1 on a click, and
  // IsPressed reads that value back.
  const OSStatus status = NewNormalBevel(dialog, rect, text, kControlBehaviorToggles, &created);
  return KeepCreatedControl(status, created, control_, lastError_) && AttachToDialog(dialog, controlId);
}

bool CDW_ControlButtonSticky::CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                               int stringId) {
  CDW_String text(stringId);
  return CreateWithText(dialog, controlId, rect, text.GetText());
}

bool CDW_ControlButtonSticky::SetIconFile(const char* fileName, std::uint32_t iconId) {
  return SetButtonIconFile(control_, fileName, iconId, &icon_, &iconId_);
}

void CDW_ControlButtonSticky::SetPressed(bool pressed, bool redraw) {
  SetControl32BitValue(control_, pressed ? 1 : 0);
  if (redraw) Invalidate();
}

// Any value other than 0 counts as pressed, whereas a check box counts as checked only at exactly
// 1.
bool CDW_ControlButtonSticky::IsPressed() { return GetControl32BitValue(control_) != 0; }

bool CDW_ControlCheckBox::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                         const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ScopedCFString title(text);
  ControlRef created = nullptr;
  // The box starts at 0, and the true argument turns on automatic toggling, so a click changes the
  // value without code here.
  const OSStatus status = CreateCheckBoxControl(dialog->GetWindow(), &bounds, title.get(), 0, true, &created);
  return KeepCreatedControl(status, created, control_, lastError_) && AttachToDialog(dialog, controlId);
}

bool CDW_ControlCheckBox::CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                           int stringId) {
  CDW_String text(stringId);
  return CreateWithText(dialog, controlId, rect, text.GetText());
}

void CDW_ControlCheckBox::SetChecked(bool checked, bool redraw) { SetValue(checked ? 1 : 0, redraw); }

void CDW_ControlCheckBox::SetValue(std::int32_t value, bool redraw) {
  // The mixed state needs room above "on" (boxes of the interface file range 0..1).
  if (value > GetControl32BitMaximum(control_)) SetControl32BitMaximum(control_, value);
  // The toolbox holds a value within the control's range, so the maximum must be raised first. For
  // a box ranging 0..1, SetValue(2) raises the maximum to 2 and then stores 2; in the other order
  // the box would end at 1. The maximum is not lowered again here.
  SetControl32BitValue(control_, value);
  if (redraw) Invalidate();
}

bool CDW_ControlCheckBox::IsChecked() { return GetControl32BitValue(control_) == 1; }
