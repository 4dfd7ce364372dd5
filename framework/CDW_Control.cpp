/*
 * Implements the common widget behaviour by forwarding to the toolbox view held in control_. A
 * view arrives by lookup, by adoption through Attach, or from a derived class that creates it and
 * then calls AttachToDialog. Only the last path sets owning_, which decides whether this object
 * disposes the view. The geometry and value methods do not check control_, so a view must be held
 * before they are used.
 */
#include "framework/CDW_Control.h"

#include "base/CDW_String.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

CDW_Control::CDW_Control() = default;

// During destruction the virtual call resolves to this class's DestroyControl; an override in a
// derived class is not reached.
CDW_Control::~CDW_Control() { DestroyControl(); }

bool CDW_Control::CanCreate() { return control_ == nullptr; }

bool CDW_Control::CreateWithText(CDW_Dialog*, std::uint32_t, const TDW_Rect&, const char*) { return CanCreate(); }

bool CDW_Control::CreateWithTextId(CDW_Dialog*, std::uint32_t, const TDW_Rect&, int) { return CanCreate(); }

bool CDW_Control::AttachByViewId(std::uint32_t controlId, HIViewRef* rootView, std::int32_t dialogId) {
  if (!rootView) return false;
  HIViewRef found = nullptr;
  // The members are written only after a successful lookup, so a failed binding keeps the previous
  // state.
  if (HIViewFindByID(*rootView, HIViewID{controlId, dialogId}, &found) != noErr || !found) return false;
  control_ = found;
  rootView_ = *rootView;
  // Binding through a root view records no window, so GetWindow answers null afterwards.
  // AttachByControlId does the reverse and clears rootView_.
  window_ = nullptr;
  controlId_ = controlId;
  dialogId_ = dialogId;
  return OnAttached();
}

bool CDW_Control::AttachByControlId(std::uint32_t controlId, WindowRef* window, std::int32_t dialogId) {
  if (!window) return false;
  const ControlID id{controlId, dialogId};
  ControlRef found = nullptr;
  if (GetControlByID(*window, &id, &found) != noErr || !found) return false;
  control_ = found;
  window_ = *window;
  rootView_ = nullptr;
  controlId_ = controlId;
  dialogId_ = dialogId;
  return OnAttached();
}

bool CDW_Control::DestroyControl() {
  // A bound or adopted view is left alone and control_ keeps pointing at it. For an owned view
  // both members are reset, so a second call does nothing.
  if (owning_ && control_) {
    DisposeControl(control_);
    control_ = nullptr;
    owning_ = false;
  }
  return true;
}

bool CDW_Control::GetBounds(Rect* bounds) {
  ::GetControlBounds(control_, bounds);
  return true;
}

bool CDW_Control::GetBoundsRect(TDW_Rect& rect) {
  Rect r;
  ::GetControlBounds(control_, &r);
  // Rect stores top before left, while TDW_Rect takes left, top, right, bottom; the fields are
  // therefore named one by one.
  rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

bool CDW_Control::GetPosition(int& x, int& y) {
  Rect r;
  ::GetControlBounds(control_, &r);
  x = r.left;
  y = r.top;
  return true;
}

bool CDW_Control::Move(int x, int y) {
  // Toolbox coordinates are 16-bit, so x and y must lie between -32768 and 32767. The same range
  // applies in SetSize and SetBounds.
  MoveControl(control_, SInt16(x), SInt16(y));
  return true;
}

int CDW_Control::GetX() {
  int x = 0, y = 0;
  GetPosition(x, y);
  return x;
}

// The toolbox moves both coordinates together, so the other one is read back and passed unchanged.
// SetY, SetWidth and SetHeight work the same way.
bool CDW_Control::SetX(int x) { return Move(x, GetY()); }

int CDW_Control::GetY() {
  int x = 0, y = 0;
  GetPosition(x, y);
  return y;
}

bool CDW_Control::SetY(int y) { return Move(GetX(), y); }

bool CDW_Control::GetSize(int& width, int& height) {
  TDW_Rect r;
  // Size comes from the virtual GetClientRect, so an override there also changes GetSize, GetWidth
  // and GetHeight.
  GetClientRect(r);
  width = r.Width();
  height = r.Height();
  return true;
}

bool CDW_Control::SetSize(int width, int height) {
  SizeControl(control_, SInt16(width), SInt16(height));
  return true;
}

int CDW_Control::GetWidth() {
  TDW_Rect r;
  GetClientRect(r);
  return r.Width();
}

bool CDW_Control::SetWidth(int width) { return SetSize(width, GetHeight()); }

int CDW_Control::GetHeight() {
  TDW_Rect r;
  GetClientRect(r);
  return r.Height();
}

bool CDW_Control::SetHeight(int height) { return SetSize(GetWidth(), height); }

bool CDW_Control::Redraw() {
  HIViewSetNeedsDisplay(control_, true);
  return true;
}

bool CDW_Control::Enable(bool enable) {
  return (enable ? EnableControl(control_) : DisableControl(control_)) == noErr;
}

bool CDW_Control::IsEnabled() { return HIViewIsEnabled(control_, nullptr); }

bool CDW_Control::Show(bool show) {
  if (show)
    ShowControl(control_);
  else
    HideControl(control_);
  return true;
}

bool CDW_Control::IsVisible() { return HIViewIsVisible(control_); }

bool CDW_Control::GetClientRect(TDW_Rect& rect) {
  Rect r;
  ::GetControlBounds(control_, &r);
  // Moves the bounds to a zero origin: left 20, top 10, right 120, bottom 34 gives {0, 0, 100,
  // 24}.
  rect = {0, 0, r.right - r.left, r.bottom - r.top};
  return true;
}

// The leading :: is needed because this member hides the toolbox function of the same name.
Rect* CDW_Control::GetControlBounds(Rect* bounds) { return ::GetControlBounds(control_, bounds); }

void CDW_Control::GetScreenBounds(Rect* bounds) {
  if (!bounds) return;
  ::GetControlBounds(control_, bounds);
  Rect port;
  // When the window's bounds cannot be read, the result stays in window coordinates and the caller
  // is not told.
  if (GetWindowBounds(GetControlOwner(control_), kWindowGlobalPortRgn, &port) != noErr) return;
  // Adds the origin of the window's content: a left edge of 20 in a window whose content starts at
  // 300 becomes 320.
  bounds->left = SInt16(bounds->left + port.left);
  bounds->right = SInt16(bounds->right + port.left);
  bounds->top = SInt16(bounds->top + port.top);
  bounds->bottom = SInt16(bounds->bottom + port.top);
}

void CDW_Control::GetScreenRect(TDW_Rect& rect) {
  Rect r;
  GetScreenBounds(&r);
  rect = {r.left, r.top, r.right, r.bottom};
}

void CDW_Control::GetFrame(TDW_Rect& rect) {
  HIRect f;
  if (HIViewGetFrame(control_, &f) != noErr) {
    rect = {};
    return;
  }
  // The edges are summed first and then cut toward zero. With x 10.6 and width 20.6, left is 10
  // and right is 31 (from 31.2), so the integer width is 21.
  rect = {int(f.origin.x), int(f.origin.y), int(f.origin.x + f.size.width), int(f.origin.y + f.size.height)};
}

void CDW_Control::SetBounds(const TDW_Rect& rect) {
  const Rect r{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)};
  SetControlBounds(control_, &r);
}

