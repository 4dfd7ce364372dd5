/*
 * Runs a dialog either as a window of its own or as a pane placed in another window, and routes
 * its events to virtual operations. The creating methods fill window_ or rootView_, install one
 * event handler carrying this object, then call OnInitDialog. A set rootView_ marks a pane, whose
 * window_ belongs to the host, so closing, showing and destroying test for a pane first. Modal
 * runs block in the application modal loop until EndDialog or OnClose quits it, then answer
 * resultCode_. Drops are collected per pasteboard item and handed on as sorted files or as single
 * flavours.
 */
#include "framework/CDW_Dialog.h"

#include <cairo.h>

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "framework/CDW_Control.h"
#include "framework/InterfaceBundle.h"
#include "platform/Pasteboard.h"
#include "windowing/Appearance.h"
#include "windowing/FileURLBytes.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

namespace {
// The 20 events a window dialog listens to. GetEventTypes copies them all into the caller's array,
// so growth here is bounded by the 64 entries InstallWindowHandler reserves.
constexpr EventTypeSpec kWindowEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
    {kEventClassWindow, kEventWindowInit},
    {kEventClassWindow, kEventWindowClose},
    {kEventClassWindow, kEventWindowDrawContent},
    {kEventClassWindow, kEventWindowBoundsChanged},
    {kEventClassWindow, kEventWindowBoundsChanging},
    {kEventClassWindow, kEventWindowActivated},
    {kEventClassKeyboard, kEventRawKeyUp},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassFont, kEventFontPanelClosed},
    {kEventClassFont, kEventFontSelection},
    {kEventClassKeyboard, kEventHotKeyPressed},
    {kEventClassKeyboard, kEventRawKeyModifiersChanged},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
};


}  // namespace

// Folds status and result into one pointer: null on failure, otherwise a window the caller has to
// dispose of.
WindowRef CreateWindowFromMainNib(const char* name) {
  WindowRef window = nullptr;
  return CreateWindowByName(name, &window) == noErr ? window : nullptr;
}

CDW_Dialog::CDW_Dialog() = default;

CDW_Dialog::~CDW_Dialog() {
  // The handlers call into this object, so they go even when the window is borrowed.
  RemoveDropHandlers();
  // An owned window goes through Destroy, which removes the event handler as well. A borrowed
  // window outlives the dialog, so only the handler is taken off it.
  if (!borrowed_) {
    Destroy();
  } else if (eventHandler_) {
    RemoveEventHandler(eventHandler_);
    eventHandler_ = nullptr;
  }
}

// Fills the list according to the class of window_ and answers the count. A sheet gets control
// hits alone; a null window_ or a failed class query falls through to the full table.
int CDW_Dialog::GetEventTypes(EventTypeSpec* list) {
  WindowClass windowClass = kDocumentWindowClass;
  if (window_ && GetWindowClass(window_, &windowClass) == noErr && windowClass == kSheetWindowClass) {
    list[0] = {kEventClassControl, kEventControlHit};
    return 1;
  }
  const int count = int(sizeof kWindowEvents / sizeof kWindowEvents[0]);
  for (int i = 0; i < count; ++i) list[i] = kWindowEvents[i];
  return count;
}

// The handler receives this object as its user data, so the object must stay at its address until
// eventHandler_ is removed. Destroy and the destructor both do that.
bool CDW_Dialog::InstallWindowHandler(EventTargetRef target) {
  EventTypeSpec list[64];
  const int count = GetEventTypes(list);
  handlerRoutine_ = WindowEventHandler;
  return InstallEventHandler(target, WindowEventHandler, UInt32(count), list, this, &eventHandler_) == noErr;
}

// Bounds-changed stands last in the list so that passing a count of 7 instead of 8 leaves it out.
// CreateEmbedded asks for it; CreateEmbeddedIn and CreateChild do not.
bool CDW_Dialog::InstallViewHandler(bool withBoundsChanged) {
  EventTypeSpec list[8] = {
      {kEventClassHIObject, kEventHIObjectConstruct}, {kEventClassHIObject, kEventHIObjectDestruct},
      {kEventClassControl, kEventControlInitialize},  {kEventClassControl, kEventControlDraw},
      {kEventClassControl, kEventControlHitTest},     {kEventClassControl, kEventControlHit},
      {kEventClassCommand, kEventCommandProcess},     {kEventClassControl, kEventControlBoundsChanged},
  };
  handlerRoutine_ = ControlEventHandler;
  return InstallEventHandler(GetControlEventTarget(rootView_), ControlEventHandler, withBoundsChanged ? 8 : 7, list,
                             this, &eventHandler_) == noErr;
}

