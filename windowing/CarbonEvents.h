// Events, handlers and event loops of the windowing layer, on Qt.
//
// An event is a reference-counted record with a class, a kind and typed parameters. Handlers are
// installed on targets (the application, a window, a view); an event sent to a target visits that
// target's handlers newest first, and when all of them answer eventNotHandledErr it travels on to
// the parent target (view -> enclosing view -> window -> application). Everything here runs on the
// main thread, except the calls marked thread-safe: CreateEvent, SetEventParameter, RetainEvent,
// ReleaseEvent and PostEventToQueue, through which worker threads talk to the interface.
#pragma once

#include <cstddef>

#include "windowing/CarbonTypes.h"

// Event classes.
enum : UInt32 {
  kEventClassMouse = FourCC("mous"),
  kEventClassKeyboard = FourCC("keyb"),
  kEventClassTextInput = FourCC("text"),
  kEventClassApplication = FourCC("appl"),
  kEventClassMenu = FourCC("menu"),
  kEventClassWindow = FourCC("wind"),
  kEventClassControl = FourCC("cntl"),
  kEventClassCommand = FourCC("cmds"),
  kEventClassFont = FourCC("font"),
  kEventClassHIObject = FourCC("hiob"),
};

// Event kinds the layer sends.
enum : UInt32 {
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventMouseMoved = 5,
  kEventMouseDragged = 6,
  kEventMouseWheelMoved = 10,  // to views with a tracking area; unhandled, the scroll view scrolls
  kEventRawKeyDown = 1,
  kEventRawKeyRepeat = 2,
  kEventRawKeyUp = 3,
  kEventRawKeyModifiersChanged = 4,
  kEventHotKeyPressed = 5,
  kEventTextInputUpdateActiveInputArea = 1,
  kEventTextInputUnicodeForKeyEvent = 2,
  kEventCommandProcess = 1,
  kEventWindowDrawContent = 2,
  kEventWindowActivated = 5,
  kEventWindowBoundsChanging = 26,
  kEventWindowBoundsChanged = 27,
  kEventWindowClose = 72,
  kEventWindowClosed = 73,
  kEventWindowInit = 1004,
  kEventControlHit = 1,
  kEventControlHitTest = 3,
  kEventControlDraw = 4,
  kEventControlBoundsChanged = 154,
  kEventControlInitialize = 1000,
  kEventHIObjectConstruct = 1,
  kEventHIObjectDestruct = 3,
  kEventFontPanelClosed = 1,
  kEventFontSelection = 2,
};

// Parameter names and types.
enum : UInt32 {
  kEventParamDirectObject = FourCC("----"),
  kEventParamControlRef = FourCC("ctrl"),  // the direct object of control events
  kEventParamWindowRef = FourCC("wind"),
  kEventParamMouseLocation = FourCC("mloc"),        // HIPoint, global coordinates
  kEventParamWindowMouseLocation = FourCC("wmou"),  // HIPoint, window content coordinates
  kEventParamMouseButton = FourCC("mbtn"),          // UInt16: 1 left, 2 right, 3 middle
  kEventParamClickCount = FourCC("ccnt"),           // UInt32
  kEventParamKeyModifiers = FourCC("kmod"),         // UInt32 modifier flags
  kEventParamMouseWheelDelta = FourCC("mwdl"),      // SInt32 notches, above 0 away from the user
  kEventParamMouseWheelAxis = FourCC("mwax"),       // UInt16: 0 vertical, 1 horizontal
  kEventParamKeyCode = FourCC("kcod"),              // UInt32 virtual key code
  kEventParamKeyMacCharCodes = FourCC("kchr"),      // char
  kEventParamKeyUnicodes = FourCC("kuni"),          // UTF-16 code units
  kEventParamTextInputSendKeyboardEvent = FourCC("tske"),  // EventRef of the raw key event
  kEventParamCGContextRef = FourCC("cntx"),         // CGContextRef (cairo context)
  kEventParamPreviousBounds = FourCC("prbd"),       // Rect, global
  kEventParamCurrentBounds = FourCC("crct"),        // Rect, global
  kEventParamOriginalBounds = FourCC("obnd"),       // Rect, global
  kEventParamAttributes = FourCC("attr"),
  kEventParamHotKeyID = FourCC("hkid"),
  kEventParamPostTarget = FourCC("ptrg"),           // EventTargetRef a posted event goes to
  kEventParamControlFeatures = FourCC("cftr"),
  kEventParamHIObjectInstance = FourCC("hioi"),

