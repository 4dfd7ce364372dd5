// The grid of the font preview dialog: one cell per font of the all-fonts list, each showing a copy
// of the selected text object set in that font with the font's name under it. Clicks select and
// deselect fonts; the grid can show the selected fonts only and scale the samples (25 % to 200 %).
// Copies are made 40 at a time as cells come into view. The grid is rendered offscreen and copied
// to the view; it scrolls vertically inside its scroll view.
//
// Ownership: the control owns its copies; the sample object, the font manager and the dialog are
// not owned. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltFont;
class CDW_KoltFontManager;
class CDW_KoltObject;
class CDW_KoltObjectGroupText;
class CDW_KoltFontPreviewDialog;
struct TDW_DigiKeyStore;

class CDW_KoltControlFontPreview : public CDW_ControlScrollViewContent {
 public:
  static constexpr int kPrepareBatch = 40;
  static constexpr int kLabelHeight = 30;
  static constexpr int kTopMargin = 10;
  // 0x00BBGGRR.
  static constexpr std::uint32_t kBackground = 0xFFDDDDDDu;
  static constexpr std::uint32_t kSelectedFrame = 0xFFFF0000u;
  static constexpr std::uint32_t kFrame = 0xFFBBBBBBu;

  CDW_KoltControlFontPreview(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context,
                             CDW_KoltFontPreviewDialog* dialog);
  ~CDW_KoltControlFontPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  void GetScrollOffset(int& width, int& height) override;
  void ScrollTo(int x, int y) override;
  void OnScrolled(bool redraw) override;
  void RefreshScrollInfo() override;

  // Shows the text object (or none: frames and names only) in every font; clears the selection.
  void SetSampleObject(CDW_KoltObjectGroupText* object);
  void SetScale(double scale);
  void SetSelectedOnly(bool on) { selectedOnly_ = on; }
  void ClearSelection();
  // The record when exactly one font is selected and its index lies in the all-fonts list.
  CDW_KoltFont* GetSingleSelection(int& index);
  // The font index of the cell at a view point, -1 for none.
  int CellAt(int x, int y);
  // A first-button click at a view point: selects or deselects the font there.
  bool ToggleSelectionAt(int x, int y);
  void Render(bool framesOnly);
  void SendScrollEvent() { RefreshScrollInfo(); }

  const std::vector<std::int32_t>& GetSelection() const { return selection_; }
  bool IsSelectedOnly() const { return selectedOnly_; }
  int GetColumns() const { return columns_; }
  int GetLeftMargin() const { return leftMargin_; }
  int GetColumnGap() const { return columnGap_; }
  int GetContentHeight() const { return contentHeight_; }
  int GetCellWidth() const;
  int GetCellHeight() const;
  int GetCloneSlots() const { return static_cast<int>(clones_.size()); }
  const CDW_KoltObject* GetClone(int index) const;
  double GetScale() const { return scale_; }
  const CDW_DrawContext& GetOffscreen() const { return offscreen_; }
  // The fonts the grid shows: the all-fonts list's.
  int FontCount() const;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  int ScrollY();
  void Prepare(int fontIndex);
  void ResizeOffscreen(int width, int height);

  std::vector<std::int32_t> selection_;  // font indices, ascending
  int columns_ = 1;
  bool selectedOnly_ = false;
  int leftMargin_ = 10, columnGap_ = 16;
  CDW_DrawContext offscreen_;
  int viewHeight_ = 0, viewWidth_ = 400;
  int contentHeight_ = 1;
  std::vector<std::unique_ptr<CDW_KoltObject>> clones_;
  CDW_KoltObjectGroupText* sample_ = nullptr;  // not owned
  int sampleWidth_ = 100, sampleHeight_ = 100;  // pixels, at least 1
  double scale_ = 1.0;
  CDW_KoltFontManager* manager_;
  const TDW_DigiKeyStore* context_;
  CDW_KoltFontPreviewDialog* dialog_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