// Creates, shows and runs the dialog in one call, and disposes of the window before returning. A
// failed creation, handler installation or OnInitDialog answers -1, the same value as a loop that
// ended without EndDialog. For example, EndDialog(1) stores 1 and quits the loop, and the 1 is
// returned here.
std::int32_t CDW_Dialog::DoModal(TDW_NibRef*, const char* name, WindowRef parent, std::int32_t dialogId) {
  dialogId_ = dialogId;
  parentWindow_ = parent;
  resultCode_ = -1;
  ended_ = false;
  lastHitControl_ = nullptr;
  window_ = CreateWindowFromMainNib(name);
  if (!window_) return -1;
  // The handler goes in before OnInitDialog, so events raised while the controls are being set up
  // already reach the dialog.
  if (!InstallWindowHandler(GetWindowEventTarget(window_))) {
    Destroy();
    return -1;
  }
  if (!OnInitDialog()) {
    Destroy();
    return -1;
  }
  RepositionWindow(window_, parent, kWindowCenterOnMainScreen);
  // Modal from its first showing: see SetWindowModality.
  SetWindowModality(window_, kWindowModalityAppModal, nullptr);
  ShowWindow(window_);
  inModalLoop_ = true;
  RunAppModalLoopForWindow(window_);
  inModalLoop_ = false;
  // When the loop was ended through EndDialog or the base OnClose, the window is already disposed
  // of and window_ is null. Hiding and destroying then have nothing to do.
  if (window_ && IsValidWindowPtr(window_)) HideWindow(window_);
  Destroy();
  // Read from the object after the loop, so the dialog object itself must outlive its modal run.
  return resultCode_;
}

// The modeless counterpart of DoModal: no positioning, showing or loop. A false from OnInitDialog
// is passed on, but the window stays until Destroy.
bool CDW_Dialog::CreateFromNib(TDW_NibRef*, const char* name, WindowRef parent, std::int32_t dialogId) {
  dialogId_ = dialogId;
  parentWindow_ = parent;
  ended_ = false;
  window_ = CreateWindowFromMainNib(name);
  if (!window_) return false;
  if (!InstallWindowHandler(GetWindowEventTarget(window_))) {
    Destroy();
    return false;
  }
  return OnInitDialog();
}

bool CDW_Dialog::CreateWindow(int x, int y, int width, int height, std::uint32_t flags, WindowRef parent) {
  creationFlags_ = flags;
  parentWindow_ = parent;
  ended_ = false;
  WindowClass windowClass = kDocumentWindowClass;
  // The first matching flag decides the class: with both the sheet and the floating flag set the
  // window is a sheet. Without any of the four it stays a document window.
  if (flags & kDialogFlagMovableModal)
    windowClass = kMovableModalWindowClass;
  else if (flags & kDialogFlagSheet)
    windowClass = kSheetWindowClass;
  else if (flags & kDialogFlagFloating)
    windowClass = kFloatingWindowClass;
  else if (flags & kDialogFlagUtility)
    windowClass = kUtilityWindowClass;
  UInt32 attributes = kWindowStandardHandlerAttribute;
  if (flags & kDialogFlagResizable) attributes |= kWindowResizableAttribute;
  if (flags & kDialogFlagCloseBox) attributes |= kWindowCloseBoxAttribute;
  // Rect runs top, left, bottom, right in 16-bit values: x 100, y 50, width 300, height 200 become
  // 50, 100, 250, 400.
  const Rect bounds{SInt16(y), SInt16(x), SInt16(y + height), SInt16(x + width)};
  if (CreateNewWindow(windowClass, attributes, &bounds, &window_) != noErr) {
    window_ = nullptr;
    return false;
  }
  InstallWindowHandler(GetWindowEventTarget(window_));
  OnInitDialog();
  // Shown only after OnInitDialog, so the first showing already has the initialised controls.
  if (flags & kDialogFlagShow) ShowWindow(window_);
  return true;
}

