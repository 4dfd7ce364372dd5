/*
 * Draws traced outlines, with an image under them if wanted, into an offscreen surface that the
 * draw event then copies to the window. Setting the objects or the flags renders at once and asks
 * for a redraw, while setting the background image only stores it until the next render. The
 * control must be attached first, because rendering does nothing without it.
 */
#include "raster/ui/CDW_KoltControlAutotracePreview.h"

#include <cairo.h>

#include <algorithm>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "framework/ControlCreation.h"

namespace {
constexpr std::uint32_t kAutotracePreviewWhite = 0x00ffffff;
constexpr double kAutotracePreviewUnitsPerInch = 96.0;
constexpr double kAutotracePreviewImageOpacity = 0.6;
}  // namespace

CDW_KoltControlAutotracePreview::CDW_KoltControlAutotracePreview() = default;

CDW_KoltControlAutotracePreview::~CDW_KoltControlAutotracePreview() { RemoveHandler(); }

void CDW_KoltControlAutotracePreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlAutotracePreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

// Sizes below 1 become 1. The old surface is released first and the stored sizes change only on
// success, so after a failure Render has to test the surface itself as well as the sizes.
bool CDW_KoltControlAutotracePreview::ResizeSurface(int width, int height) {
  surface_.Release();
  if (!surface_.Create(std::max(1, width), std::max(1, height), CDW_DrawContext::kKindImage)) return false;
  surfaceWidth_ = surface_.GetWidth();
  surfaceHeight_ = surface_.GetHeight();
  return true;
}

bool CDW_KoltControlAutotracePreview::OnAttached() {
  // Attaching again would otherwise overwrite handler_ and lose the reference needed to remove the
  // earlier handler.
  RemoveHandler();
  TDW_Rect client;
  GetClientRect(client);
  if (!ResizeSurface(client.Width(), client.Height())) return false;
  surface_.FillAll(kAutotracePreviewWhite);
  SetControlReference(control_, this);
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleEvent, 1, kEvents, this, &handler_) == noErr;
}

void CDW_KoltControlAutotracePreview::RenderWithFlags() {
  Render((flags_ & kShowImage) != 0 ? background_.get() : nullptr, object_.get(), flags_);
  RequestRedraw();
}

void CDW_KoltControlAutotracePreview::SetObjects(CDW_KoltObject* object, std::uint32_t flags) {
  flags_ = flags;
  object_.reset(object);
  RenderWithFlags();
}

void CDW_KoltControlAutotracePreview::SetDisplayFlags(std::uint32_t flags) {
  flags_ = flags;
  RenderWithFlags();
}

// The opacity is set on a copy, so the caller's image keeps its own. The old background goes
// first, so null or a failed copy leaves none.
void CDW_KoltControlAutotracePreview::SetBackgroundImage(const CDW_Image* image) {
  background_.reset();
  if (image == nullptr) return;
  CDW_Image copy;
  if (!copy.CopyFrom(*image)) return;
  copy.SetAlpha(kAutotracePreviewImageOpacity);
  auto object = std::make_unique<CDW_KoltObjectImage>();
  if (object->SetImage(copy, 0)) background_ = std::move(object);
}

void CDW_KoltControlAutotracePreview::Render(CDW_KoltObject* imageObject, CDW_KoltObject* object,
                                             std::uint32_t flags) {
  if (control_ == nullptr) return;
  TDW_Rect client;
  GetClientRect(client);
  // Here the surface only grows: a 200x350 view with a 400x300 surface gets one of 400x350.
  if (!surface_.IsValid() || client.Width() > surfaceWidth_ || client.Height() > surfaceHeight_) {
    if (!ResizeSurface(std::max(client.Width(), surfaceWidth_), std::max(client.Height(), surfaceHeight_))) return;
  }
  surface_.FillAll(kAutotracePreviewWhite);
  if (object == nullptr) return;
  // The view in inches; the picture (or, without one, the outlines) fills 95 % of it.
  const double viewW = std::max(1, client.Width()) / kAutotracePreviewUnitsPerInch;
  const double viewH = std::max(1, client.Height()) / kAutotracePreviewUnitsPerInch;
  const CDW_KoltObject& sized = imageObject != nullptr ? *imageObject : *object;
  double width = 0, height = 0;
  sized.GetSize(width, height);
  // Written as negations so that NaN is refused along with zero and negative sizes.
  if (!(width > 0) || !(height > 0)) return;
  // A 480x288 view is 5 by 3 inches; a picture of 10 by 4 inches gives min(0.475, 0.7125) = 0.475.
  const double s = std::min(0.95 * viewW / width, 0.95 * viewH / height);
  surface_.Save();
  const double savedScale = surface_.scale;
  surface_.scale = s;
  surface_.Scale(s, s);
  // The shift follows the scaling, so the margin is divided by s: in the example 0.125 / 0.475 *
  // 96 is about 25.3 units, or 12 pixels once scaled.
  surface_.Translate((viewW - width * s) / 2 / s * kAutotracePreviewUnitsPerInch - sized.GetBounds().left,
                     (viewH - height * s) / 2 / s * kAutotracePreviewUnitsPerInch - sized.GetBounds().top);
  std::uint32_t drawFlags = (flags & kShowNodes) != 0 ? kNodeDrawFlags : kOutlineDrawFlags;
  // Both base values have this bit clear, so adding 2 equals setting it.
  if ((flags & kShowColour) != 0) drawFlags += 2;
  if (imageObject != nullptr) DrawOutline(*imageObject, surface_, drawFlags, 0xFF0000, 0x00FF00);
  DrawOutline(*object, surface_, drawFlags, 0xFF0000, 0x00FF00);
  surface_.scale = savedScale;
  surface_.Restore();
}

OSStatus CDW_KoltControlAutotracePreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlAutotracePreview*>(self);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  cairo_t* context = DrawEventContext(event);
  return context && PaintOffscreen(context, view->surface_) ? noErr : eventNotHandledErr;
}
