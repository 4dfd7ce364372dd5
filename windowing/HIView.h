// Controls (views) of the windowing layer, on Qt widgets. A view belongs to its window (or, once
// taken out of its superview, to whoever holds it until it is added elsewhere or disposed). Main
// thread only.
#pragma once

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

// Control kinds, as the interface file names them.
enum ControlKind : UInt32 {
  kControlKindUserPane = FourCC("upan"),
  kControlKindPushButton = FourCC("push"),
  kControlKindBevelButton = FourCC("bevl"),
  kControlKindCheckBox = FourCC("cbox"),
  kControlKindRadioButton = FourCC("rdio"),
  kControlKindPopupButton = FourCC("popb"),
  kControlKindEditText = FourCC("etxt"),
  kControlKindStaticText = FourCC("stxt"),
  kControlKindSlider = FourCC("sldr"),
  kControlKindProgressBar = FourCC("prgb"),
  kControlKindTabs = FourCC("tabs"),
  kControlKindDataBrowser = FourCC("datb"),
  kControlKindScrollView = FourCC("scrl"),
  kControlKindGroupBox = FourCC("grpb"),
  kControlKindTextView = FourCC("txtv"),
  kControlKindRoot = FourCC("root"),
};

// Finding views.
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl);
OSStatus HIViewFindByID(HIViewRef start, HIViewID id, HIViewRef* outView);
// The window's content view, the root of its controls.
HIViewRef HIViewGetRoot(WindowRef window);
OSStatus GetRootControl(WindowRef window, ControlRef* outControl);
WindowRef GetControlOwner(ControlRef control);
HIViewRef HIViewGetSuperview(HIViewRef view);
UInt32 GetControlKind(ControlRef control);
OSStatus GetControlID(ControlRef control, ControlID* outID);
OSStatus SetControlID(ControlRef control, const ControlID* id);
OSStatus GetControlCommandID(ControlRef control, UInt32* outCommandID);
OSStatus SetControlCommandID(ControlRef control, UInt32 commandID);
void SetControlReference(ControlRef control, void* refCon);
void* GetControlReference(ControlRef control);

// Creation in code, inside a window's content view. The window owns the view.
OSStatus CreateControl(WindowRef window, UInt32 kind, const Rect* bounds, CFStringRef title, SInt32 value,
                       SInt32 minimum, SInt32 maximum, ControlRef* outControl);
inline OSStatus CreatePushButtonControl(WindowRef w, const Rect* r, CFStringRef t, ControlRef* o) {
  return CreateControl(w, kControlKindPushButton, r, t, 0, 0, 1, o);
}
inline OSStatus CreateUserPaneControl(WindowRef w, const Rect* r, UInt32, ControlRef* o) {
  return CreateControl(w, kControlKindUserPane, r, nullptr, 0, 0, 0, o);
}
inline OSStatus CreateStaticTextControl(WindowRef w, const Rect* r, CFStringRef t, const void*, ControlRef* o) {
  return CreateControl(w, kControlKindStaticText, r, t, 0, 0, 0, o);
}
// Disposes the view and every view inside it. A null control is ignored.
void DisposeControl(ControlRef control);
OSStatus EmbedControl(ControlRef control, ControlRef container);
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef child);
// Takes the view out of its parent; afterwards nobody owns it until it is added elsewhere.
OSStatus HIViewRemoveFromSuperview(HIViewRef view);
// Feature bits; views accept subviews in this layer whatever the bits say.
enum : UInt32 {
  kControlSupportsEmbedding = 0x2,
  kHIViewFeatureAllowsSubviews = 0x2,
  // The view's drawing covers every pixel of it with opaque colour.
  kHIViewFeatureIsOpaque = 0x1000000,
  kHIViewFeatureDoesNotDraw = 0x2000000,
};
OSStatus HIViewChangeFeatures(HIViewRef view, UInt32 featuresToSet, UInt32 featuresToClear);
OSStatus HIViewGetFeatures(HIViewRef view, UInt32* outFeatures);

// Values. Check boxes and radio buttons hold 0 or 1, pop-ups the 1-based item, tabs the 1-based tab.
SInt32 GetControl32BitValue(ControlRef control);
void SetControl32BitValue(ControlRef control, SInt32 value);
SInt32 GetControl32BitMinimum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, SInt32 value);
SInt32 GetControl32BitMaximum(ControlRef control);
void SetControl32BitMaximum(ControlRef control, SInt32 value);
// The title; for edit, static text and text views it is their text. Copy hands out a reference.
OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title);
OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle);
// Pop-up items: appended texts (the value counts them from 1).
OSStatus AppendPopupItem(ControlRef control, CFStringRef text);
UInt32 CountPopupItems(ControlRef control);

// State.
OSStatus EnableControl(ControlRef control);
OSStatus DisableControl(ControlRef control);
bool IsControlEnabled(ControlRef control);
bool HIViewIsEnabled(HIViewRef view, HIViewRef* outMethodOwner);
OSStatus HIViewSetEnabled(HIViewRef view, bool enabled);
void ShowControl(ControlRef control);
void HideControl(ControlRef control);
bool IsControlVisible(ControlRef control);
bool HIViewIsVisible(HIViewRef view);
OSStatus HIViewSetVisible(HIViewRef view, bool visible);
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, SInt16 part);
OSStatus HIViewSetNeedsDisplay(HIViewRef view, bool needsDisplay);
void Draw1Control(ControlRef control);

// Geometry. Bounds are in the window's content coordinates, frames in the parent view's.
Rect* GetControlBounds(ControlRef control, Rect* outBounds);
void SetControlBounds(ControlRef control, const Rect* bounds);
void MoveControl(ControlRef control, SInt16 h, SInt16 v);
void SizeControl(ControlRef control, SInt16 width, SInt16 height);
OSStatus HIViewGetFrame(HIViewRef view, HIRect* outFrame);
OSStatus HIViewSetFrame(HIViewRef view, const HIRect* frame);
OSStatus HIViewGetBounds(HIViewRef view, HIRect* outBounds);
// Converts a point from global coordinates into the view's (or back when toGlobal).
OSStatus HIViewConvertGlobalPoint(HIPoint* point, HIViewRef view, bool toGlobal);