// Runs a window that was created earlier. It is destroyed at the end, so another run needs a new
// window. The code starts at -1 and keeps that value unless EndDialog replaces it.
std::int32_t CDW_Dialog::RunModal() {
  resultCode_ = -1;
  if (!window_) return -1;
  inModalLoop_ = true;
  WindowClass windowClass = kDocumentWindowClass;
  GetWindowClass(window_, &windowClass);
  // A sheet needs a parent to hang from; a sheet-class window without one is shown like an
  // ordinary window.
  const bool sheet = windowClass == kSheetWindowClass && parentWindow_;
  // Modal from its first showing: see SetWindowModality.
  if (!IsWindowVisible(window_)) SetWindowModality(window_, kWindowModalityAppModal, nullptr);
  if (sheet) {
    ShowSheetWindow(window_, parentWindow_);
  } else {
    ShowWindow(window_);
    ::BringToFront(window_);
  }
  RunAppModalLoopForWindow(window_);
  // A sheet is left out because EndDialog hides it through HideSheetWindow.
  if (!sheet && window_ && IsValidWindowPtr(window_)) HideWindow(window_);
  Destroy();
  inModalLoop_ = false;
  return resultCode_;
}

// Stores the code, ends the loop and tears the dialog down. The waiting DoModal or RunModal picks
// the code up once its loop returns.
bool CDW_Dialog::EndDialog(std::int32_t code) {
  ended_ = true;
  resultCode_ = code;
  OSStatus status = noErr;
  WindowClass windowClass = kDocumentWindowClass;
  if (window_ && GetWindowClass(window_, &windowClass) == noErr && windowClass == kSheetWindowClass)
    status = HideSheetWindow(window_);
  // Must come before OnClose and Destroy, which dispose of the window that identifies the loop.
  if (window_) status = QuitAppModalLoopForWindow(window_);
  OnClose();
  // OnClose can be overridden without destroying anything, so Destroy is called here too. After
  // the base OnClose a window dialog has window_ null and this call does nothing.
  Destroy();
  if (status != noErr) {
    // Overwrites the caller's code, so a modal run that returns after a failed quit answers -1.
    resultCode_ = -1;
    return false;
  }
  return true;
}

// Adopts a pane that already sits in the window, found by signature 0 and the pane number. The
// window keeps owning the pane; the dialog adds only its handler.
bool CDW_Dialog::AttachToPane(TDW_NibRef*, std::int32_t paneNumber, WindowRef window, std::int32_t dialogId) {
  dialogId_ = dialogId;
  const ControlID id{0, paneNumber};
  ControlRef pane = nullptr;
  if (GetControlByID(window, &id, &pane) != noErr || !pane) return false;
  rootView_ = pane;
  if (!InstallWindowHandler(GetControlEventTarget(pane))) {
    rootView_ = nullptr;
    return false;
  }
  // Assigned after the handler is installed: on a fresh dialog GetEventTypes sees a null window_
  // and gives the pane the full event list, even inside a sheet.
  window_ = window;
  OnInitDialog();
  embedded_ = true;
  return true;
}

// Handlers go first, so that disposing of the view or window sends no events into this object.
// Repeating the call on a window dialog finds the fields null and does nothing.
bool CDW_Dialog::Destroy() {
  RemoveDropHandlers();
  if (eventHandler_) RemoveEventHandler(eventHandler_);
  eventHandler_ = nullptr;
  if (rootView_) {
    // A pane disposes no window; a pane view that was never placed anywhere has no other owner.
    if (!HIViewGetSuperview(rootView_)) {
      DisposeControl(rootView_);
      rootView_ = nullptr;
    }
    // Leaves before the window is touched, since a pane's window_ is the host's. A placed pane
    // keeps rootView_ and is disposed of with its superview.
    return true;
  }
  if (window_) DisposeWindow(window_);
  window_ = nullptr;
  return true;
}

