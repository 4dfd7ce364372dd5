// Internal records behind the handles of the Qt windowing layer. Not for use outside windowing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

class QEventLoop;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QVBoxLayout;

struct OpaqueEventHandlerRef {
  OpaqueEventTargetRef* target = nullptr;  // null once the target is gone
  EventHandlerUPP proc = nullptr;
  std::vector<EventTypeSpec> types;
  void* userData = nullptr;
  bool Wants(UInt32 eventClass, UInt32 kind) const;
};

// Every event target: the application, a window, a view or a menu.
struct OpaqueEventTargetRef {
  enum Kind { kApplication, kWindow, kControl, kMenu } kind = kApplication;
  WindowRef window = nullptr;
  ControlRef control = nullptr;
  MenuRef menu = nullptr;
  std::vector<OpaqueEventHandlerRef*> handlers;  // oldest first
  std::uint64_t serial = 0;                       // distinguishes reused addresses
};

// Registers a target (thread-safe lookups for posted events) and tears one down, freeing its
// handler records.
void RegisterTarget(OpaqueEventTargetRef* target);
void UnregisterTarget(OpaqueEventTargetRef* target);
// The serial of a live target, 0 when it is gone (thread-safe).
std::uint64_t LiveTargetSerial(EventTargetRef target);

// Liveness of windows and views (main thread).
void RegisterLive(const void* object);
void UnregisterLive(const void* object);
bool IsLive(const void* object);

struct OpaqueControlRef {
  UInt32 kind = kControlKindUserPane;
  ControlID id;
  UInt32 command = 0;
  void* refCon = nullptr;
  UInt32 features = 0;
  SInt32 value = 0, minimum = 0, maximum = 0;
  std::string title;  // UTF-8; the text of text views
  QPointer<QWidget> widget;
  ControlRef parent = nullptr;
  std::vector<ControlRef> children;  // owned
  WindowRef window = nullptr;
  OpaqueEventTargetRef target;
  bool updating = false;  // set while the layer itself changes the widget
};

class KoltWindowWidget;

struct OpaqueWindowPtr {
  WindowClass windowClass = kDocumentWindowClass;
  UInt32 attributes = 0;
  QPointer<KoltWindowWidget> widget;
  ControlRef root = nullptr;  // the content view, owned
  QPointer<QMenuBar> menuBar;
  OpaqueEventTargetRef target;
  void* refCon = nullptr;
  WindowRef sheetParent = nullptr;
  EventTargetRef commandTarget = nullptr;  // where unhandled button commands go (sheets)
  QEventLoop* modalLoop = nullptr;
  bool answerTaken = false;  // a canned test answer was handed to this window
  ControlRef defaultButton = nullptr;
  ControlRef cancelButton = nullptr;
  Rect lastBounds;
  std::string title;
};

// Control helpers shared by the layer.
ControlRef NewControlRecord(WindowRef window, UInt32 kind, const QRect& frame, const std::string& title,
                            SInt32 value, SInt32 minimum, SInt32 maximum, ControlRef parent);
// The widget that children of the view are placed in.
QWidget* ContainerWidget(ControlRef view);
void AddChildView(ControlRef parent, ControlRef child, const QRect* frame);
void SetWindowOfTree(ControlRef view, WindowRef window);
void FreeControlTree(ControlRef control);
ControlRef FindViewByID(ControlRef start, const ControlID& id);
// Sends the control-hit event as a click does, then the command when the hit is not handled.
void SendControlHit(ControlRef control, UInt32 modifiers);
// Return, Enter and Escape that no handler took: the default or cancel button, or the close box.
bool StandardKey(WindowRef window, const QKeyEvent* key);
void SyncValueFromWidget(ControlRef control);
void SetWidgetTitle(ControlRef control);

// Windows.
WindowRef WindowOfWidget(QWidget* widget);
void RebuildMenuBars();
void FillMenuBar(QMenuBar* bar);
// Hands the oldest canned answer to the window once its loop or sheet is up.
void TakeModalAnswer(WindowRef window);
std::vector<WindowRef> LiveWindows();
void PushModalWindow(WindowRef window);
void PopModalWindow(WindowRef window);
// The window whose content widget takes keyboard events, for the focus target.
WindowRef FrontDocumentWindow();
// The top-level window that has the keyboard before a modal window other than modal opens: Qt's
// active window, or, while none is or it is hidden (the one that had it has just gone and the
// window handed the keyboard back has not been told yet), the window last handed it.
QWidget* KeyboardWindowBefore(QWidget* modal);
// Gives the keyboard back to window once a modal window has gone, when it is still shown; raised
// above the others when asked.
void HandKeyboardBack(QWidget* window, bool raise);
// Drops queued posted events.
void DropPostedEvents();

// Event helpers.
OSStatus SendEventOnly(EventRef event, EventTargetRef target);  // no travel to parents
UInt32 ModifiersFromQt(Qt::KeyboardModifiers modifiers);
QString QStringFromCF(CFStringRef string);
CFStringRef CFStringFromQ(const QString& text);
// Draws a view: a cairo surface of the widget's size, the draw event(s), then the image.
void PaintViewWithCairo(QWidget* widget, ControlRef view, WindowRef window, bool isWindowContent);
