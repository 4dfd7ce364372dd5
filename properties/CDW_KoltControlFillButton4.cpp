/*
 * Draws what a swatch button stands for into a picture, shows it on a bevel button and edits the
 * value on a click. The setters store kind, value and mixed flag, then choose a look, which hands
 * its result to SetPicture, the owner of the picture shown. A hit reaches HandleHit, which calls
 * OnClick of the concrete button, and that branches on the kind. The fill button keeps one drawing
 * context for its looks, while line pictures use a temporary one.
 */
#include "properties/CDW_KoltControlFillButton4.h"

#include <cairo.h>

#include <algorithm>

#include "document/CDW_KoltGradient.h"
#include "document/TDW_Pen.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesSectionUI4Appearance.h"
#include "windowing/MacWindows.h"

namespace {

constexpr std::uint32_t kSwatchWhite = 0x00FFFFFFu;
constexpr std::uint32_t kSwatchRed = 0x000000FFu;
constexpr std::uint32_t kSwatchGrey = 0x00888888u;

}  // namespace

// ---- shared ----

CDW_KoltControlSwatchButton::~CDW_KoltControlSwatchButton() {
  // The handler holds this object as its data, so it has to go before the object does.
  if (handler_) RemoveEventHandler(handler_);
  DropPicture();
}

bool CDW_KoltControlSwatchButton::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                                 const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  ControlRef created = nullptr;
  const OSStatus status = NewBevelButton(dialog->GetWindow(), rect, text, kControlBevelButtonSmallBevel,
                                         kControlBehaviorPushbutton, &created);
  if (!KeepCreatedControl(status, created, control_, lastError_)) return false;
  // This is a virtual call, so the fill button can make its context before the first look is
  // drawn.
  OnAttached();
  return AttachToDialog(dialog, controlId);
}

void CDW_KoltControlSwatchButton::SetNone(bool mixed) {
  kind_ = 0;
  mixed_ = mixed;
  if (mixed_)
    ShowMixedLook();
  else
    ShowNoneLook();
}

void CDW_KoltControlSwatchButton::SetColor(std::uint32_t colour, bool mixed) {
  kind_ = 1;
  colour_ = colour;
  mixed_ = mixed;
  ShowColorLook();
}

bool CDW_KoltControlSwatchButton::OnAttached() {
  // A second attach first removes the earlier handler, so one hit does not run OnClick twice. The
  // null keeps the destructor from removing it again if the install fails.
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
  handlerRoutine_ = HandleHit;
  if (InstallControlEventHandler(control_, handlerRoutine_, 1, kHit, this, &handler_) != noErr) return false;
  mixed_ = false;
  DropPicture();
  ShowColorLook();
  return true;
}

RGBColor CDW_KoltControlSwatchButton::PickerColorOf(std::uint32_t colour) {
  // Multiplying by 257 repeats the byte: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
  auto channel = [](std::uint32_t c) { return UInt16(std::min<std::uint32_t>((c & 0xFF) * 257, 65535)); };
  return RGBColor{channel(colour), channel(colour >> 8), channel(colour >> 16)};
}

std::uint32_t CDW_KoltControlSwatchButton::ColorOfPicked(const RGBColor& picked) {
  // Undoes the factor 257 exactly, since 257 * 65281 is 2^24 + 1: 0x8080 gives 0x80. The largest
  // product, 65535 * 65281, still fits in 32 bits.
  auto channel = [](UInt16 v) { return (std::uint32_t(v) * 65281u) >> 24; };
  return 0xFF000000u | channel(picked.blue) << 16 | channel(picked.green) << 8 | channel(picked.red);
}

void CDW_KoltControlSwatchButton::RunColorPicker() {
  const RGBColor start = PickerColorOf(colour_);
  RGBColor chosen;
  // A cancelled picker returns false and leaves colour, mixed flag and picture as they were.
  if (::GetColor(Point{}, "Choose a color", &start, &chosen)) SetColorValue(ColorOfPicked(chosen), true);
}

void CDW_KoltControlSwatchButton::SetColorValue(std::uint32_t colour, bool drawNow) {
  // Cleared before the look is chosen, because ShowColorLook would otherwise draw the mixed look.
  // The kind is not touched.
  mixed_ = false;
  colour_ = colour;
  ShowColorLook();
  if (drawNow && control_ && IsVisible() && IsWindowVisible(GetControlOwner(control_))) Draw1Control(control_);
}

void CDW_KoltControlSwatchButton::ClientSize(int& width, int& height) {
  TDW_Rect client;
  GetClientRect(client);
  width = client.Width();
  height = client.Height();
}