// Loads the nib's window only to lift one view out of it, matched by pane code and dialog ID
// together. On success rootView_ has no superview, and the caller must place it or dispose of it.
bool CDW_Dialog::TakePaneFromNib(const char* name, std::uint32_t paneCode, std::int32_t dialogId) {
  dialogId_ = dialogId;
  WindowRef temporary = CreateWindowFromMainNib(name);
  if (!temporary) return false;
  HIViewRef view = nullptr;
  // The view has to be detached before the temporary window is disposed of, or it would go with
  // that window.
  if (HIViewFindByID(HIViewGetRoot(temporary), HIViewID{paneCode, dialogId}, &view) != noErr ||
      HIViewRemoveFromSuperview(view) != noErr) {
    DisposeWindow(temporary);
    return false;
  }
  rootView_ = view;
  DisposeWindow(temporary);
  return true;
}

// Takes a pane from the nib and places it in a given view. A null rect keeps the frame the pane
// had in the nib.
bool CDW_Dialog::CreateEmbedded(TDW_NibRef*, const char* name, std::uint32_t paneCode, const TDW_Rect* rect,
                                CDW_Dialog* owner, HIViewRef parentView, std::int32_t dialogId) {
  if (!TakePaneFromNib(name, paneCode, dialogId)) return false;
  if (!InstallViewHandler(true) || HIViewAddSubview(parentView, rootView_) != noErr) {
    DisposeControl(rootView_);
    rootView_ = nullptr;
    return false;
  }
  HIViewChangeFeatures(parentView, kHIViewFeatureAllowsSubviews, 0);
  HIViewChangeFeatures(rootView_, kHIViewFeatureDoesNotDraw, 0);
  if (rect) {
    const HIRect frame{{double(rect->left), double(rect->top)}, {double(rect->Width()), double(rect->Height())}};
    HIViewSetFrame(rootView_, &frame);
  }
  // Set before OnInitDialog so that initialisation can already reach the window, the owner's if
  // there is one and otherwise the one holding the parent view.
  window_ = owner ? owner->GetWindow() : GetControlOwner(parentView);
  embedded_ = true;
  OnInitDialog();
  return true;
}

// Takes a pane and places it in the host only when addNow is set and a host is given. Otherwise it
// waits without a superview for a later AddSubview, and Destroy would dispose of it.
bool CDW_Dialog::CreateEmbeddedIn(TDW_NibRef*, const char* name, std::uint32_t paneCode, const TDW_Rect* rect,
                                  CDW_Dialog* host, std::int32_t dialogId, bool addNow) {
  if (!TakePaneFromNib(name, paneCode, dialogId)) return false;
  if (!InstallViewHandler(false)) {
    DisposeControl(rootView_);
    rootView_ = nullptr;
    return false;
  }
  if (addNow && host) {
    HIRect bounds;
    HIViewGetBounds(rootView_, &bounds);
    // AddSubview stretches a child over the host when the rect is null. Passing the pane's own
    // size prevents that: a 200 by 100 pane stays so in a 500 by 400 host.
    const TDW_Rect own{0, 0, int(bounds.size.width), int(bounds.size.height)};
    host->AddSubview(this, rect ? rect : &own);
  }
  embedded_ = true;
  OnInitDialog();
  return true;
}

// Prepares a pane without placing it. OnInitDialog therefore runs before the pane has a superview;
// AddSubview later places it and supplies the window.
bool CDW_Dialog::CreateChild(TDW_NibRef*, const char* name, std::uint32_t paneCode, std::int32_t dialogId) {
  if (!TakePaneFromNib(name, paneCode, dialogId)) return false;
  if (!InstallViewHandler(false)) {
    DisposeControl(rootView_);
    rootView_ = nullptr;
    return false;
  }
  OnInitDialog();
  embedded_ = true;
  return true;
}

