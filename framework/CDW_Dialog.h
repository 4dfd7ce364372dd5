// The base of every window, sheet and embedded pane: creates its window (or pane view) from the
// interface file by name, turns window and view events into calls of its virtual handlers, runs
// modal loops and binds member controls by four-character control ID. Subclasses override the
// handlers they need; every handler of the base answers false (not handled) unless said otherwise.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/TDW_Rect.h"
#include "windowing/CarbonEvents.h"
#include "windowing/Drag.h"

class CDW_Control;
class CDW_FilePath;
class FilePathList;
struct TDW_NibRef;

// Result codes of modal dialogs and alerts.
inline constexpr std::int32_t kDialogResultOk = FourCC("ok  ");
inline constexpr std::int32_t kDialogResultCancel = FourCC("not!");
inline constexpr std::int32_t kDialogResultNo = FourCC("No!!");

// CreateWindow flags.
enum : std::uint32_t {
  kDialogFlagMovableModal = 0x1,
  kDialogFlagShow = 0x2,
  kDialogFlagCloseBox = 0x4,
  kDialogFlagResizable = 0x10,
  kDialogFlagSheet = 0x200000,
  kDialogFlagUtility = 0x400000,
  kDialogFlagFloating = 0x800000,
};

class CDW_Dialog {
 public:
  CDW_Dialog();
  CDW_Dialog(const CDW_Dialog&) = delete;
  CDW_Dialog& operator=(const CDW_Dialog&) = delete;
  // Destroys the window unless it is borrowed.
  virtual ~CDW_Dialog();

  virtual void ShowPane() {}
  // Creates the named window, runs its modal loop and answers the EndDialog code; -1 when the
  // window cannot be made, OnInitDialog fails, or the window was closed without EndDialog. The nib
  // holder is not consulted: windows come from the language interface file, then the English one.
  virtual std::int32_t DoModal(TDW_NibRef* nib, const char* name, WindowRef parent, std::int32_t dialogId);
  // Takes the view {paneCode, dialogId} out of the named nib window and places it in parentView
  // (frame from rect, or its own bounds), inside the owner dialog's window.
  virtual bool CreateEmbedded(TDW_NibRef* nib, const char* name, std::uint32_t paneCode, const TDW_Rect* rect,
                              CDW_Dialog* owner, HIViewRef parentView, std::int32_t dialogId);
  virtual bool CreateEmbeddedIn(TDW_NibRef* nib, const char* name, std::uint32_t paneCode, const TDW_Rect* rect,
                                CDW_Dialog* host, std::int32_t dialogId, bool addNow);
  virtual bool CreateChild(TDW_NibRef* nib, const char* name, std::uint32_t paneCode, std::int32_t dialogId);
  virtual bool AddSubview(CDW_Dialog* child, const TDW_Rect* rect);
  virtual bool RemoveFromSuperview();
  // True consumes the event before any dispatch.
  virtual bool PreTranslateEvent(EventRef* event);
  virtual bool BindControls() { return true; }
  virtual bool InitControls() { return true; }
  // Called once the window (or view) and the handler exist.
  virtual bool OnInitDialog() { return true; }
  virtual bool OnClosed() { return false; }
  // Hides, quits the modal loop when one runs, destroys; true.
  virtual bool OnClose();
  virtual bool OnDrawContent() { return false; }
  virtual bool OnDrawInContext(CGContextRef* context);
  // Fills the view with the window background; true. The context is a cairo context on the view's
  // image surface, in view coordinates.
  virtual bool OnDraw(CGContextRef* context);
  // Control hits (the control's four-character code) and process commands (the command ID).
  virtual bool OnCommand(std::uint32_t id, EventRef* event);
  virtual bool OnActivate(bool active);
  virtual bool OnReserved1() { return false; }
  virtual bool OnSize(int width, int height);
  virtual bool OnSizing(Rect* proposedBounds, int flags);
  virtual bool OnMove(int left, int top);
  virtual bool OnReserved2() { return false; }
  virtual bool OnReserved3() { return false; }
  virtual bool OnReserved4() { return false; }
  virtual bool OnReserved5() { return false; }
  virtual bool OnReserved6() { return false; }
  // Mouse handlers take global coordinates and modifier flags.
  virtual bool OnDoubleClick(int x, int y, std::uint32_t modifiers);
  virtual bool OnMouseDown(int x, int y, std::uint32_t modifiers);
  virtual bool OnMouseUp(int x, int y, std::uint32_t modifiers);
  virtual bool OnRightMouseDown(int x, int y, std::uint32_t modifiers);
  virtual bool OnRightMouseUp(int x, int y, std::uint32_t modifiers);
  virtual bool OnMouseMove(int x, int y, std::uint32_t modifiers);
  virtual bool OnReserved7() { return false; }
  // One call per file dropped on the window, in name order; the mouse in window content coordinates.
  virtual void OnDropFile(const CDW_FilePath& path, Point* mouse);
  // A drop on the window: hands dropped files to OnDropFile and other data to OnDropFlavor; noErr.
  virtual OSStatus OnDrop(DragRef drag);
  // A drag reaches the window / moves within it.
  virtual bool OnDragEnter(DragRef drag);
  virtual bool OnDragWithin(DragRef drag);
  virtual bool OnKeyDown(EventRef* event);
  virtual bool OnKeyRepeat(EventRef* event);
  virtual bool OnKeyUp(EventRef* event);
  virtual bool OpenDocument(const CDW_FilePath& path);
  // Dropped data other than files, one flavour of the item at a time (the pasteboard belongs to
  // the drag; x, y in window content coordinates); true takes the item and skips its other flavours.
  virtual bool OnDropFlavor(kolt::platform::Pasteboard* pasteboard, std::size_t itemId, const std::string* flavor,
                            int x, int y);
  virtual bool OnHotKey(EventHotKeyID* id);
  virtual bool OnModifiersChanged(std::uint32_t modifiers);
  virtual bool OnOtherEvent(std::uint32_t eventClass, std::uint32_t eventKind, EventRef* event);
  virtual bool OnFocusChange(ControlRef newControl, ControlRef previousControl);
  // The mouse in the window's content coordinates.
  virtual void GetMouseInWindow(Point* point);
  virtual WindowRef GetWindow() { return window_; }
  virtual void AttachWindow(WindowRef window, bool borrowed);
  virtual WindowRef* GetWindowPtr() { return &window_; }
  virtual bool OnReserved8() { return true; }
  // The event kinds the window handler asks for; returns the count (list has room for 64).
  virtual int GetEventTypes(EventTypeSpec* list);

