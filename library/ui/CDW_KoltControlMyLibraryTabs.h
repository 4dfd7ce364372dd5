// The tab strip at the top of a library window (the design library, the fill-pattern chooser):
// one tab per view, as wide as the view's name plus 44 points, the current one light; a click
// selects the tab's view. The rightmost 50 points belong to the menu button and never change the
// tab. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/CDW_OffscreenContext.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_Menu.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltMyLibraryUI;

class CDW_KoltControlMyLibraryTabs : public CDW_Control {
 public:
  static constexpr int kSurfaceWidth = 2560;
  static constexpr int kSurfaceHeight = 100;
  static constexpr int kTabPadding = 44;
  static constexpr int kMenuButtonArea = 50;

  explicit CDW_KoltControlMyLibraryTabs(CDW_KoltMyLibraryUI* owner = nullptr) : owner_(owner) {}
  ~CDW_KoltControlMyLibraryTabs() override;

  // Makes the drawing surfaces, measures the strip and installs the click and draw handlers.
  bool OnAttached() override;

  // Draws the tabs into the first surface and rebuilds the list of tab edges.
  void Render();
  // A click at (x, y) in the strip's coordinates: selects the tab there (true when handled).
  bool OnClick(int x, int y);
  // The index of the tab at x in the strip, -1 for none (past the last tab or in the button area).
  int TabAt(int x, int y);

  void SetOwner(CDW_KoltMyLibraryUI* owner) { owner_ = owner; }
  const std::vector<std::int32_t>& GetTabEdges() const { return tabEdges_; }
  CDW_OffscreenContext& GetSurface() { return surfaces_[0]; }
  int GetStripHeight() const { return height_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  std::vector<std::int32_t> tabEdges_;
  CDW_OffscreenContext surfaces_[3];
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
  int height_ = 0;
  CDW_Menu contextMenu_;
  CDW_KoltMyLibraryUI* owner_ = nullptr;  // not owned
  std::int32_t pressed_ = 0;
};
