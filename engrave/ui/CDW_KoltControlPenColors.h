// The pen list of the pen colour set dialog: the pens of one set, one 24-point row each (swatch and
// name), the selected pen highlighted; a click selects the pen of its row. Scrolls by rows inside
// its scroll view. Draws into an offscreen of the control's size. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/ControlDefinitions.h"

class CDW_Dialog;
class TDW_PenSet;
struct TDW_Pen;

class CDW_KoltControlPenColors : public CDW_ControlScrollViewContent {
 public:
  static constexpr int kRowHeight = 24;
  // Colours (0xAABBGGRR): the selected row, the row frame.
  static constexpr std::uint32_t kSelectedRowColor = 0xFFFFD5B5u;
  static constexpr std::uint32_t kRowFrameColor = 0xFFCCCCCCu;

  explicit CDW_KoltControlPenColors(CDW_Dialog* owner = nullptr) : owner_(owner) {}
  ~CDW_KoltControlPenColors() override;

  // Set-up once bound: first row 0, the offscreen at the control's size, the draw and click
  // handlers, the scroll view told of the rows.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Shows the set (none empties the list) with the selected pen (not owned).
  void ShowSet(TDW_PenSet* set, TDW_Pen* selected);
  // Repaints; with notify the scroll view learns that the rows changed.
  void Refresh(bool notify);
  TDW_Pen* GetSelectedPen() const { return selected_; }
  void SetSelectedPen(TDW_Pen* pen) { selected_ = pen; }
  TDW_PenSet* GetShownSet() const { return set_; }

  // A press at a point of the control: the primary button selects the pen of the row, when there
  // is one; a press below the last row changes nothing.
  void OnPress(int x, int y, int button);

  // Content width and the number of pens (rows).
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;
  void RefreshScrollInfo() override;
  // The first row shown.
  int GetFirstRow();

  // Paints the rows into the offscreen.
  void Paint();
  const CDW_DrawContext& Offscreen() const { return offscreen_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  CDW_DrawContext offscreen_;
  CDW_Dialog* owner_;
  TDW_PenSet* set_ = nullptr;
  TDW_Pen* selected_ = nullptr;
  int contentWidth_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
