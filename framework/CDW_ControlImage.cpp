/*
 * Shows a picture fitted and centred on black inside a user pane. SetImage, FillColor and Clear
 * change the offscreen bitmap and invalidate; the pixels reach the window later, when a draw event
 * brings HandleEvent to Draw, which stretches sourceRect_ of the bitmap into destRect_. Attaching
 * has to come first, because it makes the first bitmap and installs the handler that delivers both
 * draws and clicks. That handler holds a raw pointer to the object, so the destructor and
 * DestroyControl remove it before anything else goes.
 */
#include "framework/CDW_ControlImage.h"

#include <cairo.h>

#include <cstring>

#include "base/image/CDW_Image.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"

namespace {
// a * b / c rounded to nearest, for positive sizes.
int ScaleRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
  // Avoids a division by zero when FitRect is asked to fit a picture of zero width with
  // kFitToWidth.
  if (c <= 0) return 0;
  // Adding half the divisor rounds to nearest: 100 * 99 / 200 is 49.5 and gives (19800 + 200) /
  // 400 = 50. The 64-bit operands keep the product of two pixel sizes from overflowing an int.
  return int((a * b * 2 + c) / (c * 2));
}
}  // namespace

CDW_ControlImage::~CDW_ControlImage() {
  RemoveHandler();
  attachment_.reset();
  offscreen_.Release();
}

bool CDW_ControlImage::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                      const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ControlRef pane = nullptr;
  const OSStatus status =
      CreateUserPaneControl(dialog->GetWindow(), &bounds, kControlSupportsEmbedding, &pane);
  if (status != noErr || !pane) {
    // A null pane reported with noErr is a failure too, so paramErr is recorded in place of the
    // missing error code.
    lastError_ = status != noErr ? status : paramErr;
    return false;
  }
  ShowControl(pane);
  control_ = pane;
  owning_ = true;  // disposed by DestroyControl even when attaching fails
  if (!OnAttached()) return false;
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlImage::DestroyControl() {
  RemoveHandler();
  attachment_.reset();
  return CDW_Control::DestroyControl();
}