// Places the child in this dialog's pane, or in the root view of its window when it has no pane.
// The child also takes over window_, so this dialog should have its window by then.
bool CDW_Dialog::AddSubview(CDW_Dialog* child, const TDW_Rect* rect) {
  if (!child || !child->rootView_) return false;
  HIViewRef host = rootView_ ? rootView_ : HIViewGetRoot(window_);
  if (!host) return false;
  HIViewChangeFeatures(host, kHIViewFeatureAllowsSubviews, 0);
  if (HIViewAddSubview(host, child->rootView_) != noErr) return false;
  HIRect frame;
  if (rect) {
    frame = {{double(rect->left), double(rect->top)}, {double(rect->Width()), double(rect->Height())}};
  } else {
    HIViewGetFrame(host, &frame);
    // The host's frame is relative to its own superview, while the child's is relative to the
    // host. A host at 30, 40 sized 500 by 400 gives the child 0, 0 and the same size.
    frame.origin = {0, 0};
  }
  HIViewSetFrame(child->rootView_, &frame);
  HIViewSetVisible(child->rootView_, true);
  HIViewSetNeedsDisplay(child->rootView_, true);
  child->window_ = window_;
  return true;
}

// Detaches only. rootView_ stays set, so the pane can be placed again with AddSubview, or Destroy
// disposes of it.
bool CDW_Dialog::RemoveFromSuperview() {
  return rootView_ && HIViewRemoveFromSuperview(rootView_) == noErr;
}

bool CDW_Dialog::PreTranslateEvent(EventRef*) { return false; }

bool CDW_Dialog::OnClose() {
  if (rootView_)
    HIViewSetVisible(rootView_, false);
  else if (window_)
    HideWindow(window_);
  // Quits the loop while window_ still exists, as Destroy clears it. The flag keeps the close of a
  // modeless dialog from quitting a loop it never started.
  if (inModalLoop_ && window_) QuitAppModalLoopForWindow(window_);
  Destroy();
  return true;
}

bool CDW_Dialog::OnDrawInContext(CGContextRef*) { return false; }

// Paints the pane's whole bounds with the theme's utility window background. Without a context or
// readable bounds it paints nothing and answers false.
bool CDW_Dialog::OnDraw(CGContextRef* context) {
  if (!context || !*context) return false;
  HIRect bounds;
  if (HIViewGetBounds(rootView_, &bounds) != noErr) return false;
  double r, g, b;
  GetThemeBrushColor(kThemeBrushUtilityWindowBackgroundActive, &r, &g, &b);
  cairo_set_source_rgb(*context, r, g, b);
  cairo_rectangle(*context, 0, 0, bounds.size.width, bounds.size.height);
  cairo_fill(*context);
  return true;
}

bool CDW_Dialog::OnCommand(std::uint32_t, EventRef*) { return false; }
bool CDW_Dialog::OnActivate(bool) { return false; }
bool CDW_Dialog::OnSize(int, int) { return false; }
bool CDW_Dialog::OnSizing(Rect*, int) { return false; }
bool CDW_Dialog::OnMove(int, int) { return false; }
bool CDW_Dialog::OnDoubleClick(int, int, std::uint32_t) { return false; }
bool CDW_Dialog::OnMouseDown(int, int, std::uint32_t) { return false; }
bool CDW_Dialog::OnMouseUp(int, int, std::uint32_t) { return false; }
bool CDW_Dialog::OnRightMouseDown(int, int, std::uint32_t) { return false; }
bool CDW_Dialog::OnRightMouseUp(int, int, std::uint32_t) { return false; }
bool CDW_Dialog::OnMouseMove(int, int, std::uint32_t) { return false; }
// The path comes from a list local to OnDrop, so an override that needs it later must copy it. The
// point is in window coordinates.
void CDW_Dialog::OnDropFile(const CDW_FilePath&, Point*) {}
bool CDW_Dialog::OnDragEnter(DragRef) { return false; }
bool CDW_Dialog::OnDragWithin(DragRef) { return false; }
// Answering false makes ScanDropItem go on to the item's next flavour; true ends that item.
bool CDW_Dialog::OnDropFlavor(kolt::platform::Pasteboard*, std::size_t, const std::string*, int, int) { return false; }
bool CDW_Dialog::OnKeyDown(EventRef*) { return false; }
bool CDW_Dialog::OnKeyRepeat(EventRef*) { return false; }
bool CDW_Dialog::OnKeyUp(EventRef*) { return false; }
bool CDW_Dialog::OpenDocument(const CDW_FilePath&) { return false; }
bool CDW_Dialog::OnHotKey(EventHotKeyID*) { return false; }
bool CDW_Dialog::OnModifiersChanged(std::uint32_t) { return false; }
bool CDW_Dialog::OnOtherEvent(std::uint32_t, std::uint32_t, EventRef*) { return false; }
bool CDW_Dialog::OnFocusChange(ControlRef, ControlRef) { return false; }

