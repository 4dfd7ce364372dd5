// Custom-drawn menu items: a menu may hand the content of its custom-drawn items
// (kMenuItemAttrCustomDraw) to a drawer that paints after the item's default drawing, and may
// widen its items to a fixed width. The drawer gets a cairo context over the item alone (y down,
// the item's top left at 0, 0), the item's number (from 1), the bounds of the item's text in that
// context and the item's height. Main thread only.
#pragma once

#include <cairo.h>

#include "windowing/CarbonTypes.h"

class QMenu;

using MenuItemDrawProc = void (*)(cairo_t* context, MenuItemIndex item, const Rect& textBounds,
                                  int contextHeight, void* data);

// Installs (or replaces) the menu's drawer; itemWidth above 0 makes every item that wide at
// least, 0 keeps the default widths. paramErr for a menu that is gone or a null procedure.
OSStatus SetMenuItemDrawer(MenuRef menu, int itemWidth, MenuItemDrawProc proc, void* data);
// Takes the drawer off again (nothing when none is installed).
void RemoveMenuItemDrawer(MenuRef menu);
bool HasMenuItemDrawer(MenuRef menu);

// The widget showing the menu, or null for a menu that is gone (the menu layer's own, for the
// drawing above and for tests).
QMenu* QtMenuOf(MenuRef menu);
