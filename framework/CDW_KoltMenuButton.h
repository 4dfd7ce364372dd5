// A bevel button that owns a pop-up menu and draws itself: two greys, a frame open to the left,
// the hover image while the pointer is over it and the menu face "menu.icns". It reports through
// two delegates, Pressed (the press of the button) and CommandChosen (the command ID of the menu
// item chosen, also from a submenu); each fires only when enabled, with listeners, and not while
// it is already firing. Used by the Layers section, the main window's page menu button and the
// library and pattern windows. Every event is afterwards left to the default handling, so a plain
// hit still reaches the owner dialog's OnCommand. Main thread only.
#pragma once

#include <cstdint>

#include "draw/TDW_Icon.h"
#include "framework/CDW_ControlButton.h"
#include "framework/TDW_Event.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltMenuButton : public CDW_ControlButton {
 public:
  // Answers true when it took the press; the pressed delegate then stays quiet.
  using ClickHandler = bool (*)(CDW_KoltMenuButton* button, void* user);

  // Icon slots: the face, the hover image, two unused.
  enum : int { kFaceIcon = 0, kHoverIcon = 1, kIconSlots = 4 };
  static constexpr const char* kFaceIconFile = "menu.icns";
  static constexpr const char* kHoverIconFile = "tool_hover.icns";
  // Greys of the face: top half, bottom half, frame.
  static constexpr int kTopGrey = 150, kBottomGrey = 135, kFrameGrey = 100;
  static constexpr int kFaceInset = 3;

  CDW_KoltMenuButton();
  // Removes the handler, then frees the owned menu and the icons.
  ~CDW_KoltMenuButton() override;

  TDW_Event<CDW_KoltMenuButton*> Pressed;
  TDW_Event<unsigned long> CommandChosen;

  // Replaces the click handler (null: none).
  void SetClickHandler(ClickHandler handler, void* user);
  // The menu becomes the button's pop-up menu and the button owns it from now on; value is kept
  // with it. Answers the menu it replaced, which goes back to the caller (null when there was
  // none, or when the menu was already the button's). On failure (no bevel button bound) answers
  // null and changes nothing.
  MenuRef SetMenu(MenuRef menu, std::int32_t value);
  MenuRef GetMenu() const { return menu_; }
  std::int32_t GetMenuValue() const { return menuValue_; }

  // The attach hook: installs the handler of hits, clicks, hover and drawing with its tracking
  // area, clears the hover state and loads the face and hover images. False when the handler
  // cannot be installed.
  bool OnAttached() override;
  virtual void MenuButtonHook() {}

  // Draws the face into a context whose user space is the button's bounds, y growing downwards.
  void Draw(cairo_t* context);
  bool IsHovering() const { return hover_; }
  const TDW_Icon& GetIcon(int slot) const { return icons_[slot]; }

  // The command of the item chosen as item `item` of the menu with ID chosenMenu: the first
  // submenu (searched depth-first) with that ID gives its item's command; with none, the owned
  // menu's item does. 0 when the item has no command.
  static std::uint32_t CommandOfChoice(MenuRef owned, MenuID chosenMenu, MenuItemIndex item);

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void OnMenuHit(EventRef event);
  void OnPress();
  void SetHover(bool hover);
  void RemoveHandler();

  ClickHandler clickHandler_ = nullptr;
  void* clickUser_ = nullptr;
  TDW_Icon icons_[kIconSlots];
  bool hover_ = false;
  MenuRef menu_ = nullptr;  // owned once set
  std::int32_t menuValue_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
