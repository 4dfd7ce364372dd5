// Control kinds and control data beyond the basic views: edit fields with key filters and
// selections, static text, pop-up and bevel buttons with menus and image content, check boxes,
// radio buttons, group boxes, sliders, progress bars, scroll bars, little arrows, segmented views,
// tab data, font styles, help tags, tracking areas, the colour picker and cursor images.
// Main thread only. Views made here belong to their window like every other view.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CoreFoundation.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"

using ControlPartCode = SInt16;
using ResType = UInt32;
using Size = long;

// Control kinds made only in code.
enum : UInt32 {
  kControlKindLittleArrows = FourCC("larr"),
  kControlKindScrollBar = FourCC("sbar"),
  kControlKindSegmentedView = FourCC("sgmt"),
};

// Part codes carried by control-hit events (kEventParamControlPart).
enum : ControlPartCode {
  kControlNoPart = 0,
  kControlEntireControl = 0,
  kControlMenuPart = 2,
  kControlButtonPart = 10,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlIndicatorPart = 129,
};

// Further control events. kEventControlClick goes to bevel buttons with a menu and to views with a
// tracking area when the mouse is pressed on them; kEventControlValueFieldChanged to pop-up
// buttons, sliders and scroll bars whenever their value changes by the user's hand.
enum : UInt32 {
  kEventControlClick = 13,
  kEventControlTrackingAreaEntered = 23,
  kEventControlTrackingAreaExited = 24,
  kEventControlValueFieldChanged = 151,
};
enum : UInt32 {
  kEventParamControlPart = FourCC("cprt"),  // ControlPartCode
  typeControlPartCode = FourCC("cprt"),
};

// Control data tags.
enum : ResType {
  kControlEditTextTextTag = FourCC("text"),         // UTF-8 bytes (no terminator)
  kControlEditTextCFStringTag = FourCC("cfst"),     // CFStringRef (Get hands out a reference)
  kControlEditTextSelectionTag = FourCC("sele"),    // ControlEditTextSelectionRec
  kControlEditTextKeyFilterTag = FourCC("fltr"),    // ControlKeyFilterUPP
  kControlStaticTextTextTag = FourCC("text"),
  kControlStaticTextCFStringTag = FourCC("cfst"),
  kControlPopupButtonMenuHandleTag = FourCC("mhan"),    // MenuRef
  kControlBevelButtonOwnedMenuRefTag = FourCC("omrf"),  // MenuRef
  kControlBevelButtonLastMenuTag = FourCC("lmnu"),      // MenuID of the menu chosen from last
  kControlBevelButtonMenuValueTag = FourCC("mval"),     // SInt16 item chosen last
  kControlFontStyleTag = FourCC("font"),                // ControlFontStyleRec
  kControlTabInfoTag = FourCC("tabi"),                  // ControlTabInfoRecV1, part = tab (from 1)
  kControlTabContentRectTag = FourCC("rect"),           // Rect of the pane area, window coordinates
};

// A key filter sees every character typed into an edit field, before it is inserted. charCode is
// the UTF-16 code unit of the character (Return 13, Enter 3, Tab 9, Backspace 8, forward delete
// 127, arrows 28-31); keys with the command modifier do not reach the filter.
enum ControlKeyFilterResult : SInt16 { kControlKeyFilterBlockKey = 0, kControlKeyFilterPassKey = 1 };
using ControlKeyFilterProcPtr = ControlKeyFilterResult (*)(ControlRef control, SInt16* keyCode, UInt16* charCode,
                                                           UInt32* modifiers);
using ControlKeyFilterUPP = ControlKeyFilterProcPtr;
struct ControlEditTextSelectionRec {
  SInt16 selStart = 0, selEnd = 0;
};

struct RGBColor {
  UInt16 red = 0, green = 0, blue = 0;
};
enum : SInt16 {
  kControlUseFontMask = 0x1,
  kControlUseFaceMask = 0x2,
  kControlUseSizeMask = 0x4,
  kControlUseForeColorMask = 0x8,
  kControlUseBackColorMask = 0x10,
};
enum : SInt16 { kControlFontBigSystemFont = -1, kControlFontSmallSystemFont = -2 };
enum : SInt16 { normal = 0, bold = 1, italic = 2, underline = 4 };
struct ControlFontStyleRec {
  SInt16 flags = 0;
  SInt16 font = 0;
  SInt16 size = 0;
  SInt16 style = 0;
  SInt16 mode = 0;
  SInt16 just = 0;
  RGBColor foreColor;
  RGBColor backColor;
};
OSStatus SetControlFontStyle(ControlRef control, const ControlFontStyleRec* style);

