// Menus of the windowing layer on QMenu. Items are numbered from 1; item 0 stands for the menu as a
// whole. Choosing an item sends a process-command event (kEventClassCommand, kEventCommandProcess)
// with the item's command ID to the user focus target. Main thread only.
#pragma once

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

enum : UInt32 {
  kMenuItemAttrDisabled = 1u << 0,
  kMenuItemAttrSeparator = 1u << 6,
  kMenuItemAttrCustomDraw = 1u << 14,
};
enum : UInt32 { kMenuIconRefType = 5 };

OSStatus CreateNewMenu(MenuID menuID, UInt32 attributes, MenuRef* outMenu);
MenuRef NewMenu(MenuID menuID, const unsigned char* pascalTitle);
// Frees a menu made by CreateNewMenu, NewMenu or CreateMenuFromNib that is not in the menu bar.
void DisposeMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);
OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title);
OSStatus CopyMenuTitleAsCFString(MenuRef menu, CFStringRef* outTitle);

UInt16 CountMenuItems(MenuRef menu);
// The instance-th item (from 1) with the command; null menu: searches the menu bar.
OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand command, UInt32 instance, MenuRef* outMenu,
                                     MenuItemIndex* outIndex);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* outCommand);
OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command);
OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text, UInt32 attributes, MenuCommand command,
                                        MenuItemIndex* outNewItem);
// Inserts after item afterItem (0: at the top).
OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem, UInt32 attributes,
                                        MenuCommand command);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex item, CFStringRef text);
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* outText);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked);
bool IsMenuItemChecked(MenuRef menu, MenuItemIndex item);
// Item 0 enables or disables the whole menu.
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
// By command; a null menu acts on the whole menu bar.
void EnableMenuCommand(MenuRef menu, MenuCommand command);
void DisableMenuCommand(MenuRef menu, MenuCommand command);
bool IsMenuCommandEnabled(MenuRef menu, MenuCommand command);
OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, UInt32 setTheseAttributes,
                                  UInt32 clearTheseAttributes);
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, UInt32* outAttributes);
// Key equivalent: a character shown with Ctrl (the command key here); modifiers add Shift/Alt.
OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, bool virtualKey, UInt16 key);
OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8 modifiers);
enum : UInt8 { kMenuShiftModifier = 1, kMenuOptionModifier = 2, kMenuControlModifier = 4, kMenuNoCommandModifier = 8 };
// Icon from an image file (PNG); false-like status when it cannot be read.
OSStatus SetMenuItemIconFromFile(MenuRef menu, MenuItemIndex item, const char* imagePath);
// Icon from premultiplied 32-bit ARGB pixels (cairo's ARGB32 layout), copied.
OSStatus SetMenuItemIconPixels(MenuRef menu, MenuItemIndex item, int width, int height, int stride,
                               const unsigned char* pixels);
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef* outSubmenu);
OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef submenu);
// Shows the menu at a global point and waits for a choice; outCommand = the chosen item's command
// (0 when it has none); userCanceledErr when dismissed.
OSStatus PopUpMenuSelectCommand(MenuRef menu, SInt16 top, SInt16 left, MenuCommand* outCommand);

// The menu bar's menus by ID (searching submenus too); null when absent.
MenuRef GetMenuHandle(MenuID menuID);
// The menu bar's top-level menus, in order.
UInt16 CountMenuBarMenus();
MenuRef GetMenuBarMenu(UInt16 index);  // 0-based
// Empties the menu bar and frees its menus.
void ClearMenuBar();
