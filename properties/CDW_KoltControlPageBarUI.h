// The page bar: one tab per page of the current document (name, page colour swatch, close box)
// and an add-page button after the last tab. This class lays the tabs out, draws the bar into an
// offscreen image and maps a click position to a page command of the main window; the main
// window's subclass supplies the event handler, mouse tracking, drag feedback and the page menu.
//
// Images are laid out from their bottom left corner (y growing upwards), as the other strips of
// the side bar are; click positions are view coordinates (y growing downwards). Only x decides a
// hit, so both agree. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/CDW_OffscreenContext.h"
#include "draw/TDW_Icon.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"

class CDW_Menu;
class CDW_KoltPropertiesOwner;

class CDW_KoltControlPageBarUI : public CDW_Control {
 public:
  static constexpr const char* kCloseIconFile = "close.icns";
  static constexpr const char* kAddIconFile = "addpage2.icns";
  static constexpr int kAddButtonWidth = 24;
  // A tab is its name's width plus this (margins, swatch and close box).
  static constexpr int kTabExtraWidth = 44;
  // The close box: the last pixels of a tab.
  static constexpr int kCloseBoxWidth = 18;
  // The page list zone at the right end of the bar.
  static constexpr int kListButtonWidth = 50;
  static constexpr int kIconSize = 16;
  // Colours (equal red, green and blue).
  static constexpr std::uint32_t kLowerGrey = 0x878787, kUpperGrey = 0x969696;
  static constexpr std::uint32_t kCurrentLower = 0xD7D7D7, kCurrentUpper = 0xEBEBEB;
  static constexpr std::uint32_t kDarkGrey = 0x646464, kSeparatorGrey = 0xAFAFAF, kWhite = 0xFFFFFF;
  enum : int { kShowBar = 0, kShowOverlay = 1 };

  // The main window is borrowed; it outlives the bar.
  explicit CDW_KoltControlPageBarUI(CDW_KoltPropertiesOwner* owner);
  ~CDW_KoltControlPageBarUI() override;

  // The creation hook: InitBar.
  bool OnAttached() override;
  bool GetClientRect(TDW_Rect& rect) override;
  // Render, show the bar image, mark GetViewRef for redrawing.
  void Invalidate() override;

  // The view to mark for redrawing; none here.
  virtual HIViewRef GetViewRef() { return nullptr; }
  // The icons, the bar height and both images at the client size; true.
  virtual bool InitBar();
  // First match: a tab (select it; its close box then asks to delete it), the add button (add a
  // page), the page list zone (OnPageListButton). True when a tab or the list zone took it.
  virtual bool OnClick(int x, int y);
  virtual bool OnDoubleClick(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual bool OnMouseUp(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual bool OnMouseDragged(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual bool HandleClick(int x, int y, std::uint32_t modifiers);
  virtual bool HandleDoubleClick(int x, int y, std::uint32_t modifiers);
  // Whether the bar takes presses, double clicks and tab drags; all of them here.
  virtual bool TakesClicks() { return true; }
  virtual bool TakesDoubleClicks() { return true; }
  virtual bool TakesDrags() { return true; }
  // The shown image into a context; nothing here.
  virtual void DrawInContext(cairo_t* context) { (void)context; }
  virtual CDW_Menu* GetContextMenu() { return nullptr; }
  virtual void RebuildMenu() {}
  virtual void SpareHook() {}
  // The bar into the bar image; the tab edges are rebuilt.
  virtual void Render();
  // A click in the page list zone where no tab or add button lies; nothing here.
  virtual void OnPageListButton() {}
  // The insertion place of a tab dropped at x: index and the x of its boundary. False (index the
  // tab count, marker the last edge) behind every tab.
  virtual bool GetDropIndex(int x, int& index, int& markerX);
  virtual void ShowImage(int which) = 0;

  // The x of the right edge of every tab, in page order, as the last Render laid them out.
  const std::vector<std::int32_t>& GetTabEdges() const { return tabEdges_; }
  int GetLastEdge() const { return tabEdges_.empty() ? 0 : tabEdges_.back(); }
  CDW_OffscreenContext& GetBarImage() { return barImage_; }
  CDW_OffscreenContext& GetOverlayImage() { return overlayImage_; }
  int GetShownImage() const { return shownImage_; }
  int GetBarHeight() const { return barHeight_; }
  int GetAddButtonWidth() const { return addButtonWidth_; }
  CDW_KoltPropertiesOwner* GetOwner() const { return owner_; }
  // The page names' font size (the default family); applied whenever the images are made again.
  void SetFontSize(int size);

 protected:
  // Both images at width x height, 32 bits, with the names' font.
  bool MakeImages(int width, int height);

  std::vector<std::int32_t> tabEdges_;
  TDW_Icon closeIcon_;
  TDW_Icon addIcon_;
  CDW_OffscreenContext barImage_;
  CDW_OffscreenContext overlayImage_;
  int barHeight_ = 0;
  int shownImage_ = kShowBar;
  int addButtonWidth_ = kAddButtonWidth;
  int fontSize_ = CDW_OffscreenContext::kDefaultSize;
  CDW_KoltPropertiesOwner* owner_ = nullptr;  // not owned
};