  // Creates the named window hidden, installs the handler, answers OnInitDialog.
  bool CreateFromNib(TDW_NibRef* nib, const char* name, WindowRef parent, std::int32_t dialogId);
  bool CreateWindow(int x, int y, int width, int height, std::uint32_t flags, WindowRef parent);
  // Runs the modal loop for an existing window (a sheet on the parent when it is a sheet).
  std::int32_t RunModal();
  // Ends the dialog with the code: quits the modal loop, OnClose, Destroy.
  bool EndDialog(std::int32_t code);
  bool AttachToPane(TDW_NibRef* nib, std::int32_t paneNumber, WindowRef window, std::int32_t dialogId);
  // Removes the handler; unless a pane, disposes the window. A pane view that was never placed in a
  // window is disposed too.
  bool Destroy();

  bool BindControl(std::uint32_t code, CDW_Control& control);

  // Switches the window's drag tracking on and installs the drag handlers (once), or switches it off
  // and removes them. A pane acts on the window it lives in; false when there is no window yet.
  bool EnableDrop(bool enable);

  bool SetTitle(const char* text);
  bool SetTitleById(int stringId);
  bool Show(bool show);
  bool Hide() { return Show(false); }
  bool IsVisible();
  bool Activate(bool active);
  bool BringToFront();
  bool Zoom();
  bool IsZoomed();
  bool SetEnabled(bool enabled);
  bool CenterOnScreen();

  bool GetContentBounds(TDW_Rect& rect);
  bool GetContentRect(Rect* rect);
  bool GetStructureBounds(TDW_Rect& rect);
  bool GetStructureRect(Rect* rect);
  bool SetStructureBounds(const TDW_Rect& rect);
  bool GetPosition(int& x, int& y);
  bool Move(int x, int y);
  bool SetLeft(int x);
  bool GetSize(TDW_Rect& rect);
  bool GetSizeRect(Rect* rect);
  bool GetWidthHeight(int& width, int& height);
  int GetWidth();
  int GetHeight();
  bool SetWidth(int width);
  bool SetHeight(int height);
  bool SetSize(int width, int height);

  std::int32_t GetResultCode() const { return resultCode_; }
  std::int32_t GetDialogId() const { return dialogId_; }
  HIViewRef GetRootView() const { return rootView_; }
  WindowRef GetParentWindow() const { return parentWindow_; }
  bool IsInModalLoop() const { return inModalLoop_; }
  bool IsEmbedded() const { return embedded_; }

  static OSStatus WindowEventHandler(EventHandlerCallRef next, EventRef event, void* dialog);
  static OSStatus ControlEventHandler(EventHandlerCallRef next, EventRef event, void* dialog);
  static OSErr DragTrackingHandler(DragTrackingMessage message, WindowRef window, void* dialog, DragRef drag);
  static OSErr DragReceiveHandler(WindowRef window, void* dialog, DragRef drag);

 protected:
  // Dispatch helpers of WindowEventHandler, one per event class.
  OSStatus DispatchCommand(EventRef event);
  OSStatus DispatchControlHit(EventRef event);
  OSStatus DispatchKeyboard(EventRef event);
  OSStatus DispatchMouse(EventRef event);
  OSStatus DispatchWindow(EventRef event);
  bool InstallWindowHandler(EventTargetRef target);
  bool InstallViewHandler(bool withBoundsChanged);
  bool TakePaneFromNib(const char* name, std::uint32_t paneCode, std::int32_t dialogId);
  bool HasWindowOrNoRoot() const { return window_ || !rootView_; }
  void RemoveDropHandlers();
  void ScanDropItem(kolt::platform::Pasteboard* pasteboard, std::size_t itemId, Point mouse, FilePathList& files);

  std::uint32_t creationFlags_ = 0;
  WindowRef window_ = nullptr;
  bool borrowed_ = false;
  bool inModalLoop_ = false;
  bool embedded_ = false;
  bool ended_ = false;
  WindowRef parentWindow_ = nullptr;
  EventHandlerRef eventHandler_ = nullptr;
  EventHandlerUPP handlerRoutine_ = nullptr;
  std::int32_t resultCode_ = 0;
  HIViewRef rootView_ = nullptr;
  DragTrackingHandlerUPP dragTrackingHandler_ = nullptr;
  DragReceiveHandlerUPP dragReceiveHandler_ = nullptr;
  WindowRef dropWindow_ = nullptr;  // where the drag handlers are installed
  std::int32_t dialogId_ = 0;
  ControlRef lastHitControl_ = nullptr;
};

// Creates the named window with the language interface file first, then the English one; null
// when neither has it.
WindowRef CreateWindowFromMainNib(const char* name);
