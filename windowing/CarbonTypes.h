// Basic types of the windowing layer: status codes, four-character codes, QuickDraw rectangles and
// points, and the handles of windows, views, menus and events. Every call of this layer runs on the
// main (interface) thread unless its header says otherwise.
#pragma once

#include <cstdint>

#include "platform/Files.h"  // OSErr, OSStatus, OSType and the shared status codes

using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using SInt16 = std::int16_t;
using SInt32 = std::int32_t;
using EventParamName = OSType;
using EventParamType = OSType;
using MenuCommand = UInt32;
using MenuID = SInt16;
using MenuItemIndex = UInt16;
using ThemeCursor = UInt32;
using EventTime = double;            // seconds
using EventTimeout = double;         // seconds
using EventTimerInterval = double;   // seconds
using Duration = SInt32;             // milliseconds when positive
using ByteCount = unsigned long;

// Four-character code from a literal such as "ok  " (exactly four characters).
constexpr OSType FourCC(const char (&s)[5]) {
  return (OSType(std::uint8_t(s[0])) << 24) | (OSType(std::uint8_t(s[1])) << 16) |
         (OSType(std::uint8_t(s[2])) << 8) | OSType(std::uint8_t(s[3]));
}

inline constexpr OSStatus userCanceledErr = -128;
inline constexpr OSStatus errUnknownControl = -30584;
inline constexpr OSStatus errControlIsNotEmbedder = -30590;
inline constexpr OSStatus errUnknownWindowClass = -5605;
inline constexpr OSStatus errInvalidWindowRef = -5600;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventInternalErr = -9868;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
inline constexpr OSStatus eventLoopTimedOutErr = -9875;
inline constexpr OSStatus eventLoopQuitErr = -9876;
inline constexpr OSStatus errEventNotRegistered = -9860;
inline constexpr OSStatus menuItemNotFoundErr = -5622;
inline constexpr OSStatus kIBCarbonRuntimeCantFindNibFile = -10960;
inline constexpr OSStatus kIBCarbonRuntimeObjectNotOfRequestedType = -10961;
inline constexpr OSStatus kIBCarbonRuntimeCantFindObject = -10962;
inline constexpr OSStatus kMPTimeoutErr = -29296;
inline constexpr OSStatus kMPDeletedErr = -29295;
inline constexpr OSStatus kMPInsufficientResourcesErr = -29298;
inline constexpr OSStatus kMPInvalidIDErr = -29299;

// QuickDraw rectangle and point: 16-bit, top/left/bottom/right and v/h.
struct Rect {
  SInt16 top = 0, left = 0, bottom = 0, right = 0;
};
struct Point {
  SInt16 v = 0, h = 0;
};
// Floating-point geometry of views.
struct CGPoint {
  double x = 0, y = 0;
};
struct CGSize {
  double width = 0, height = 0;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
using HIPoint = CGPoint;
using HISize = CGSize;
using HIRect = CGRect;

// A control is found by {signature, id}: the four-character code and the owning dialog's number.
struct ControlID {
  OSType signature = 0;
  SInt32 id = 0;
};
using HIViewID = ControlID;

// Opaque handles. A window owns its views; menus belong to the menu bar or to whoever made them.
struct OpaqueWindowPtr;
struct OpaqueControlRef;
struct OpaqueMenuRef;
struct OpaqueEventRef;
struct OpaqueEventHandlerRef;
struct OpaqueEventHandlerCallRef;
struct OpaqueEventTargetRef;
struct OpaqueEventLoopRef;
struct OpaqueEventLoopTimerRef;
struct OpaqueEventQueueRef;
struct OpaqueIBNibRef;
using WindowRef = OpaqueWindowPtr*;
using ControlRef = OpaqueControlRef*;
using HIViewRef = OpaqueControlRef*;
using MenuRef = OpaqueMenuRef*;
using EventRef = OpaqueEventRef*;
using EventHandlerRef = OpaqueEventHandlerRef*;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventTargetRef = OpaqueEventTargetRef*;
using EventLoopRef = OpaqueEventLoopRef*;
using EventLoopTimerRef = OpaqueEventLoopTimerRef*;
using EventQueueRef = OpaqueEventQueueRef*;
using IBNibRef = OpaqueIBNibRef*;

// Drawing happens through cairo: the "graphics context" of a draw event is a cairo context on the
// window's or view's image surface, valid only during the handler.
typedef struct _cairo cairo_t;
using CGContextRef = cairo_t*;

// Keyboard modifier flags of events. On this platform the Ctrl key is the command key (cmdKey) and
// the Meta (Super) key plays the control key, so a Ctrl-click stays a left click.
enum : UInt32 {
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};
