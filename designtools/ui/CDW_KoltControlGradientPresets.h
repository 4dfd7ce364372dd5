// The scrolling list of the gradient presets (list 0) in the presets pane: one 32-pixel row per
// preset with a swatch and its name, the picked preset highlighted. It scrolls by whole rows
// inside its scroll view, answers the scroll information itself, and tells its pane when a left
// click picks a preset. Draws into an offscreen context of its size. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltGradientPresetsPane;
class CDW_KoltGradientRecord;

class CDW_KoltControlGradientPresets : public CDW_ControlScrollViewContent {
 public:
  // The pane is told of picks; not owned, may be null.
  explicit CDW_KoltControlGradientPresets(CDW_KoltGradientPresetsPane* owner) : owner_(owner) {}
  ~CDW_KoltControlGradientPresets() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  // (width, number of presets): the scroll view scrolls by rows.
  void GetScrollOffset(int& width, int& height) override;
  void ScrollTo(int x, int y) override;
  void OnScrolled(bool redraw) override;

  // Renders; with notify the scroll view is told that the information changed.
  void Refresh(bool notify);
  // Highlights the preset (null for none) without telling the pane.
  void SetSelected(const CDW_KoltGradientRecord* preset);
  // The picked preset while it is still in list 0; null otherwise.
  CDW_KoltGradientRecord* GetSelected() const;
  // A left click at a point of the control: the preset in that row becomes the picked one and the
  // pane is told. False (nothing changes) below the last row.
  bool PickAt(int x, int y);
  // Whole rows the client area shows.
  int GetVisibleRows();
  int GetFirstRow();
  const CDW_DrawContext& GetCanvas() const { return canvas_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void Render();
  void NotifyInfoChanged();

  CDW_DrawContext canvas_;
  int width_ = 1;
  CDW_KoltGradientPresetsPane* owner_;
  std::int32_t selectedId_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
