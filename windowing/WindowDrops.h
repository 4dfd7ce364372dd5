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
