/*
 * Gathers what widget classes share when they build controls in code: creating buttons and their
 * pictures, hooking up and removing event handlers, painting an offscreen picture, and converting
 * numbers to and from text. The creation helpers report failure through a status, false or null.
 * Number formatting and parsing use a fixed "C" locale, so a decimal comma in the user's settings
 * cannot change the text.
 */
#include "framework/ControlCreation.h"

#include <cairo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "draw/CDW_DrawContext.h"
#include "draw/IconServices.h"
#include "windowing/ControlDefinitions.h"

// A failed creation cannot overwrite a control the caller already holds, and a success leaves an
// earlier lastError standing.
bool KeepCreatedControl(OSStatus status, ControlRef created, ControlRef& control, OSStatus& lastError) {
  if (status != noErr) {
    lastError = status;
    return false;
  }
  control = created;
  return true;
}

OSStatus NewBevelButton(WindowRef window, const TDW_Rect& rect, const char* title, UInt16 thickness,
                        UInt16 behavior, ControlRef* out) {
  const Rect bounds = ToQDRect(rect);
  ScopedCFString cfTitle(title);
  return CreateBevelButtonControl(window, &bounds, cfTitle.get(), thickness, behavior, nullptr, 0, 0, 0, out);
}

bool InstallClickDrawHandlers(ControlRef control, EventHandlerUPP proc, void* user, EventHandlerRef& handler,
                              HIViewTrackingAreaRef& trackingArea) {
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlDraw}};
  // When only the tracking area fails, the event handler stays installed and is held in handler,
  // so a caller that gets false still has RemoveViewHandlers to call.
  if (InstallControlEventHandler(control, proc, 2, kEvents, user, &handler) != noErr) return false;
  return HIViewNewTrackingArea(control, nullptr, 0, &trackingArea) == noErr;
}

CGContextRef DrawEventContext(EventRef event) {
  CGContextRef context = nullptr;
  if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                        &context) != noErr)
    return nullptr;
  return context;
}

bool PaintOffscreen(CGContextRef context, CDW_DrawContext& offscreen) {
  if (!offscreen.IsValid()) return false;
  offscreen.Flush();
  cairo_save(context);
  cairo_set_source_surface(context, offscreen.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
  return true;
}

// Nulling both references makes a second call do nothing, and lets it clean up after a partly
// failed install.
void RemoveViewHandlers(EventHandlerRef& handler, HIViewTrackingAreaRef& trackingArea) {
  if (handler) RemoveEventHandler(handler);
  handler = nullptr;
  if (trackingArea) HIViewDisposeTrackingArea(trackingArea);
  trackingArea = nullptr;
}

bool LoadLocalizedString(int stringId, CDW_String& out) {
  CDW_String text;
  // The string tables answer an unknown ID with the ID itself: that counts as missing.
  if (!text.LoadResourceString(stringId) || text.ToInt() == stringId) return false;
  out = text;
  return true;
}

ControlImageRec* NewColorPicture(std::uint32_t colour, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  ControlImageRec* picture = NewPictureFromPixels(width, height, width * 4, nullptr);
  if (!picture) return nullptr;
  // The colour word has red in its low byte while the pixels want it above green and blue, so the
  // two ends swap: 0x000080FF becomes the opaque pixel 0xFFFF8000.
  const std::uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  const std::uint32_t argb = 0xFF000000u | red << 16 | green << 8 | blue;
  for (std::uint32_t& pixel : picture->argb) pixel = argb;
  return picture;
}

ControlImageRec* NewIconPicture(void* iconRef) {
  cairo_surface_t* image = GetIconRefImage(static_cast<IconRef>(iconRef));
  // The type is checked before the image accessors are used, which only apply to image surfaces;
  // the flush then completes pending drawing before the pixels are read directly.
  if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) return nullptr;
  return NewPictureFromPixels(width, height, cairo_image_surface_get_stride(image),
                              cairo_image_surface_get_data(image));
}

std::string FormatClassic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatClassicV(format, args);
  va_end(args);
  return text;
}

std::string FormatClassicV(const char* format, va_list args) {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  // uselocale switches the calling thread only. Both the error exit and the normal one leave the
  // loop by break, so the user's locale is put back before returning.
  const locale_t previous = uselocale(classic);
  // Grows from 256 bytes, doubling until the whole text fits.
  std::string out;
  for (std::size_t size = 256; size <= (std::size_t(1) << 26); size *= 2) {
    out.assign(size, '\0');
    va_list copy;
    // vsnprintf uses up its argument list, so each try needs a fresh copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(out.data(), size, format, copy);
    va_end(copy);
    if (n < 0) {
      out.clear();
      break;
    }
    // n leaves out the terminating zero, hence the strict comparison: a text of 255 characters
    // fits the first buffer, one of 256 needs the 512-byte round.
    if (std::size_t(n) < size) {
      out.resize(std::size_t(n));
      break;
    }
  }
  uselocale(previous);
  return out;
}

std::string FixedPointFormat(int width, int decimals) {
  char format[32];
  // Width 8 and decimals 3 give "%8.3f"; 8 and 0 give "%8.f", which prints no decimals; 0 and 3
  // give "%.3f"; 0 and 0 give "%f" with printf's usual six decimals.
  if (width && decimals)
    std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
  else if (width)
    std::snprintf(format, sizeof format, "%%%d.f", width);
  else if (decimals)
    std::snprintf(format, sizeof format, "%%.%df", decimals);
  else
    std::snprintf(format, sizeof format, "%%f");
  return format;
}

double ParseClassicDouble(const char* text, const char** end) {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  char* stop = nullptr;
  // When no number can be read the value is 0 and end equals text, which is how a caller tells
  // that from a real zero.
  const double value = strtod_l(text, &stop, classic);
  if (end) *end = stop;
  return value;
}
