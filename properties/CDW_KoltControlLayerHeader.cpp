/*
 * Paints the strip over the layers list and redraws it whenever its control gets a draw event.
 * Attaching loads the icons, makes the image and installs the handler; HandleEvent then passes the
 * context to Draw, which has Render lay out the image and copies it flipped into the view. A draw
 * event without a context goes on to the next handler.
 */
#include "properties/CDW_KoltControlLayerHeader.h"

#include <algorithm>

#include "base/CDW_String.h"
#include "draw/TDW_Font.h"
#include "framework/ControlCreation.h"

namespace {
// Repeats one level in the three colour bytes: 150 is 0x96 and gives 0x969696.
constexpr std::uint32_t LayerHeaderGrey(int level) { return std::uint32_t(level) * 0x010101u; }
}  // namespace

CDW_KoltControlLayerHeader::CDW_KoltControlLayerHeader(CDW_KoltPropertiesOwner* mainWindow)
    : mainWindow_(mainWindow) {}

CDW_KoltControlLayerHeader::~CDW_KoltControlLayerHeader() { RemoveHandler(); }

// Clearing the reference lets the destructor and OnAttached both call this without removing a
// handler twice.
void CDW_KoltControlLayerHeader::RemoveHandler() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
}

bool CDW_KoltControlLayerHeader::OnAttached() {
  visibleIcon_.LoadPng(kVisibleIconFile, 0);
  lockedIcon_.LoadPng(kLockedIconFile, 0);
  if (!image_.Create(kImageWidth, kImageHeight, 32)) return false;
  TDW_Font font;
  font.SetSize(kFontSize);
  image_.SetFont(font);
  height_ = GetHeight();
  // A second attach would otherwise leave two handlers installed and lose the reference to the
  // first.
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleEvent, 1, kEvents, this, &handler_) == noErr;
}

void CDW_KoltControlLayerHeader::Render() {
  if (!image_.GetContext()) return;
  // Nothing is drawn past the image.
  const int w = std::min(GetWidth(), kImageWidth),
            h = std::min(height_ > 0 ? height_ : GetHeight(), kImageHeight);
  if (w <= 0 || h <= 0) return;
  image_.FillRect(TDW_Rect{0, 0, w, h / 2}, LayerHeaderGrey(kBottomGrey));
  image_.FillRect(TDW_Rect{0, h / 2, w, h}, LayerHeaderGrey(kTopGrey));
  // Centres the marks: with h at 24, (24 - 16) / 2 = 4, so they span 4 to 20 from the bottom.
  const int markBottom = (h - kMarkSize) / 2;
  image_.DrawIcon(visibleIcon_,
                  TDW_Rect{kVisibleMarkX, markBottom, kVisibleMarkX + kMarkSize, markBottom + kMarkSize});
  image_.DrawIcon(lockedIcon_,
                  TDW_Rect{kLockedMarkX, markBottom, kLockedMarkX + kMarkSize, markBottom + kMarkSize});
  image_.DrawText(CDW_String(kTitleTextId), TDW_Rect{kTitleLeft, kTitleBaseline, kTitleRight, h});
  // One-pixel edges along the top, the left and the bottom; the right stays open.
  image_.FillRect(TDW_Rect{0, h - 1, w, h}, LayerHeaderGrey(kFrameGrey));
  image_.FillRect(TDW_Rect{0, 0, 1, h}, LayerHeaderGrey(kFrameGrey));
  image_.FillRect(TDW_Rect{0, 0, w, 1}, LayerHeaderGrey(kFrameGrey));
}

void CDW_KoltControlLayerHeader::Draw(cairo_t* context) {
  if (!context) return;
  Render();
  cairo_save(context);
  // Turns the y axis over, so a point y above the image's bottom lands at GetHeight() - y in the
  // view.
  cairo_translate(context, 0, GetHeight());
  cairo_scale(context, 1, -1);
  image_.DrawTo(context, 0, 0);
  cairo_restore(context);
}

OSStatus CDW_KoltControlLayerHeader::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltControlLayerHeader*>(data);
  if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlDraw) {
    if (cairo_t* context = DrawEventContext(event)) {
      self->Draw(context);
      return noErr;
    }
  }
  return CallNextEventHandler(next, event);
}
