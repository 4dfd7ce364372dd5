/*
 * Draws the rows of preset list 0 into an offscreen canvas and answers the scroll view in rows
 * rather than pixels, so the vertical origin is itself the index of the top row. A new selection,
 * origin or list goes through Render, which repaints the canvas, and then Invalidate. OnAttached
 * makes the canvas and installs the handlers; before that Render returns at once. The selection is
 * kept as an id and looked up again on request, so no preset pointer is held between calls.
 */
#include "designtools/ui/CDW_KoltControlGradientPresets.h"

#include <algorithm>

#include "designtools/GradientPresetRows.h"
#include "designtools/TDW_GradientPresetList.h"
#include "designtools/ui/CDW_KoltControlFillGradient.h"
#include "designtools/ui/CDW_KoltGradientPresetsPane.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"
#include "windowing/ScrollViews.h"

namespace {

int GradientPresetsCount() {
  const TDW_GradientPresetList* list = FindGradientPresetList(0);
  return list != nullptr ? list->GetCount() : 0;
}

}  // namespace

CDW_KoltControlGradientPresets::~CDW_KoltControlGradientPresets() { RemoveHandler(); }

// Runs before each attach, on destroy and again in the destructor, so it has to cope with handlers
// that are already gone. The handlers carry this object as a bare pointer and must not outlive it.
void CDW_KoltControlGradientPresets::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlGradientPresets::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlGradientPresets::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  if (GetScrollView() != nullptr) GetScrollView()->SetLineSize(1, kGradientPresetRowHeight);
  TDW_Rect client;
  GetClientRect(client);
  width_ = std::max(1, client.Width());
  canvas_.Release();
  canvas_.Create(width_, std::max(1, client.Height()), CDW_DrawContext::kKindWindow);
  Render();
  SetControlReference(control_, this);
  // Installed after the base's handler, so the row-based scroll answers below come first.
  static const EventTypeSpec kEvents[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                          {kEventClassScrollable, kEventScrollableScrollTo},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlDraw}};
  // The 4 counts the entries of kEvents and has to change with them.
  if (InstallControlEventHandler(control_, HandleEvent, 4, kEvents, this, &handler_) != noErr) return false;
  if (HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_) != noErr) return false;
  if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this)
    GetScrollView()->ScrollToPosition(0, 0);
  return true;
}

OSStatus CDW_KoltControlGradientPresets::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlGradientPresets*>(self);
  if (GetEventClass(event) == kEventClassScrollable) {
    CDW_ControlScrollView* scroll = view->GetScrollView();
    if (GetEventKind(event) == kEventScrollableGetInfo) {
      int x = 0, y = 0;
      view->GetScrollOrigin(x, y);
      TDW_Rect client;
      view->GetClientRect(client);
      // Both heights are in rows: with 12 presets and room for 5 rows the image is 12 high and the
      // view 5, which leaves origins 0 to 7. A line size of 1 then stands for one preset.
      const HISize imageSize{double(view->width_), double(GradientPresetsCount())};
      const HISize viewSize{double(client.Width()), double(view->GetVisibleRows())};
      const HISize lineSize{1, 1};
      const HIPoint origin{double(x), double(y)};
      SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof imageSize, &imageSize);
      SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof viewSize, &viewSize);
      SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof lineSize, &lineSize);
      SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
      // A redraw still pending in the scroll view is served here, once the reply is filled in.
      const bool redraw = scroll != nullptr && scroll->IsRedrawPending();
      view->OnScrolled(redraw);
      return noErr;
    }
    if (GetEventKind(event) == kEventScrollableScrollTo) {
      HIPoint origin{};
      if (GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr,
                            &origin) != noErr)
        return eventNotHandledErr;
      view->ScrollTo(0, int(origin.y));
      return noErr;
    }
    return eventNotHandledErr;
  }
  bool leftClick = false;
  int x = 0, y = 0;
  const OSStatus status = HandleGradientControlEvent(event, *view, view->canvas_, leftClick, x, y);
  if (leftClick) view->PickAt(x, y);
  return status;
}

void CDW_KoltControlGradientPresets::NotifyInfoChanged() {
  // Storing the origin again clamps it to the new row count and tells the scroll view.
  CDW_ControlScrollView* scroll = GetScrollView();
  // The scroll view may hold another content, whose position must not be moved from here.
  if (scroll == nullptr || scroll->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  scroll->ScrollToPosition(x, y);
}

int CDW_KoltControlGradientPresets::GetVisibleRows() {
  TDW_Rect client;
  GetClientRect(client);
  return GradientPresetVisibleRows(client.Height());
}

// The origin counts rows, so y needs no division by the row height. Negative origins count as 0.
int CDW_KoltControlGradientPresets::GetFirstRow() {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  return std::max(0, y);
}

void CDW_KoltControlGradientPresets::GetScrollOffset(int& width, int& height) {
  width = width_;
  height = GradientPresetsCount();
}

// The origin is stored first because Render reads it back through GetFirstRow to choose the top
// row.
void CDW_KoltControlGradientPresets::ScrollTo(int x, int y) {
  if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this)
    GetScrollView()->SetScrollOrigin(x, y);
  Render();
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlGradientPresets::OnScrolled(bool redraw) {
  if (!redraw) return;
  Render();
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlGradientPresets::Render() {
  if (!canvas_.IsValid()) return;
  RenderGradientPresetRows(canvas_, FindGradientPresetList(0), GetFirstRow(), width_, canvas_.GetHeight(),
                           selectedId_);
}

void CDW_KoltControlGradientPresets::Refresh(bool notify) {
  Render();
  if (notify) NotifyInfoChanged();
  CDW_ControlScrollViewContent::Invalidate();
}

void CDW_KoltControlGradientPresets::SetSelected(const CDW_KoltGradientRecord* preset) {
  // Id 0 stands for no selection; GetSelected returns null for it without a search.
  selectedId_ = preset != nullptr ? preset->GetId() : 0;
  Render();
  NotifyInfoChanged();
  CDW_ControlScrollViewContent::Invalidate();
}

CDW_KoltGradientRecord* CDW_KoltControlGradientPresets::GetSelected() const {
  const TDW_GradientPresetList* list = FindGradientPresetList(0);
  if (list == nullptr || selectedId_ == 0) return nullptr;
  // A preset removed from the list since it was picked is not found, which gives null. Should two
  // share an id, the first wins.
  for (int i = 0; i < list->GetCount(); ++i) {
    if (list->GetAt(i)->GetId() == selectedId_) return list->GetAt(i);
  }
  return nullptr;
}

bool CDW_KoltControlGradientPresets::PickAt(int /*x*/, int y) {
  const TDW_GradientPresetList* list = FindGradientPresetList(0);
  // The row hit is counted from the top row: with 32-pixel rows and row 3 on top, y 70 lies in the
  // third visible row and gives preset 5.
  const int index = GradientPresetIndexAt(y, GetFirstRow(), GradientPresetsCount());
  if (list == nullptr || index < 0) return false;
  CDW_KoltGradientRecord* preset = list->GetAt(index);
  selectedId_ = preset->GetId();
  Render();
  CDW_ControlScrollViewContent::Invalidate();
  // Told last, so that a pane asking GetSelected from its callback already gets the new preset.
  if (owner_ != nullptr) owner_->OnPresetPicked(preset);
  return true;
}
