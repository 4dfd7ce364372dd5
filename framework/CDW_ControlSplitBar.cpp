/*
 * Runs a splitter bar as a Carbon user pane, painted from PNG images held as cairo surfaces.
 * Create makes the pane and stores it in control_, then OnAttached loads the images and installs
 * one handler for clicks and drawing. HandleEvent passes those events to OnMouseDown and Draw.
 * OnAttached first drops the old handler and images, so it can run again on the same object.
 */
#include "framework/CDW_ControlSplitBar.h"

#include "base/image/CDW_ImagePng.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"

namespace {
constexpr int kDefaultThickness = 7;
// The order must match the image enum of the class, because Draw picks surfaces by those indexes.
// Entries 4 to 7 are loaded too, and a failure there fails the whole load.
const char* const kImageNames[] = {"HSplitter.png",       "VSplitter.png",         "HRidges.png",
                                   "VRidges.png",         "HSplitterDisabled.png", "VSplitterDisabled.png",
                                   "HRidgesDisabled.png", "VRidgesDisabled.png"};
}  // namespace

int GetSplitBarThickness() { return kDefaultThickness; }

CDW_ControlSplitBar::CDW_ControlSplitBar(int orientation) : orientation_(orientation) {}

CDW_ControlSplitBar::~CDW_ControlSplitBar() {
  // The handler carries this object as its data, so it goes before anything it could draw with.
  RemoveHandler();
  ReleaseImages();
}

bool CDW_ControlSplitBar::Create(const TDW_Rect& rect, HIViewRef parent) {
  if (!CanCreate()) return false;
  WindowRef window = GetControlOwner(parent);
  const Rect bounds = ToQDRect(rect);
  ControlRef pane = nullptr;
  const OSStatus status = CreateUserPaneControl(window, &bounds, kControlSupportsEmbedding, &pane);
  if (status != noErr || !pane) {
    // A noErr status with no pane is stored as paramErr, so a failure here leaves a non-zero last
    // error.
    lastError_ = status != noErr ? status : paramErr;
    return false;
  }
  control_ = pane;
  window_ = window;
  owning_ = true;
  // Needs control_, set just above. The result is ignored, so missing images do not make Create
  // fail.
  OnAttached();
  HIViewAddSubview(parent, pane);
  parent_ = parent;
  HIViewSetVisible(pane, true);
  return true;
}

bool CDW_ControlSplitBar::OnMouseDown(int, int, std::uint32_t) { return true; }

int CDW_ControlSplitBar::OnMouseMoved(int x, int y) {
  if (dragging_) OnDrag(x, y);
  return 0;
}

int CDW_ControlSplitBar::OnMouseUp() {
  dragging_ = false;
  return 0;
}

bool CDW_ControlSplitBar::OnAttached() {
  RemoveHandler();
  ReleaseImages();
  for (int i = 0; i < kImageCount; ++i) {
    CDW_ImagePng png;
    if (!png.LoadResourcePng(kImageNames[i]) || !(images_[i] = png.CreateBitmapContext(nullptr, false))) {
      // All or nothing: the surfaces loaded so far are released, Draw then finds null and returns,
      // and no handler is installed.
      ReleaseImages();
      return false;
    }
  }
  // The width of the vertical bar's image serves as the thickness for both orientations.
  thickness_ = cairo_image_surface_get_width(images_[kVSplitter]);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

bool CDW_ControlSplitBar::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

void CDW_ControlSplitBar::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

void CDW_ControlSplitBar::ReleaseImages() {
  for (cairo_surface_t*& image : images_) {
    if (image) cairo_surface_destroy(image);
    // The reference writes null back into the array, so a second call destroys nothing twice.
    image = nullptr;
  }
}

OSStatus CDW_ControlSplitBar::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* bar = static_cast<CDW_ControlSplitBar*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      int x = 0, y = 0;
      bar->GetMousePosition(x, y);
      bar->OnMouseDown(x, y, 0);
      return noErr;
    }
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      bar->Draw(context);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_ControlSplitBar::Draw(cairo_t* context) {
  cairo_surface_t* bar = images_[orientation_ == 1 ? kVSplitter : kHSplitter];
  cairo_surface_t* ridges = images_[orientation_ == 1 ? kVRidges : kHRidges];
  if (!bar || !ridges) return;
  TDW_Rect client;
  GetClientRect(client);
  const int barWidth = cairo_image_surface_get_width(bar), barHeight = cairo_image_surface_get_height(bar);
  if (barWidth > 0 && barHeight > 0 && client.Width() > 0 && client.Height() > 0) {
    cairo_save(context);
    // Stretches the image over the whole client area: a 7 by 10 image in a 7 by 300 bar is scaled
    // by 1 and 30. Padding repeats the edge pixels, so the ends do not fade out.
    cairo_scale(context, double(client.Width()) / barWidth, double(client.Height()) / barHeight);
    cairo_set_source_surface(context, bar, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
    cairo_paint(context);
    cairo_restore(context);
  }
  const int ridgesWidth = cairo_image_surface_get_width(ridges);
  const int ridgesHeight = cairo_image_surface_get_height(ridges);
  cairo_save(context);
  // The ridges keep their own size and are centred: 5 by 20 ridges in a 7 by 300 bar start at (1,
  // 140).
  cairo_set_source_surface(context, ridges, client.Width() / 2.0 - ridgesWidth / 2.0,
                           client.Height() / 2.0 - ridgesHeight / 2.0);
  cairo_paint(context);
  cairo_restore(context);
}
