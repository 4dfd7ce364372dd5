// Windows of the windowing layer: top-level Qt widgets with a content view of controls, event
// handlers, a modal loop and an image surface that draw events paint into. Main thread only.
#pragma once

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

enum WindowClass : UInt32 {
  kAlertWindowClass = 1,
  kMovableAlertWindowClass = 2,
  kModalWindowClass = 3,
  kMovableModalWindowClass = 4,
  kFloatingWindowClass = 5,
  kDocumentWindowClass = 6,
  kUtilityWindowClass = 8,
  kSheetWindowClass = 11,
  kPlainWindowClass = 13,
};
enum : UInt32 {
  kWindowNoAttributes = 0,
  kWindowCloseBoxAttribute = 1u << 0,
  kWindowResizableAttribute = 1u << 4,
  kWindowStandardHandlerAttribute = 1u << 25,
};
enum WindowRegionCode : UInt16 {
  kWindowStructureRgn = 32,
  kWindowContentRgn = 33,
  kWindowGlobalPortRgn = 40,
};

// Creates a hidden window; the content rectangle is global. Dispose with DisposeWindow.
OSStatus CreateNewWindow(WindowClass windowClass, UInt32 attributes, const Rect* contentBounds,
                         WindowRef* outWindow);
// Disposes the window, its views and its handlers. Safe inside one of its own handlers: the Qt
// widgets go away once control returns to the event loop. A disposed window's handle must not be
// used again.
void DisposeWindow(WindowRef window);
// True while the handle names a window that exists.
bool IsValidWindowPtr(WindowRef window);
OSStatus GetWindowClass(WindowRef window, WindowClass* outClass);
OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
bool IsWindowVisible(WindowRef window);
void SelectWindow(WindowRef window);
void BringToFront(WindowRef window);
OSStatus ActivateWindow(WindowRef window, bool activate);
bool IsWindowActive(WindowRef window);
// Global bounds of the content (kWindowContentRgn, kWindowGlobalPortRgn) or of the frame.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* outBounds);
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds);
void MoveWindow(WindowRef window, SInt16 h, SInt16 v, bool front);
void SizeWindow(WindowRef window, SInt16 width, SInt16 height, bool update);
OSStatus RepositionWindow(WindowRef window, WindowRef parent, UInt32 method);  // centres on screen
enum : UInt32 { kWindowCenterOnMainScreen = 1 };
bool IsWindowInStandardState(WindowRef window, Point* idealSize, Rect* idealStandardState);
OSStatus ZoomWindowIdeal(WindowRef window, SInt16 partCode, Point* ioIdealSize);
// Asks for a draw event of the whole content.
OSStatus HIWindowInvalidateContent(WindowRef window);

// Modality: an app-modal window takes the input from every other window while it shows, a
// window-modal one (a sheet) from its parent only. Set it before the window is shown: a shown
// window changes its modality only by being hidden and shown again, and a window manager may take
// that quick unmap and map for a withdrawal and leave the window unmapped, still modal and
// nowhere to be seen.
enum : UInt32 {
  kWindowModalityNone = 0,
  kWindowModalitySystemModal = 1,
  kWindowModalityAppModal = 2,
  kWindowModalityWindowModal = 3
};
OSStatus SetWindowModality(WindowRef window, UInt32 modality, WindowRef unavailableWindow);

// Sheets: a sheet window shown attached to its parent, modal to that window only (app-modal when
// that was set before).
OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent);
OSStatus HideSheetWindow(WindowRef sheet);
// The smallest and largest content sizes the window may take (either may be null: unchanged).
OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum);
OSStatus GetSheetWindowParent(WindowRef sheet, WindowRef* outParent);

// Free word kept on the window for its owner (the dialog object).
void SetWRefCon(WindowRef window, void* data);
void* GetWRefCon(WindowRef window);
