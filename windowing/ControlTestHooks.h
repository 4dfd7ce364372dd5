// Test affordances for the calls of ControlDefinitions.h: canned choices for bevel-button menus and
// for the colour picker, and a look at what a button shows. Main thread only; nothing in the
// program calls them.
#pragma once

#include <cstdint>

#include "windowing/ControlDefinitions.h"

// The next bevel-button menu takes this choice instead of showing itself: the item carrying the
// command in the button's menu or its submenus; 0 dismisses the menu.
void TestQueueMenuChoice(UInt32 command);
// The next colour picker answers at once: confirmed with the colour, or cancelled.
void TestQueueColorPickerAnswer(bool confirmed, const RGBColor& colour);
// Canned answers still waiting (menus and pickers); cleared by TestClearControlAnswers.
int TestPendingControlAnswers();
void TestClearControlAnswers();
// The pixel (0xAARRGGBB, premultiplied) at x, y of the image a button shows; 0 when it shows none.
std::uint32_t TestButtonContentPixel(ControlRef button, int x, int y);
// The window point at the centre of the view, and of the little arrows' up or down half.
Point TestViewCentre(ControlRef view);
Point TestArrowPoint(ControlRef arrows, bool up);
// Puts the pointer over the window point (what GetGlobalMouse then answers); false for a window
// that is gone.
bool TestMoveGlobalMouse(WindowRef window, Point where);
// The window point at the centre of the tab (from 0) of a tab control; (-1, -1) when none.
Point TestTabPoint(ControlRef tabs, int index);
