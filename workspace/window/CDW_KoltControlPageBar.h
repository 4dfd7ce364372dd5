// The main window's page bar ('uPgb', below the canvas): the tab layout and drawing of
// CDW_KoltControlPageBarUI with the view's click and draw handler, the drag that reorders the
// pages (a one-pixel marker on the overlay image shows where the tab goes), the double click that
// opens the page dialog, and the bar's copy of the page menu "IDR_MENU_PAGES". The page commands
// are the main window's. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Menu.h"
#include "properties/CDW_KoltControlPageBarUI.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltWorkspaceUI;

class CDW_KoltControlPageBar : public CDW_KoltControlPageBarUI {
 public:
  static constexpr std::uint32_t kControlId = FourCC("uPgb");
  static constexpr int kFontSize = 11;
  static constexpr const char* kMenuName = "IDR_MENU_PAGES";
  // A press turns into a drag once the pointer is more than this far away in x or y.
  static constexpr int kDragThreshold = 1;
  enum : int { kModeIdle = 0, kModePressed = 1 };

  // The main window is borrowed; it owns the bar and outlives it.
  explicit CDW_KoltControlPageBar(CDW_KoltWorkspaceUI* mainWindow);
  ~CDW_KoltControlPageBar() override;

  // The base's images and icons with the names' font, the menu, the bar height and the view's
  // click and draw handler. False when the handler cannot be installed.
  bool OnAttached() override;
  bool DestroyControl() override;
  // Leaves overlay mode and draws the bar anew; the main window's page-bar refresh.
  bool Redraw() override;
  HIViewRef GetViewRef() override { return control_; }

  // A press in bar coordinates: on a tab its page becomes current and the close box asks to
  // delete it, otherwise the press may become a drag (tracked until the button is released
  // when track is set); the add button adds a page; the page list zone pops the page menu.
  void MouseDown(int x, int y, bool track);
  bool OnClick(int x, int y) override;
  // On a tab: that page becomes current and its page dialog opens; true. Elsewhere false.
  bool DoubleClick(int x, int y);
  bool OnDoubleClick(int x, int y) override { return DoubleClick(x, y); }
  // The same for a global (screen) point, as the window's double-click handler has it.
  bool DoubleClickAtGlobal(int x, int y);
  bool OnMouseDragged(int x, int y) override;
  // A drag moves the pressed page to the insertion place; the press ends either way.
  bool OnMouseUp(int x, int y) override;
  // Renders, then the bar or overlay image into the view's context (y growing downwards).
  void DrawInContext(cairo_t* context) override;
  CDW_Menu* GetContextMenu() override { return &menu_; }
  // 'mPgn', 'mPgd', a separator, then one item per page (6500 + index) with its name.
  void RebuildMenu() override;
  // Rebuilds the menu and refreshes the window's page views through SelectPage(-6500), which
  // chooses no page; no menu is shown.
  void RebuildAndSelectFromMenu();
  // The page list zone: the window's page menu, as its page menu button shows it.
  void OnPageListButton() override;
  void ShowImage(int which) override;

  int GetDragMode() const { return mode_; }
  bool IsDragging() const { return dragging_; }
  int GetPressedIndex() const { return pressedIndex_; }
  int GetTargetIndex() const { return targetIndex_; }
  int GetMarkerX() const { return markerX_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void TrackPress();
  void RemoveHandlers();

  CDW_KoltWorkspaceUI* mainWindow_ = nullptr;  // not owned
  CDW_Menu menu_;
  int mode_ = kModeIdle;
  bool dragging_ = false;
  int pressX_ = 0, pressY_ = 0;
  int pressedIndex_ = -1;
  int targetIndex_ = 0;
  int markerX_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
