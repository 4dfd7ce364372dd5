// Helpers shared by the widget classes' creation in code and their event handlers. Main thread only.
#pragma once

#include <cstdarg>
#include <string>

#include "base/CDW_String.h"
#include "draw/TDW_Rect.h"
#include "platform/CoreFoundation.h"
#include "windowing/CarbonEvents.h"
#include "windowing/CarbonTypes.h"
#include "windowing/ControlDefinitions.h"

class CDW_DrawContext;
struct ControlImageRec;

// A QuickDraw rectangle of an integer one (each value truncated to 16 bits).
inline Rect ToQDRect(const TDW_Rect& r) {
  return Rect{SInt16(r.top), SInt16(r.left), SInt16(r.bottom), SInt16(r.right)};
}

// Holds a CFString made from UTF-8 text (null for a null or invalid text) and releases it.
class ScopedCFString {
 public:
  explicit ScopedCFString(const char* text)
      : string_(text ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8) : nullptr) {}
  ~ScopedCFString() { CFRelease(string_); }
  ScopedCFString(const ScopedCFString&) = delete;
  ScopedCFString& operator=(const ScopedCFString&) = delete;
  CFStringRef get() const { return string_; }

 private:
  CFStringRef string_;
};

// Keeps a control a creation call made: true and control set when status is noErr, else false
// with lastError set to the status and control left as it was.
bool KeepCreatedControl(OSStatus status, ControlRef created, ControlRef& control, OSStatus& lastError);
// A bevel button in the window with the UTF-8 title (null for none); thickness and behavior as
// CreateBevelButtonControl takes them. The caller owns the control put in out.
OSStatus NewBevelButton(WindowRef window, const TDW_Rect& rect, const char* title, UInt16 thickness,
                        UInt16 behavior, ControlRef* out);
// Installs proc as the view's handler of clicks and drawing, with the tracking area through which
// presses reach a plain view; false when either fails. RemoveViewHandlers undoes both.
bool InstallClickDrawHandlers(ControlRef control, EventHandlerUPP proc, void* user, EventHandlerRef& handler,
                              HIViewTrackingAreaRef& trackingArea);
// Removes a view's event handler and disposes of its tracking area; both end up null.
void RemoveViewHandlers(EventHandlerRef& handler, HIViewTrackingAreaRef& trackingArea);
// The cairo context a draw event carries; null when it has none.
CGContextRef DrawEventContext(EventRef event);
// Paints the offscreen picture at the context's origin; false (nothing drawn) when it has none.
bool PaintOffscreen(CGContextRef context, CDW_DrawContext& offscreen);

// The localized string of the ID; false (out unchanged) when the string tables lack it.
bool LoadLocalizedString(int stringId, CDW_String& out);

// A solid picture of the colour word 0x00BBGGRR, width x height, for button content; the caller
// kills it with KillPicture.
ControlImageRec* NewColorPicture(std::uint32_t colour, int width, int height);
// The registered icon's image as a picture for button content; null when it has none.
ControlImageRec* NewIconPicture(void* iconRef);

// printf-style formatting in the classic ("C") locale, whatever the user's locale is.
std::string FormatClassicV(const char* format, va_list args);
std::string FormatClassic(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The printf format of a fixed-point number of the field width and decimals (0 leaves either out).
std::string FixedPointFormat(int width, int decimals);
// strtod and strtol in the classic locale; end gets the first unread character.
double ParseClassicDouble(const char* text, const char** end);