void CDW_KoltControlSwatchButton::DropPicture() {
  if (!picture_) return;
  // The button lets go of the picture before it is released, so it does not draw a freed one.
  if (control_) {
    ControlButtonContentInfo textOnly;
    SetBevelButtonContentInfo(control_, &textOnly);
  }
  KillPicture(picture_);
  picture_ = nullptr;
}

void CDW_KoltControlSwatchButton::SetPicture(PicHandle picture) {
  // Null, as from a failed PictureOf, keeps the current picture. Any other picture belongs to the
  // button from here on and is released by DropPicture, even without a control.
  if (!picture) return;
  DropPicture();
  picture_ = picture;
  ControlButtonContentInfo content;
  content.contentType = kControlContentPictHandle;
  content.picture = picture_;
  if (control_) SetBevelButtonContentInfo(control_, &content);
}

PicHandle CDW_KoltControlSwatchButton::PictureOf(CDW_DrawContext& context) {
  // Pending drawing has to reach the pixels before they are read.
  context.Flush();
  bool flipped = false;
  unsigned char* pixels = context.GetPixels(flipped);
  if (!pixels) return nullptr;
  return NewPictureFromPixels(context.GetWidth(), context.GetHeight(), context.GetStride(), pixels);
}

void CDW_KoltControlSwatchButton::ShowColorLook() {
  if (mixed_) {
    ShowMixedLook();
    return;
  }
  int width = 0, height = 0;
  ClientSize(width, height);
  // The mask drops the 0xFF that picked colours carry in the top byte.
  SetPicture(NewColorPicture(colour_ & 0x00FFFFFFu, width, height));
}

void CDW_KoltControlSwatchButton::ShowLinePicture(double x0, double y0, double x1, double y1, std::uint32_t colour,
                                                  double lineWidth) {
  int width = 0, height = 0;
  ClientSize(width, height);
  CDW_DrawContext picture;
  if (width <= 0 || height <= 0 || !picture.Create(width, height, 1)) return;
  picture.FillAll(kSwatchWhite);
  picture.SetColor(colour);
  picture.SetLineWidth(lineWidth);
  picture.MoveTo(x0, y0);
  picture.LineTo(x1, y1);
  picture.Stroke();
  SetPicture(PictureOf(picture));
}

// The height is halved as an integer, so heights 20 and 21 both give 10.5 and the line fills pixel
// row 10.
void CDW_KoltControlSwatchButton::ShowMixedLook() {
  int width = 0, height = 0;
  ClientSize(width, height);
  // Across the middle of the row, so that the one-pixel line covers whole pixels.
  const double middle = height / 2 + 0.5;
  ShowLinePicture(0, middle, width, middle, kSwatchGrey, 1);
}

OSStatus CDW_KoltControlSwatchButton::HandleHit(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltControlSwatchButton*>(data);
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  if (hit != self->control_) return CallNextEventHandler(next, event);
  if (!self->clickable_) return eventNotHandledErr;
  // The edit comes before the next handler, so that handler finds a picked colour already stored.
  self->OnClick();
  return CallNextEventHandler(next, event);
}

// ---- fill button ----

CDW_KoltControlFillButton4::CDW_KoltControlFillButton4() : gradient_(CDW_KoltGradient::Create(0)) {}

CDW_KoltControlFillButton4::~CDW_KoltControlFillButton4() {
  DropPicture();
  context_.Release();
}

bool CDW_KoltControlFillButton4::OnAttached() {
  context_.Release();
  Surface();
  return CDW_KoltControlSwatchButton::OnAttached();
}

CDW_DrawContext* CDW_KoltControlFillButton4::Surface() {
  int width = 0, height = 0;
  ClientSize(width, height);
  // Reused while the button keeps its size. A changed size releases the old drawing and makes a
  // new one, so the looks ask for the context each time instead of keeping the pointer.
  if (context_.IsValid() && context_.GetWidth() == width && context_.GetHeight() == height) return &context_;
  context_.Release();
  if (width <= 0 || height <= 0 || !context_.Create(width, height, 1)) return nullptr;
  return &context_;
}

void CDW_KoltControlFillButton4::SetPatternImage(const CDW_Image* image, bool mixed) {
  kind_ = kPattern;
  mixed_ = mixed;
  // The button needs its own copy because ShowPatternLook resizes it in place. A null or empty
  // image leaves the previous pattern.
  if (image && image->GetWidth() > 0 && image->GetHeight() > 0) patternImage_.CopyFrom(*image);
  if (mixed_)
    ShowMixedLook();
  else
    ShowPatternLook();
}

void CDW_KoltControlFillButton4::SetGradient(const CDW_KoltGradient* gradient, bool mixed) {
  kind_ = kGradient;
  mixed_ = mixed;
  if (gradient && gradient_) gradient_->Assign(*gradient);
  if (mixed_)
    ShowMixedLook();
  else
    ShowGradientLook();
}