void CDW_ControlImage::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_ControlImage::OnAttached() {
  // Attaching a second time would otherwise leave the earlier handler installed beside the new
  // one.
  RemoveHandler();
  TDW_Rect client;
  GetClientRect(client);
  if (!offscreen_.Create(client.Width(), client.Height(), 32)) return false;
  offscreen_.FillAll(0);
  SetControlReference(control_, this);
  sourceRect_ = destRect_ = {0, 0, client.Width(), client.Height()};
  Invalidate();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

// Scales by width first, then by height, keeping the proportions. A 200 x 400 picture in a 100 x
// 100 control becomes 100 x 200, then 50 x 100, and lands at left 25, top 0. A smaller picture
// keeps its size unless kFitToWidth is set, and even then the height step can narrow it again.
TDW_Rect CDW_ControlImage::Fit(int width, int height, std::uint32_t flags) {
  TDW_Rect client;
  GetClientRect(client);
  const int controlWidth = client.Width(), controlHeight = client.Height();
  int w = width, h = height;
  if ((flags & kFitToWidth) || width > controlWidth) {
    w = controlWidth;
    h = ScaleRounded(height, controlWidth, width);
  }
  if (h > controlHeight) {
    w = ScaleRounded(controlHeight, w, h);
    h = controlHeight;
  }
  TDW_Rect dest;
  dest.left = controlWidth / 2 - w / 2;
  dest.top = controlHeight / 2 - h / 2;
  dest.right = dest.left + w;
  dest.bottom = dest.top + h;
  return dest;
}

// Nothing is invalidated here: the next Draw stretches the current sourceRect_ into the new
// rectangle.
int CDW_ControlImage::FitRect(int, int sourceWidth, int sourceHeight, std::uint32_t flags) {
  destRect_ = Fit(sourceWidth, sourceHeight, flags);
  return destRect_.bottom;
}

bool CDW_ControlImage::SetImage(const CDW_Image& image, std::uint32_t flags) {
  const int width = image.GetWidth(), height = image.GetHeight();
  const int depth = image.GetBitsPerPixel();
  if (width <= 0 || height <= 0 || !image.GetPixels() || (depth != 24 && depth != 32)) return false;
  if (!offscreen_.Create(width, height, 32)) return false;
  flags_ = flags;
  sourceRect_ = {0, 0, width, height};
  destRect_ = Fit(width, height, flags);
  // The bitmap's words are 0xXXRRGGBB (native order); source pixels start red, green, blue.
  const int sourceStep = depth / 8;
  unsigned char* bitmap = offscreen_.GetPixels();
  const int bitmapRowBytes = offscreen_.GetBytesPerRow();
  for (int row = 0; row < height; ++row) {
    const unsigned char* in = image.GetPixels() + std::size_t(row) * std::size_t(image.GetRowBytes());
    // With kFlipRows the first stored row lands at the bottom: for height 10, row 0 goes to 9 and
    // row 9 to 0.
    const int target = (flags & kFlipRows) ? height - 1 - row : row;
    unsigned char* out = bitmap + std::size_t(target) * std::size_t(bitmapRowBytes);
    for (int column = 0; column < width; ++column, in += sourceStep) {
      // Alpha is forced to opaque and a fourth source byte is not read, so transparency in a
      // 32-bit picture has no effect. Red 0x12, green 0x34, blue 0x56 give 0xFF123456.
      const std::uint32_t word = 0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
      std::memcpy(out + std::size_t(column) * 4, &word, 4);
    }
  }
  // Cairo cannot notice pixels written straight to memory; it must be told before it uses the
  // surface again.
  cairo_surface_mark_dirty(cairo_get_target(offscreen_.GetContext()));
  Invalidate();
  return true;
}

// The rectangles stay as they were, so after a SetImage the colour covers only the fitted picture
// area.
void CDW_ControlImage::FillColor(std::uint32_t colour) {
  offscreen_.FillAll(colour);
  Invalidate();
}

void CDW_ControlImage::Clear() {
  offscreen_.FillAll(0);
  Invalidate();
}

OSStatus CDW_ControlImage::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* control = static_cast<CDW_ControlImage*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      control->Draw(context);
      return noErr;
    }
    case kEventControlClick: {
      int x = 0, y = 0;
      control->GetMousePosition(x, y);
      if (control->clickHandler_) control->clickHandler_(x, y, control->clickUser_);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_ControlImage::Draw(cairo_t* context) {
  TDW_Rect client;
  GetClientRect(client);
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_rectangle(context, 0, 0, client.Width(), client.Height());
  cairo_fill(context);
  cairo_t* bitmap = offscreen_.GetContext();
  if (bitmap && sourceRect_.Width() > 0 && sourceRect_.Height() > 0 && destRect_.Width() > 0 &&
      destRect_.Height() > 0) {
    cairo_surface_t* surface = cairo_get_target(bitmap);
    cairo_surface_flush(surface);
    // The bitmap's first row is the picture's top row: drawn upright into the destination.
    cairo_rectangle(context, destRect_.left, destRect_.top, destRect_.Width(), destRect_.Height());
    cairo_clip(context);
    // Translating before scaling keeps the offset in control pixels; in the other order it would
    // be scaled as well.
    cairo_translate(context, destRect_.left, destRect_.top);
    cairo_scale(context, double(destRect_.Width()) / sourceRect_.Width(),
                double(destRect_.Height()) / sourceRect_.Height());
    cairo_set_source_surface(context, surface, -sourceRect_.left, -sourceRect_.top);
    // Padding repeats the edge pixels, so scaling does not blend the border with the transparency
    // outside the bitmap.
    cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
    cairo_paint(context);
  }
  cairo_restore(context);
}