struct ControlTabInfoRecV1 {
  SInt16 version = 1;
  SInt16 iconSuiteID = 0;
  CFStringRef name = nullptr;  // Get hands out a reference
};

// Control data. errDataNotSupported for a tag the control kind does not have; errDataSizeMismatch
// when the buffer does not fit the data.
inline constexpr OSStatus errDataNotSupported = -30583;
inline constexpr OSStatus errDataSizeMismatch = -30598;
OSStatus SetControlData(ControlRef control, ControlPartCode part, ResType tag, Size size, const void* data);
OSStatus GetControlData(ControlRef control, ControlPartCode part, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize);
OSStatus GetControlDataSize(ControlRef control, ControlPartCode part, ResType tag, Size* outSize);

// Images shown on bevel buttons, segments and cursors: premultiplied 32-bit ARGB pixels in
// cairo's ARGB32 layout. A picture belongs to whoever made it; views copy what they show.
struct ControlImageRec {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels, top row first
};
using PicHandle = ControlImageRec*;
PicHandle NewPictureFromPixels(int width, int height, int stride, const unsigned char* pixels);
void KillPicture(PicHandle picture);

enum : SInt16 {
  kControlContentTextOnly = 0,
  kControlContentPictHandle = 129,
  kControlContentIconRef = 132,
};
struct ControlButtonContentInfo {
  SInt16 contentType = kControlContentTextOnly;
  PicHandle picture = nullptr;  // the image for both picture and icon content
};
OSStatus SetBevelButtonContentInfo(ControlRef button, const ControlButtonContentInfo* content);
OSStatus GetBevelButtonContentInfo(ControlRef button, ControlButtonContentInfo* content);
// The item chosen last from the button's menu (from 1).
OSStatus GetBevelButtonMenuValue(ControlRef button, SInt16* outValue);

// Creation in code, inside the window's content view.
enum : UInt16 { kControlBevelButtonSmallBevel = 0, kControlBevelButtonNormalBevel = 1 };
enum : UInt16 {
  kControlBehaviorPushbutton = 0,
  kControlBehaviorToggles = 0x0100,
  kControlBehaviorSticky = 0x0200,
};
OSStatus CreateBevelButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, UInt16 thickness,
                                  UInt16 behavior, const ControlButtonContentInfo* content, SInt16 menuID,
                                  UInt16 menuBehavior, UInt16 menuPlacement, ControlRef* outControl);
OSStatus CreateCheckBoxControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt32 initialValue,
                               bool autoToggle, ControlRef* outControl);
OSStatus CreateRadioButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt32 initialValue,
                                  bool autoToggle, ControlRef* outControl);
OSStatus CreateGroupBoxControl(WindowRef window, const Rect* bounds, CFStringRef title, bool primary,
                               ControlRef* outControl);
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text, bool isPassword,
                                      const ControlFontStyleRec* style, ControlRef* outControl);
// menuID -12345: the pop-up gets an empty menu of its own.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt16 menuID,
                                  bool variableWidth, SInt16 titleWidth, SInt16 titleJustification,
                                  UInt32 titleStyle, ControlRef* outControl);
using ControlActionProcPtr = void (*)(ControlRef control, ControlPartCode part);
using ControlActionUPP = ControlActionProcPtr;
OSStatus CreateSliderControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                             UInt16 orientation, UInt16 numTickMarks, bool liveTracking, ControlActionUPP action,
                             ControlRef* outControl);
OSStatus CreateProgressBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                  bool indeterminate, ControlRef* outControl);
OSStatus CreateLittleArrowsControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum,
                                   SInt32 maximum, SInt32 increment, ControlRef* outControl);
// A scroll bar calls the action routine for every arrow, page or thumb step the user makes.
OSStatus CreateScrollBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                SInt32 viewSize, bool liveTracking, ControlActionUPP action,
                                ControlRef* outControl);