void CDW_Dialog::GetMouseInWindow(Point* point) {
  if (!point) return;
  HIPoint p;
  HIGetMousePosition(&p);
  HIViewConvertGlobalPoint(&p, HIViewGetRoot(window_), false);
  point->h = SInt16(p.x);
  point->v = SInt16(p.y);
}

// Takes a window made elsewhere and installs no handler. Unless it is marked as borrowed, the
// destructor disposes of it.
void CDW_Dialog::AttachWindow(WindowRef window, bool borrowed) {
  window_ = window;
  borrowed_ = borrowed;
}

// Looks the control up from the window or within the pane, in both cases by code and dialogId_.
// dialogId_ must therefore be set first; the creating methods that take one store it before
// OnInitDialog.
bool CDW_Dialog::BindControl(std::uint32_t code, CDW_Control& control) {
  if (HasWindowOrNoRoot()) return control.AttachByControlId(code, &window_, dialogId_);
  return control.AttachByViewId(code, &rootView_, dialogId_);
}

// A null text gives an empty title. The CFString is created here and released whether or not the
// window accepts it.
bool CDW_Dialog::SetTitle(const char* text) {
  CDW_String s(text ? text : "");
  CFStringRef cf = s.CreateCFString();
  if (!cf) return false;
  const bool ok = SetWindowTitleWithCFString(window_, cf) == noErr;
  CFRelease(cf);
  return ok;
}

bool CDW_Dialog::SetTitleById(int stringId) {
  CDW_String text(stringId);
  return SetTitle(text.GetText());
}

bool CDW_Dialog::Show(bool show) {
  // Tested before window_, because an embedded pane's window_ is the host's and hiding it would
  // take the whole host away.
  if (rootView_ && embedded_) return HIViewSetVisible(rootView_, show) == noErr;
  if (!window_) return false;
  if (show)
    ShowWindow(window_);
  else
    HideWindow(window_);
  return true;
}

bool CDW_Dialog::IsVisible() { return IsWindowVisible(window_); }

bool CDW_Dialog::Activate(bool active) { return ActivateWindow(window_, active) == noErr; }

bool CDW_Dialog::BringToFront() {
  ::BringToFront(window_);
  return true;
}

bool CDW_Dialog::Zoom() {
  ZoomWindowIdeal(window_, 0, nullptr);
  return true;
}

bool CDW_Dialog::IsZoomed() { return IsWindowInStandardState(window_, nullptr, nullptr); }

bool CDW_Dialog::SetEnabled(bool enabled) {
  if (rootView_) HIViewSetEnabled(rootView_, enabled);
  return false;
}

bool CDW_Dialog::CenterOnScreen() {
  RepositionWindow(window_, nullptr, kWindowCenterOnMainScreen);
  return true;
}

// Can be called repeatedly: each handler pointer doubles as its installed flag, so only a missing
// handler is installed. If one installation fails the answer is false, the other stays, and the
// next call tries again.
bool CDW_Dialog::EnableDrop(bool enable) {
  if (!enable) {
    RemoveDropHandlers();
    if (window_) SetAutomaticControlDragTrackingEnabledForWindow(window_, false);
    return true;
  }
  if (!window_ || !IsValidWindowPtr(window_)) return false;
  // The dialog may have moved to another window since the last call; the old handlers must leave
  // that window before new ones are installed.
  if (dropWindow_ != window_) RemoveDropHandlers();
  SetAutomaticControlDragTrackingEnabledForWindow(window_, true);
  if (!dragTrackingHandler_ && InstallTrackingHandler(DragTrackingHandler, window_, this) == noErr)
    dragTrackingHandler_ = DragTrackingHandler;
  if (!dragReceiveHandler_ && InstallReceiveHandler(DragReceiveHandler, window_, this) == noErr)
    dragReceiveHandler_ = DragReceiveHandler;
  dropWindow_ = window_;
  return dragTrackingHandler_ && dragReceiveHandler_;
}