  typeHICommand = FourCC("hcmd"),
  typeControlRef = FourCC("ctrl"),
  typeWindowRef = FourCC("wind"),
  typeHIPoint = FourCC("hipt"),
  typeQDPoint = FourCC("QDpt"),
  typeQDRectangle = FourCC("qdrt"),
  typeMouseButton = FourCC("mbtn"),
  typeUInt32 = FourCC("magn"),
  typeSInt32 = FourCC("long"),
  typeChar = FourCC("TEXT"),
  typeUnicodeText = FourCC("utxt"),
  typeEventRef = FourCC("evrf"),
  typeCGContextRef = FourCC("cntx"),
  typeEventTargetRef = FourCC("etrg"),
  typeEventHotKeyID = FourCC("hkid"),
  typeVoidPtr = FourCC("void"),
  typeWildCard = FourCC("****"),
};

// A command, from a menu item or a control.
enum : UInt32 {
  kHICommandFromMenu = 1,
  kHICommandFromControl = 2,
  kHICommandFromWindow = 4,
};
struct HICommand {
  UInt32 attributes = 0;
  UInt32 commandID = 0;
  MenuRef menuRef = nullptr;      // set when from a menu
  MenuItemIndex menuItemIndex = 0;  // 1-based item number
  ControlRef control = nullptr;   // set when from a control
};
enum : UInt32 {
  kHICommandOK = FourCC("ok  "),
  kHICommandCancel = FourCC("not!"),
  kHICommandQuit = FourCC("quit"),
  kHICommandPreferences = FourCC("pref"),
  kHICommandAbout = FourCC("abou"),
  kHICommandShowHideFontPanel = FourCC("shfp"),
  kHICommandOther = FourCC("othr"),
};

struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
};
struct EventHotKeyID {
  OSType signature = 0;
  UInt32 id = 0;
};

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef next, EventRef event, void* userData);
using EventHandlerUPP = EventHandlerProcPtr;
inline EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc) { return proc; }

// Events. CreateEvent hands out one reference; Retain/Release are thread-safe.
OSStatus CreateEvent(void* allocator, UInt32 eventClass, UInt32 kind, EventTime when, UInt32 attributes,
                     EventRef* outEvent);
EventRef RetainEvent(EventRef event);
void ReleaseEvent(EventRef event);
UInt32 GetEventClass(EventRef event);
UInt32 GetEventKind(EventRef event);
EventTime GetEventTime(EventRef event);
EventTime GetCurrentEventTime();
// Copies size bytes of data in (replacing a parameter of that name).
OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void* data);
// eventParameterNotFoundErr when absent; paramErr when the type differs (typeWildCard takes any)
// or the stored value is larger than bufferSize.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* outActualType, ByteCount bufferSize, ByteCount* outActualSize,
                           void* outData);

// Targets and handlers.
EventTargetRef GetApplicationEventTarget();
EventTargetRef GetWindowEventTarget(WindowRef window);
EventTargetRef GetControlEventTarget(ControlRef control);
EventTargetRef GetMenuEventTarget(MenuRef menu);
// The target keyboard and menu commands go to: the running modal window, else the active window,
// else the front document window, else the application.
EventTargetRef GetUserFocusEventTarget();
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, UInt32 numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef);
inline OSStatus InstallWindowEventHandler(WindowRef w, EventHandlerUPP h, UInt32 n, const EventTypeSpec* l,
                                          void* u, EventHandlerRef* o) {
  return InstallEventHandler(GetWindowEventTarget(w), h, n, l, u, o);
}
inline OSStatus InstallControlEventHandler(ControlRef c, EventHandlerUPP h, UInt32 n, const EventTypeSpec* l,
                                           void* u, EventHandlerRef* o) {
  return InstallEventHandler(GetControlEventTarget(c), h, n, l, u, o);
}
inline OSStatus InstallApplicationEventHandler(EventHandlerUPP h, UInt32 n, const EventTypeSpec* l, void* u,
                                               EventHandlerRef* o) {
  return InstallEventHandler(GetApplicationEventTarget(), h, n, l, u, o);
}
// Safe to call after the target has gone (it then only frees the record).
OSStatus RemoveEventHandler(EventHandlerRef handler);
// Calls the rest of the chain for the event (the handlers after the current one, then the parent
// targets); eventNotHandledErr when none handles it.
OSStatus CallNextEventHandler(EventHandlerCallRef next, EventRef event);
// Sends synchronously; the result of the handler that took it, or eventNotHandledErr.
OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

