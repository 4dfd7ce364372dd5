// The stone palette of the rhinestone dialog: every stone of catalogue 0 drawn into a 40 x 40 cell,
// left to right and top to bottom from the control's top left; the chosen stone's cell is framed
// in blue. A click on a cell chooses its stone; a click beside the stones changes nothing. It sits
// in CDW_KoltControlRhinestoneStonesScrollView. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class TDW_Stone;

class CDW_KoltControlRhinestoneStones : public CDW_ControlScrollViewContent {
 public:
  static constexpr int kCellSize = 40;
  // The content size reported to the scroll view: the control's width by this height.
  static constexpr int kContentHeight = 500;
  // Drawing-context colours (red in the lowest byte).
  static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr std::uint32_t kChosenFrame = 0xFFFF0000u;

  CDW_KoltControlRhinestoneStones() = default;
  ~CDW_KoltControlRhinestoneStones() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;
  void RefreshScrollInfo() override;

  // Repaints the offscreen image: the stones in their cells and the chosen one framed. Follows
  // the control's size.
  void Render();
  // Chooses the stone (null: stone 0 of catalogue 0, or none); with redraw renders and redraws.
  void SelectStone(const TDW_Stone* stone, bool redraw);
  // The catalogue index of the stone in the cell under a control point; -1 for none.
  int CellIndexAt(int x, int y);
  // A primary click at a control point; true when it chose a stone.
  bool ChooseAt(int x, int y);

  const TDW_Stone* GetChosenStone() const { return chosen_; }
  int GetColumns() const { return columns_; }
  int GetGridHeight() const { return gridHeight_; }
  const CDW_DrawContext& GetSurface() const { return surface_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  // Columns and the offscreen image follow the control's size; true when it changed.
  bool FitToControl();

  CDW_DrawContext surface_;
  const TDW_Stone* chosen_ = nullptr;
  int columns_ = 400 / kCellSize;
  int width_ = 400;
  int height_ = 0;
  int gridHeight_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

// The scroll view around the palette; it only answers that it is attached.
class CDW_KoltControlRhinestoneStonesScrollView : public CDW_ControlScrollView {};