OSStatus SetControlViewSize(ControlRef control, SInt32 viewSize);
SInt32 GetControlViewSize(ControlRef control);
OSStatus CreateTabsControl(WindowRef window, const Rect* bounds, ControlRef* outControl);

// The view under a point of the window's content (the innermost one), and the part of it there.
ControlRef FindControlUnderMouse(Point where, WindowRef window, ControlPartCode* outPart);
// Tracks a press on a scroll bar or little arrows at the window point: the part is stepped once
// (the action routine runs for it) and the part code answered; kControlNoPart when none.
ControlPartCode HandleControlClick(ControlRef control, Point where, UInt32 modifiers, ControlActionUPP action);

// Segmented views: the value is the selected segment (from 1).
enum : UInt32 { kHISegmentBehaviorMomentary = 0, kHISegmentBehaviorRadio = 1, kHISegmentBehaviorToggles = 2 };
OSStatus HISegmentedViewCreate(const HIRect* bounds, HIViewRef* outView);
OSStatus HISegmentedViewSetSegmentCount(HIViewRef view, UInt32 count);
UInt32 HISegmentedViewGetSegmentCount(HIViewRef view);
OSStatus HISegmentedViewSetSegmentBehavior(HIViewRef view, UInt32 segment, UInt32 behavior);
UInt32 HISegmentedViewGetSegmentBehavior(HIViewRef view, UInt32 segment);
OSStatus HISegmentedViewSetSegmentContentWidth(HIViewRef view, UInt32 segment, bool autoCalculate, double width);
OSStatus HISegmentedViewSetSegmentLabel(HIViewRef view, UInt32 segment, CFStringRef label);
OSStatus HISegmentedViewSetSegmentImage(HIViewRef view, UInt32 segment, const ControlButtonContentInfo* image);

// Tab panes, subviews and focus.
OSStatus HIViewGetIndexedSubview(HIViewRef view, UInt32 index, HIViewRef* outSubview);  // index from 1
UInt32 HIViewCountSubviews(HIViewRef view);
OSStatus ClearKeyboardFocus(WindowRef window);
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl);
// Moves the keyboard focus to the next focusable view of the window (the previous with shiftKey).
OSStatus HIViewAdvanceFocus(HIViewRef rootForFocus, UInt32 modifiers);

// Help tags (tool tips).
enum : UInt32 { kHMNoContent = FourCC("none"), kHMCFStringContent = FourCC("cfst") };
enum : SInt16 { kHMDefaultSide = 0 };
struct HMHelpContent {
  UInt32 contentType = kHMNoContent;
  CFStringRef tagCFString = nullptr;
};
struct HMHelpContentRec {
  SInt32 version = 3;
  Rect absHotRect;
  SInt16 tagSide = kHMDefaultSide;
  HMHelpContent content[2];
};
OSStatus HMSetControlHelpContent(ControlRef control, const HMHelpContentRec* help);
// The tag's text (a new reference), or null when the control has none.
CFStringRef HMCopyControlHelpText(ControlRef control);

// Tracking areas: the view receives kEventControlTrackingAreaEntered and ...Exited as the mouse
// crosses its bounds, and kEventControlClick on a press. Disposed with the view.
struct OpaqueHIViewTrackingAreaRef;
using HIViewTrackingAreaRef = OpaqueHIViewTrackingAreaRef*;
OSStatus HIViewNewTrackingArea(HIViewRef view, const void* shape, std::uint64_t id, HIViewTrackingAreaRef* outRef);
OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area);

// The colour picker: true when the user confirmed a colour (written to out).
bool GetColor(Point where, const char* prompt, const RGBColor* inColor, RGBColor* outColor);

// Cursor images: a cursor made from pixels with a hot spot; the caller releases it.
struct OpaqueCursorImage;
using CursorImageRef = OpaqueCursorImage*;
CursorImageRef CreateCursorFromImage(const ControlImageRec& image, float hotSpotX, float hotSpotY);
void ReleaseCursorImage(CursorImageRef cursor);
// Makes it the program-wide cursor (until the next theme cursor or cursor image).
void SetCursorImage(CursorImageRef cursor);
CursorImageRef GetCurrentCursorImage();
