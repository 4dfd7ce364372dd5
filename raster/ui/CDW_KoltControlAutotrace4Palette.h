// The palette of the trace dialog's colour mode: one 32 x 32 cell per colour of the prepared
// bitmap's palette, row after row; a click switches the colour's trace flag (paletteSelection of
// the main window's trace settings) off or on, and a switched-off colour is struck through.
// Scrolls by rows inside its scroll view. The colours and flags are the dialog's; the control
// keeps none. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltAutotrace4Dialog;

class CDW_KoltControlAutotrace4Palette : public CDW_ControlScrollViewContent {
 public:
  static constexpr int kCellSize = 32;
  // 0x00BBGGRR.
  static constexpr std::uint32_t kStrikeColor = 0xFF0000FFu;
  static constexpr std::uint32_t kBackground = 0xFFFFFFFFu;

  explicit CDW_KoltControlAutotrace4Palette(CDW_KoltAutotrace4Dialog* dialog) : dialog_(dialog) {}
  ~CDW_KoltControlAutotrace4Palette() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  // (view width, rows): the scroll view scrolls by rows.
  void GetScrollOffset(int& width, int& height) override;
  void ScrollTo(int x, int y) override;
  void OnScrolled(bool redraw) override;
  void RefreshScrollInfo() override;
  void Invalidate() override;

  // After every colour reduction: render and scroll back to the first row.
  void Refresh();
  void Render();
  // A primary click at a point of the control: toggles the colour of the cell there; a point in
  // no cell (below the last, right of the last column) does nothing. True when a flag changed.
  bool ToggleColorAt(int x, int y);
  // The palette index of the cell at a control point with the view scrolled down by originRow
  // rows; -1 for a point in no cell of the palette.
  int CellIndexAt(int x, int y, int originRow) const;

  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  const CDW_DrawContext& GetSurface() const { return surface_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  int PaletteSize() const;
  int OriginRow();

  CDW_DrawContext surface_;
  CDW_KoltAutotrace4Dialog* dialog_;
  int columns_ = 1;
  int viewHeight_ = 0;
  int viewWidth_ = 400;
  int rows_ = 1;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