// Event loops.
EventLoopRef GetMainEventLoop();
EventLoopRef GetCurrentEventLoop();
EventQueueRef GetMainEventQueue();
enum EventPriority { kEventPriorityLow = 0, kEventPriorityStandard = 1, kEventPriorityHigh = 2 };
// Thread-safe. The event is delivered on the main thread, in posting order, to the target in its
// kEventParamPostTarget parameter (the application when absent). An event whose target window has
// been disposed before delivery is dropped. The queue keeps its own reference.
OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority);
// Runs the main loop until QuitApplicationEventLoop. Creates the Qt application when none exists.
void RunApplicationEventLoop();
void QuitApplicationEventLoop();
// Processes events for at most the time-out (0: only what is pending); eventLoopTimedOutErr when the
// time ran out, eventLoopQuitErr when QuitEventLoop(GetCurrentEventLoop()) ended it.
OSStatus RunCurrentEventLoop(EventTimeout timeout);
OSStatus QuitEventLoop(EventLoopRef loop);

// Modal loops: one per window, nesting (an alert inside a modal dialog inside the main window).
// While it runs the window is application-modal. Quitting an outer window's loop ends it once the
// inner loops have returned.
OSStatus RunAppModalLoopForWindow(WindowRef window);
OSStatus QuitAppModalLoopForWindow(WindowRef window);
// The window whose modal loop runs innermost, or null.
WindowRef GetFrontModalWindow();

// Timers on the main loop. A timer with interval 0 fires once. The handle stays valid until
// RemoveEventLoopTimer, which may be called from inside the timer's own callback.
using EventLoopTimerProcPtr = void (*)(EventLoopTimerRef timer, void* userData);
using EventLoopTimerUPP = EventLoopTimerProcPtr;
inline EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr proc) { return proc; }
inline constexpr EventTimerInterval kEventDurationSecond = 1.0;
inline constexpr EventTimerInterval kEventDurationMillisecond = 0.001;
inline constexpr EventTimerInterval kEventDurationForever = -1.0;
OSStatus InstallEventLoopTimer(EventLoopRef loop, EventTimerInterval fireDelay, EventTimerInterval interval,
                               EventLoopTimerUPP proc, void* userData, EventLoopTimerRef* outTimer);
OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer);
// kEventDurationForever stops the timer without removing it.
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval nextFire);

// Mouse tracking for drags: waits for the next mouse move, drag or release anywhere in the program
// and answers its global position and modifiers. A tracking loop calls it until it answers
// kMouseTrackingMouseReleased (also answered when the window under the drag is disposed).
enum MouseTrackingResult : UInt16 {
  kMouseTrackingMouseDown = 1,
  kMouseTrackingMouseUp = 2,
  kMouseTrackingMouseExited = 3,
  kMouseTrackingMouseEntered = 4,
  kMouseTrackingMouseDragged = 5,
  kMouseTrackingKeyModifiersChanged = 6,
  kMouseTrackingUserCancelled = 7,
  kMouseTrackingTimedOut = 8,
  kMouseTrackingMouseMoved = 9,
  kMouseTrackingMouseReleased = kMouseTrackingMouseUp,
  kMouseTrackingMousePressed = kMouseTrackingMouseDown,
};
OSStatus TrackMouseLocation(void* port, Point* outPoint, MouseTrackingResult* outResult);
// The same with floating-point global coordinates, modifiers and a time-out (kEventDurationForever
// waits without limit); kMouseTrackingTimedOut when it runs out.
OSStatus TrackMouseLocationWithOptions(void* port, UInt32 options, EventTimeout timeout, HIPoint* outPoint,
                                       UInt32* outModifiers, MouseTrackingResult* outResult);
// The current mouse position in global coordinates and the keyboard modifiers.
void HIGetMousePosition(HIPoint* outPoint);
void GetGlobalMouse(Point* outPoint);
UInt32 GetCurrentKeyModifiers();
