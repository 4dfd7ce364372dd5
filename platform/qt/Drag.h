// Drags inside the program: a drag holds items, each with typed flavour data, and the keyboard
// modifiers of the drag. The data browser makes one when the user drags rows and hands it to its
// drag callbacks; the callbacks read it with these calls. Main thread only.
#pragma once

#include "platform/qt/CarbonTypes.h"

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
// Switches drag tracking for the window's views on or off (kept per window; the data browser
// drags whether it is on or not).
OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled);
bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window);
