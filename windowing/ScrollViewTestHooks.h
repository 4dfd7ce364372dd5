// Test affordances for scroll views: the wheel and where the scroll bars are. Main thread only;
// nothing in the program calls them.
#pragma once

#include "windowing/CarbonTypes.h"

// Turns the mouse wheel at a point of the window's content by the number of notches (positive
// scrolls towards the top or left, as a wheel turned away from the user); horizontal with
// the Shift modifier as a user would. False when the window is gone.
// modifiers are Carbon's (Option 0x0800 ...).
bool TestSendMouseWheel(WindowRef window, int x, int y, int notches, bool horizontal = false,
                        UInt32 modifiers = 0);
// The scroll bar of a scroll view in window content coordinates; an empty Rect when the bar is
// hidden or the view is no scroll view.
Rect TestScrollBarBounds(HIViewRef scrollView, bool vertical);
