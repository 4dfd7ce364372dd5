// Drags: a drag holds items, each with typed flavour data, the keyboard modifiers and the mouse of
// the drag, and a pasteboard. The data browser makes one when the user drags rows and hands it to
// its drag callbacks; the windowing layer makes one for things dragged onto a window from outside
// (files, text) and hands it to the window's tracking and receive handlers. Main thread only.
#pragma once

#include "windowing/CarbonTypes.h"

namespace kolt::platform {
class Pasteboard;
}

struct OpaqueDragRef;
using DragRef = OpaqueDragRef*;
using DragReference = DragRef;
using DragItemRef = UInt32;
using ItemReference = DragItemRef;
using FlavorType = OSType;
using FlavorFlags = UInt32;
using Size = long;

inline constexpr OSStatus badDragRefErr = -1850;
inline constexpr OSStatus badDragItemErr = -1851;
inline constexpr OSStatus badDragFlavorErr = -1852;
inline constexpr OSStatus cantGetFlavorErr = -1854;
inline constexpr OSStatus duplicateHandlerErr = -1855;
inline constexpr OSStatus handlerNotFoundErr = -1856;
inline constexpr OSStatus dragNotAcceptedErr = -1857;

// What a tracking handler is told while a drag passes over its window: the drag reaches the
// window's handlers, enters the window, moves in it, leaves it, leaves the handlers (also before a
// drop reaches the receive handlers).
using DragTrackingMessage = SInt16;
enum : DragTrackingMessage {
  kDragTrackingEnterHandler = 1,
  kDragTrackingEnterWindow = 2,
  kDragTrackingInWindow = 3,
  kDragTrackingLeaveWindow = 4,
  kDragTrackingLeaveHandler = 5,
};
using DragTrackingHandlerUPP = OSErr (*)(DragTrackingMessage message, WindowRef window, void* refCon, DragRef drag);
// noErr accepts the drop; any other answer refuses it.
using DragReceiveHandlerUPP = OSErr (*)(WindowRef window, void* refCon, DragRef drag);

// A new empty drag; the caller disposes it.
OSStatus NewDrag(DragRef* outDrag);
OSStatus DisposeDrag(DragRef drag);
// Adds the flavour to the item (a new item when the reference is not in the drag yet); the bytes
// are copied. A flavour already on the item is replaced.
OSStatus AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                           FlavorFlags flags);
OSStatus CountDragItems(DragRef drag, UInt16* outCount);
// index counts from 1.
OSStatus GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* outItem);
OSStatus GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* outSize);
// Copies at most *ioSize bytes from the offset; *ioSize becomes the count copied.
OSStatus GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* ioSize, UInt32 offset);
// The modifiers held during the drag, at its start and at the drop (any may be null).
OSStatus GetDragModifiers(DragRef drag, SInt16* outModifiers, SInt16* outMouseDownModifiers,
                          SInt16* outMouseUpModifiers);
OSStatus SetDragModifiers(DragRef drag, UInt32 modifiers);
// The drag's own pasteboard, owned by the drag and valid until it is disposed. Drags from outside
// the program carry their data here: one item per URL ("public.file-url" for file URLs,
// "public.url" for others, the URL's encoded bytes), other data as flavours named by type.
OSStatus GetDragPasteboard(DragRef drag, kolt::platform::Pasteboard** outPasteboard);
// The mouse of the drag in global coordinates (either may be null; both get the same point).
OSStatus GetDragMouse(DragRef drag, Point* outMouse, Point* outGlobalPinnedMouse);
OSStatus SetDragMouse(DragRef drag, Point globalMouse);

// Handlers of drags over a window, called in installation order. The same routine with the same
// reference constant may be installed once per window (duplicateHandlerErr). Removing with a null
// reference constant removes the routine's oldest installation. A window's handlers go with it.
OSStatus InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon);
OSStatus RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon = nullptr);
OSStatus InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon);
OSStatus RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon = nullptr);
// Switches drag tracking for the window on or off (kept per window; the data browser drags whether
// it is on or not). While it is on, things dragged onto the window from outside reach its handlers.
OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled);
bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window);

// Where a drag comes from: kDragInsideSenderApplication is set on the drags the program makes
// (also when one of them reaches a window or a data browser), never on things dragged in from
// outside, whatever data they carry.
using DragAttributes = UInt32;
enum : DragAttributes {
  kDragHasLeftSenderWindow = 1u << 0,
  kDragInsideSenderApplication = 1u << 1,
  kDragInsideSenderWindow = 1u << 2,
};
OSStatus GetDragAttributes(DragRef drag, DragAttributes* outAttributes);

// The picture that follows the pointer while TrackDrag runs: rows of straight-alpha red, green,
// blue, alpha bytes (width x 4 each), copied; offset is the picture's corner from the pointer.
OSStatus SetDragImagePixels(DragRef drag, const unsigned char* rgba, int width, int height, Point offset);
// Drags the data of the drag's pasteboard, with its picture, across the program's windows until
// the button is released: a window whose drag handlers take drops, or a data browser with drag
// callbacks, under the pointer receives it as a drag of this program. noErr when a target took
// the drop, dragNotAcceptedErr otherwise. source is the view the drag starts from (may be null).
OSStatus TrackDrag(DragRef drag, ControlRef source);