void CDW_KoltControlFillButton4::ShowGradient(const CDW_KoltGradient* gradient) {
  if (gradient && gradient_) gradient_->Assign(*gradient);
  ShowGradientLook();
}

void CDW_KoltControlFillButton4::ShowNoneLook() {
  CDW_DrawContext* surface = Surface();
  if (!surface) return;
  surface->FillAll(kSwatchWhite);
  surface->SetColor(kSwatchRed);
  surface->SetLineWidth(2);
  surface->MoveTo(0, 0);
  surface->LineTo(surface->GetWidth(), surface->GetHeight());
  surface->Stroke();
  SetPicture(PictureOf(*surface));
}

void CDW_KoltControlFillButton4::ShowPatternLook() {
  CDW_DrawContext* surface = Surface();
  const int iw = patternImage_.GetWidth(), ih = patternImage_.GetHeight();
  if (!surface || iw <= 0 || ih <= 0) return;
  const int w = surface->GetWidth(), h = surface->GetHeight();
  // Fits the width first, then the height. On a 40 x 20 button a 200 x 50 image becomes 40 x 10; a
  // 100 x 100 one would be 40 high and so becomes 20 x 20. The products are 64-bit so that large
  // images do not overflow.
  int targetWidth = w, targetHeight = int(std::int64_t(w) * ih / iw);
  if (targetHeight > h) {
    targetHeight = h;
    targetWidth = int(std::int64_t(h) * iw / ih);
  }
  // A very long image can round down to nothing: 1000 x 10 at width 40 gives height 0, raised to
  // 1.
  targetWidth = std::max(targetWidth, 1);
  targetHeight = std::max(targetHeight, 1);
  if (targetWidth != iw || targetHeight != ih) patternImage_.Resize(targetWidth, targetHeight, false);
  unsigned char* buffer = nullptr;
  cairo_surface_t* bitmap = patternImage_.CreateBitmapContext(&buffer, false);
  if (!bitmap) return;
  cairo_surface_flush(bitmap);
  SetPicture(NewPictureFromPixels(cairo_image_surface_get_width(bitmap), cairo_image_surface_get_height(bitmap),
                                  cairo_image_surface_get_stride(bitmap), cairo_image_surface_get_data(bitmap)));
  // Both are released only after the picture has been made, the surface before the buffer.
  cairo_surface_destroy(bitmap);
  delete[] buffer;
}

void CDW_KoltControlFillButton4::ShowGradientLook() {
  CDW_DrawContext* surface = Surface();
  if (!surface) return;
  // White lies under the stops, so partly transparent ones blend towards white; a gradient without
  // stops leaves the picture plain white.
  surface->FillAll(kSwatchWhite);
  if (gradient_ && gradient_->GetStopCount() > 0) {
    // The stops left to right over the button.
    cairo_pattern_t* paint = cairo_pattern_create_linear(0, 0, surface->GetWidth(), 0);
    for (int i = 0; i < gradient_->GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      if (!gradient_->GetStop(i, stop)) continue;
      cairo_pattern_add_color_stop_rgba(paint, stop.position, (stop.colour & 0xFF) / 255.0,
                                        ((stop.colour >> 8) & 0xFF) / 255.0, ((stop.colour >> 16) & 0xFF) / 255.0,
                                        stop.opacity);
    }
    cairo_t* cr = surface->GetContext();
    // The context outlives this look, so the gradient must not stay set as its source.
    cairo_save(cr);
    cairo_set_source(cr, paint);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(paint);
    surface->MarkDirty();
  }
  SetPicture(PictureOf(*surface));
}

void CDW_KoltControlFillButton4::OnClick() {
  switch (kind_) {
    case kColor:
      RunColorPicker();
      break;
    case kGradient:
      if (owner_) owner_->ShowGradientDialog();
      break;
    case kPattern:
      if (owner_) owner_->ShowPatternsDialog(nullptr, 0);
      break;
    default:
      break;
  }
}

// ---- stroke button ----

void CDW_KoltControlStrokeButton4::SetPen(const TDW_Pen* pen, bool mixed) {
  if (!pen) return;
  kind_ = kPen;
  // Only the colour is copied; the pen itself is not kept.
  colour_ = pen->color;
  mixed_ = mixed;
  ShowColorLook();
}

void CDW_KoltControlStrokeButton4::ShowNoneLook() {
  int width = 0, height = 0;
  ClientSize(width, height);
  ShowLinePicture(0, 0, width, height, kSwatchRed, 1);
}

// A plain colour is edited here, a pen's colour in the owner's dialog; kind none, or a pen without
// an owner, does nothing.
void CDW_KoltControlStrokeButton4::OnClick() {
  if (kind_ == kColor)
    RunColorPicker();
  else if (kind_ == kPen && owner_)
    owner_->ShowPenColorDialog();
}