void CDW_Control::GetMouseInView(Point* point) {
  if (!point) return;
  HIPoint p;
  HIGetMousePosition(&p);
  HIViewConvertGlobalPoint(&p, control_, false);
  point->h = SInt16(p.x);
  point->v = SInt16(p.y);
}

void CDW_Control::GetMousePosition(int& x, int& y) {
  double dx = 0, dy = 0;
  // Uses the virtual double version, so an override of that one serves both. The casts cut toward
  // zero: -0.5 becomes 0.
  GetMousePosition(dx, dy);
  x = int(dx);
  y = int(dy);
}

void CDW_Control::GetMousePosition(double& x, double& y) {
  HIPoint p;
  HIGetMousePosition(&p);
  HIViewConvertGlobalPoint(&p, control_, false);
  x = p.x;
  y = p.y;
}

void CDW_Control::GetScrollOffset(int& x, int& y) {
  x = 0;
  y = 0;
}

void CDW_Control::Invalidate() { HIViewSetNeedsDisplay(control_, true); }

bool CDW_Control::AttachToDialog(CDW_Dialog* dialog, std::uint32_t controlId) {
  if (!control_ || !dialog) return false;
  // The reference is this object's address, so the object must stay in place while the view can
  // still be asked for it.
  SetControlReference(control_, this);
  SetControlCommandID(control_, controlId);
  const ControlID id{controlId, dialog->GetDialogId()};
  SetControlID(control_, &id);
  window_ = dialog->GetWindow();
  controlId_ = controlId;
  dialogId_ = dialog->GetDialogId();
  // Without a root view the embedding is skipped, but the control is still drawn and owned.
  if (HIViewRef root = dialog->GetRootView()) HIViewAddSubview(root, control_);
  Draw1Control(control_);
  owning_ = true;
  return true;
}

bool CDW_Control::Attach(ControlRef control) {
  if (!control) return false;
  // Neither ownership nor the stored IDs change, and OnAttached is not called, so handlers
  // installed there are not set up by this path.
  control_ = control;
  window_ = GetControlOwner(control);
  return true;
}

bool CDW_Control::RemoveFromSuperview() {
  // On failure the view, and any ownership of it, is kept. On success control_ becomes null, so
  // CanCreate answers true again.
  if (HIViewRemoveFromSuperview(control_) != noErr) return false;
  // The view has no owner now; one this object created is still its to dispose.
  if (owning_) DisposeControl(control_);
  owning_ = false;
  control_ = nullptr;
  return true;
}

std::int32_t CDW_Control::GetValue() const { return GetControl32BitValue(control_); }
void CDW_Control::SetValue(std::int32_t value) { SetControl32BitValue(control_, value); }
std::int32_t CDW_Control::GetMinimum() const { return GetControl32BitMinimum(control_); }
void CDW_Control::SetMinimum(std::int32_t value) { SetControl32BitMinimum(control_, value); }
std::int32_t CDW_Control::GetMaximum() const { return GetControl32BitMaximum(control_); }
void CDW_Control::SetMaximum(std::int32_t value) { SetControl32BitMaximum(control_, value); }

bool CDW_Control::SetTitle(const char* text) {
  // Null is treated as an empty title.
  CDW_String s(text ? text : "");
  CFStringRef cf = s.CreateCFString();
  if (!cf) return false;
  const bool ok = SetControlTitleWithCFString(control_, cf) == noErr;
  // The string was created here, so it is released whether or not the title was set.
  CFRelease(cf);
  return ok;
}

bool CDW_Control::GetTitle(CDW_String& out) const {
  CFStringRef cf = nullptr;
  if (CopyControlTitleAsCFString(control_, &cf) != noErr) return false;
  const bool ok = out.SetFromCFString(cf, kCFStringEncodingUTF8);
  // A Copy call hands over a reference, which must be released even when the conversion fails.
  CFRelease(cf);
  return ok;
}
