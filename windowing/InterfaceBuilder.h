// Interface files: windows, sheets, panes, menus and menu bars described in XML and created by
// name. An interface file "main" of a language folder is the folder "<lang>.lproj/main.nib/",
// holding one file "<NAME>.xml" per window, menu or menu bar (resources/English.lproj/main.nib/
// README.md describes the format). Main thread only.
#pragma once

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

// Opens "<bundle folder>/<name>.nib"; kIBCarbonRuntimeCantFindNibFile when it is not a folder.
OSStatus CreateNibReferenceWithCFBundle(CFBundleRef bundle, CFStringRef nibName, IBNibRef* outNib);
// The same in the English folder of the program's resources.
OSStatus CreateNibReference(CFStringRef nibName, IBNibRef* outNib);
// The interface file in an explicit folder (the ".nib" folder itself).
OSStatus CreateNibReferenceWithPath(const char* nibFolderPath, IBNibRef* outNib);
void DisposeNibReference(IBNibRef nib);
// The nib folder's path (for messages and tests).
const char* GetNibPath(IBNibRef nib);

// Creates the named window, hidden, with its controls. kIBCarbonRuntimeCantFindObject when the
// file has no such window (or it is damaged), kIBCarbonRuntimeObjectNotOfRequestedType when the
// name is a menu.
OSStatus CreateWindowFromNib(IBNibRef nib, CFStringRef name, WindowRef* outWindow);
// Creates the named menu; the caller owns it (DisposeMenu) unless it goes into a menu bar.
OSStatus CreateMenuFromNib(IBNibRef nib, CFStringRef name, MenuRef* outMenu);
// Replaces the program's menu bar with the named one. The menu bar owns its menus; it shows in
// every document window.
OSStatus SetMenuBarFromNib(IBNibRef nib, CFStringRef name);