// Uses dropWindow_ rather than window_, since removal needs the window the handlers were installed
// on. Null pointers are skipped, so the destructor, Destroy and EnableDrop can each call it.
void CDW_Dialog::RemoveDropHandlers() {
  if (dragTrackingHandler_) RemoveTrackingHandler(dragTrackingHandler_, dropWindow_, this);
  if (dragReceiveHandler_) RemoveReceiveHandler(dragReceiveHandler_, dropWindow_, this);
  dragTrackingHandler_ = nullptr;
  dragReceiveHandler_ = nullptr;
  dropWindow_ = nullptr;
}

// The virtual operations' answers are not used: tracking reports noErr whatever they return, so
// they cannot refuse a drag here.
OSErr CDW_Dialog::DragTrackingHandler(DragTrackingMessage message, WindowRef, void* dialog, DragRef drag) {
  auto* self = static_cast<CDW_Dialog*>(dialog);
  if (!self) return noErr;
  if (message == kDragTrackingEnterHandler)
    self->OnDragEnter(drag);
  else if (message == kDragTrackingInWindow)
    self->OnDragWithin(drag);
  return noErr;
}

OSErr CDW_Dialog::DragReceiveHandler(WindowRef, void* dialog, DragRef drag) {
  auto* self = static_cast<CDW_Dialog*>(dialog);
  return self ? OSErr(self->OnDrop(drag)) : OSErr(dragNotAcceptedErr);
}

// Files from all items are gathered first and delivered in sorted order, not in pasteboard order.
// Flavours are offered during the scan, so OnDropFlavor calls come before the first OnDropFile.
OSStatus CDW_Dialog::OnDrop(DragRef drag) {
  Point global;
  kolt::platform::Pasteboard* pasteboard = nullptr;
  if (GetDragMouse(drag, &global, nullptr) != noErr || GetDragPasteboard(drag, &pasteboard) != noErr || !pasteboard)
    return noErr;
  HIPoint p{double(global.h), double(global.v)};
  HIViewConvertGlobalPoint(&p, HIViewGetRoot(window_), false);
  Point mouse;
  mouse.h = SInt16(p.x);
  mouse.v = SInt16(p.y);
  FilePathList files;
  const std::size_t count = pasteboard->GetItemCount();
  // Pasteboard items are numbered from 1, hence the inclusive bound.
  for (std::size_t item = 1; item <= count; ++item) ScanDropItem(pasteboard, item, mouse, files);
  if (files.GetCount() > 0) {
    SortFilePathList(files);
    for (CDW_FilePath* path : files.items) OnDropFile(*path, &mouse);
  }
  return noErr;
}

// A file URL makes the item a file; other flavours are offered until one is taken.
void CDW_Dialog::ScanDropItem(kolt::platform::Pasteboard* pasteboard, std::size_t itemId, Point mouse,
                              FilePathList& files) {
  // Order matters: with plain text listed before a file URL, the text is offered first, and taking
  // it ends the item without a file.
  for (const std::string& flavor : pasteboard->CopyItemFlavors(itemId)) {
    if (kolt::platform::UTTypeConformsTo(flavor, "public.file-url")) {
      std::vector<std::uint8_t> bytes;
      // An unreadable or empty file URL moves on to the next flavour and is not offered to
      // OnDropFlavor.
      if (!pasteboard->CopyItemFlavorData(itemId, flavor, bytes) || bytes.empty()) continue;
      CFURLRef url = CFURLCreateWithBytes(nullptr, bytes.data(), CFIndex(bytes.size()), kCFStringEncodingUTF8, nullptr);
      if (!url) continue;  // not a file URL
      AddToFilePathList(files, CDW_FilePath(url));
      CFRelease(url);
      // Stops after the first usable URL, so an item carrying several file URL flavours adds one
      // file.
      return;
    }
    if (OnDropFlavor(pasteboard, itemId, &flavor, mouse.h, mouse.v)) return;
  }
}
