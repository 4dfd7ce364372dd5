/*
 * Connects a Carbon control to a pad object: events arrive at a static handler, which passes draws
 * to Draw and primary clicks to the virtual mouse handlers. Attaching sets the sizes, lets the
 * subclass prepare through CreateSurface, and installs the handlers last. Drawing goes through a
 * vertical flip and then DrawContent, which a subclass can replace. While a click is handled, its
 * own modifiers answer the key tests.
 */
#include "devices/dialogs/CDW_KoltControlBladeMover.h"

#include <cairo.h>

#include "framework/ControlCreation.h"

namespace {

constexpr std::uint32_t kBladeMoverWhite = 0xFFFFFFFFu;

}  // namespace

// The installed handlers carry a raw pointer to this object, so they must be gone before it is.
CDW_KoltControlBladeMover::~CDW_KoltControlBladeMover() { RemoveHandler(); }

void CDW_KoltControlBladeMover::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlBladeMover::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

// Earlier handlers are removed first, so attaching again does not leave two sets. CreateSurface
// runs after the sizes are set, which lets an override replace them, and before the handlers go
// in, so no event reaches a pad that is still being set up.
bool CDW_KoltControlBladeMover::OnAttached() {
  RemoveHandler();
  if (control_ == nullptr) return false;
  TDW_Rect client;
  GetClientRect(client);
  surfaceWidth_ = drawnWidth_ = client.Width();
  surfaceHeight_ = drawnHeight_ = client.Height();
  areaLeft_ = areaTop_ = 0;
  areaRight_ = surfaceWidth_;
  areaBottom_ = surfaceHeight_;
  if (surfaceWidth_ > 0 && surfaceHeight_ > 0) {
    surface_.Create(surfaceWidth_, surfaceHeight_, CDW_DrawContext::kKindImage);
    surface_.FillAll(kBladeMoverWhite);
  }
  if (!CreateSurface()) return false;
  SetControlReference(control_, this);
  return InstallClickDrawHandlers(control_, PadEventHandler, this, handler_, trackingArea_);
}

OSStatus CDW_KoltControlBladeMover::PadEventHandler(EventHandlerCallRef, EventRef event, void* self) {
  auto* pad = static_cast<CDW_KoltControlBladeMover*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (context == nullptr) return eventNotHandledErr;
      pad->Draw(context);
      return noErr;
    }
    case kEventControlClick: {
      // The preset 1 stands if the event carries no button parameter, so such a click is treated
      // as a primary one.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      if (button != 1) return eventNotHandledErr;
      UInt32 modifiers = 0;
      GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                        &modifiers);
      int x = 0, y = 0;
      pad->GetMousePosition(x, y);
      // The modifiers are stored before the flag is raised, because the key tests read them as
      // soon as inClick_ is true. The flag drops before OnMouseUp, where the tests read the
      // keyboard again.
      pad->clickModifiers_ = modifiers;
      pad->inClick_ = true;
      pad->OnMouseDown(x, y);
      pad->inClick_ = false;
      // The press is all a view hears of a click; the release follows at once.
      pad->OnMouseUp(x, y);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

// The surface is stretched only when the two sizes differ: a surface 100 wide drawn at 200 is
// scaled by 2. Save and restore keep that scale from leaking into the caller's context.
void CDW_KoltControlBladeMover::DrawContent(cairo_t* context) {
  if (!surface_.IsValid()) return;
  surface_.Flush();
  cairo_save(context);
  if (surfaceWidth_ > 0 && surfaceHeight_ > 0 &&
      (drawnWidth_ != surfaceWidth_ || drawnHeight_ != surfaceHeight_)) {
    cairo_scale(context, static_cast<double>(drawnWidth_) / surfaceWidth_,
                static_cast<double>(drawnHeight_) / surfaceHeight_);
  }
  cairo_set_source_surface(context, surface_.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

// With a drawn height of 100, the translation and the negative scale put surface row 10 at view
// row 90. The translation must come first, or the image would land above the view.
void CDW_KoltControlBladeMover::Draw(cairo_t* context) {
  cairo_save(context);
  // The surface is kept bottom-up; the flip shows it the right way round.
  cairo_translate(context, 0, drawnHeight_);
  cairo_scale(context, 1, -1);
  DrawContent(context);
  cairo_restore(context);
}

// The flag is kept as well as the control's own state, so that handlers called directly can still
// test it.
void CDW_KoltControlBladeMover::SetPadEnabled(bool enabled) {
  enabled_ = enabled;
  Enable(enabled);
}

// The default handlers take nothing and return false; a subclass overrides those it needs.
bool CDW_KoltControlBladeMover::OnMouseDown(int x, int y) {
  (void)x, (void)y;
  return false;
}

bool CDW_KoltControlBladeMover::OnDoubleClick(int x, int y) {
  (void)x, (void)y;
  return false;
}

bool CDW_KoltControlBladeMover::OnMouseUp(int x, int y) {
  (void)x, (void)y;
  return false;
}

bool CDW_KoltControlBladeMover::OnKeyDown(int keyCode, int modifiers) {
  (void)keyCode, (void)modifiers;
  return false;
}

bool CDW_KoltControlBladeMover::OnKeyUp(int character, int modifiers) {
  (void)character, (void)modifiers;
  return false;
}

// The key tests read the modifiers of the click being handled, else the keyboard's.
bool CDW_KoltControlBladeMover::IsControlKeyDown() {
  return ((inClick_ ? clickModifiers_ : GetCurrentKeyModifiers()) & controlKey) != 0;
}

bool CDW_KoltControlBladeMover::IsCommandKeyDown() {
  return ((inClick_ ? clickModifiers_ : GetCurrentKeyModifiers()) & cmdKey) != 0;
}

bool CDW_KoltControlBladeMover::IsOptionKeyDown() {
  return ((inClick_ ? clickModifiers_ : GetCurrentKeyModifiers()) & optionKey) != 0;
}

bool CDW_KoltControlBladeMover::IsShiftKeyDown() {
  return ((inClick_ ? clickModifiers_ : GetCurrentKeyModifiers()) & shiftKey) != 0;
}

// Invalidates the control rather than painting, so the new look appears with a later draw event.
// Before a control is attached it returns false.
bool CDW_KoltControlBladeMover::Redraw() {
  if (control_ == nullptr) return false;
  Invalidate();
  return true;
}
