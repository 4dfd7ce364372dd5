/*
 * Keeps an off-screen picture of the strip and copies it to the window on a draw event. Render
 * paints that picture from the owner's views and records each tab's right edge in tabEdges_; TabAt
 * reads the edges back, so hit testing matches the last rendering. HandleEvent routes a click
 * through OnClick, which selects the view, renders again and asks for a redraw. OnAttached has to
 * make the surfaces first, because Render returns early without a drawing context.
 */
#include "library/ui/CDW_KoltControlMyLibraryTabs.h"

#include <algorithm>

#include "base/CDW_String.h"
#include "draw/TDW_Font.h"
#include "framework/ControlCreation.h"
#include "library/views/CDW_KoltMyLibraryUI.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

namespace {

// Copies one level into the red, green and blue bytes: 135 is 0x87 and gives 0x878787. The level
// must stay within 0 to 255, or it carries into the next byte.
constexpr std::uint32_t TabsGrey(int level) { return std::uint32_t(level) * 0x010101u; }
constexpr int kTabsFontSize = 11;

}  // namespace

CDW_KoltControlMyLibraryTabs::~CDW_KoltControlMyLibraryTabs() { RemoveHandler(); }

void CDW_KoltControlMyLibraryTabs::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlMyLibraryTabs::OnAttached() {
  if (!surfaces_[0].Create(kSurfaceWidth, kSurfaceHeight, 32) ||
      !surfaces_[1].Create(kSurfaceWidth, kSurfaceHeight, 32))
    return false;
  TDW_Font font;
  font.SetSize(kTabsFontSize);
  surfaces_[0].SetFont(font);
  height_ = GetHeight();
  RemoveHandler();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

void CDW_KoltControlMyLibraryTabs::Render() {
  // Cleared before the early returns, so a rendering that cannot draw leaves no old edges for
  // TabAt.
  tabEdges_.clear();
  CDW_OffscreenContext& surface = surfaces_[0];
  if (!surface.GetContext()) return;
  // Coordinates from the strip's bottom-left corner; nothing is drawn past the surface.
  const int w = std::min(GetWidth(), kSurfaceWidth),
            h = std::min(height_ > 0 ? height_ : GetHeight(), kSurfaceHeight);
  surface.FillRect(TDW_Rect{0, 0, w, h / 2}, TabsGrey(135));
  surface.FillRect(TDW_Rect{0, h / 2, w, h}, TabsGrey(150));
  if (!owner_) return;
  CDW_KoltMyLibraryViewUI* current = owner_->GetCurrentView();
  int x = 0;
  for (CDW_KoltMyLibraryViewUI* view : owner_->GetViews()) {
    if (view == nullptr) continue;
    const CDW_String name = view->GetViewName();
    int textWidth = 0, textHeight = 0;
    surface.MeasureText(name, textWidth, textHeight);
    // With names 60 and 30 wide the edges are 104 and 178, and the second tab starts at 104.
    const int edge = x + textWidth + kTabPadding;
    if (view == current) {
      surface.FillRect(TDW_Rect{x, 0, edge, h}, TabsGrey(235));
    } else {
      surface.FrameRect(TDW_Rect{x + 1, 1, edge - 1, h - 1}, TabsGrey(100));
      surface.FillRect(TDW_Rect{edge - 1, 0, edge, h}, TabsGrey(175));
    }
    surface.DrawText(name, TDW_Rect{x + 4, 6, x + textWidth + 4, h});
    tabEdges_.push_back(edge);
    x = edge;
  }
}

int CDW_KoltControlMyLibraryTabs::TabAt(int x, int y) {
  const int width = GetWidth(), height = GetHeight();
  // The menu button sits in the rightmost points of the strip.
  if (width - kMenuButtonArea < x && x < width && 0 < y && y < height) return -1;
  for (std::size_t i = 0; i < tabEdges_.size(); ++i) {
    // Edges grow from left to right, so the first one beyond x is the tab's: with edges 104 and
    // 178, x = 104 gives tab 1.
    if (tabEdges_[i] > x) return int(i);
  }
  return -1;
}

bool CDW_KoltControlMyLibraryTabs::OnClick(int x, int y) {
  // A click before the first draw finds the tabs all the same.
  if (tabEdges_.empty()) Render();
  const int tab = TabAt(x, y);
  if (tab < 0 || !owner_) return true;
  owner_->SelectView(tab);
  pressed_ = 0;
  Render();
  Invalidate();
  return true;
}

OSStatus CDW_KoltControlMyLibraryTabs::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* tabs = static_cast<CDW_KoltControlMyLibraryTabs*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      int x = 0, y = 0;
      tabs->GetMousePosition(x, y);
      tabs->OnClick(x, y);
      return noErr;
    }
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      tabs->Render();
      const CDW_OffscreenContext& shown = tabs->pressed_ == 1 ? tabs->surfaces_[1] : tabs->surfaces_[0];
      cairo_save(context);
      cairo_translate(context, 0, tabs->GetHeight());
      // With the translation above, y becomes height - y, because the context counts from the top:
      // in a strip 25 high, surface row 0 lands at 25. The translation has to come before the
      // scaling.
      cairo_scale(context, 1, -1);
      shown.DrawTo(context, 0, 0);
      cairo_restore(context);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}
