// Things dragged onto a window from outside the program: the link between a window's content
// widget and the drag handlers installed on the window. Internal to windowing; main thread only.
#pragma once

#include "windowing/Drag.h"

// Makes the window's content widget take drops (or stop taking them) as tracking is switched.
void UpdateWindowDropTarget(WindowRef window, bool tracking);
// True while tracking is on and a receive handler is installed: a drag entering may be dropped.
bool WindowTakesDrops(WindowRef window);
// Tells every tracking handler of the window.
void SendDragTracking(WindowRef window, DragTrackingMessage message, DragRef drag);
// Hands the drop to the receive handlers in turn until one answers noErr; dragNotAcceptedErr when
// none does.
OSStatus SendDragReceive(WindowRef window, DragRef drag);

// The program's own drags while TrackDrag carries them as Qt drags.
class QMimeData;
// The drag whose Qt data this is while TrackDrag runs it; null for any other data (things dragged
// in from outside the program).
DragRef InProcessDragFor(const QMimeData* mime);
// A new drag (the caller disposes it) for a Qt drag event's data: the program's own drag's
// pasteboard and attributes when it is one, else the outside data with no attributes.
DragRef NewDragForQtData(const QMimeData* mime);
void SetDragAttributesOf(DragRef drag, DragAttributes attributes);
bool GetDragImageOf(DragRef drag, const unsigned char*& rgba, int& width, int& height, Point& offset);
bool IsDragValid(DragRef drag);
