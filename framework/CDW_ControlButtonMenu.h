// A bevel button that pops up a menu and reports the chosen item's command. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "draw/TDW_Icon.h"
#include "windowing/CarbonEvents.h"

class CDW_Menu;

class CDW_ControlButtonMenu : public CDW_Control {
 public:
  CDW_ControlButtonMenu() = default;
  ~CDW_ControlButtonMenu() override;

  // Fired with the button when it is pressed.
  TDW_Event<CDW_ControlButtonMenu*> Clicked;
  // Fired with the command ID of the chosen menu item (0 when the item has none).
  TDW_Event<unsigned long> CommandChosen;

  // The title is ignored: the button shows its icon.
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool OnAttached() override;
  // Removes the handler and forgets the menu; true.
  bool DestroyControl() override;

  // Attaches the menu (it stays the CDW_Menu's); answers the button's previous menu, null when
  // setting failed.
  MenuRef SetMenu(CDW_Menu& menu);
  bool SetIconResource(int resourceId, std::uint32_t iconId);
  MenuRef GetMenu() const { return menu_; }

  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  // The command of the item in the submenu with the ID, searched depth-first; 0 when none.
  static std::uint32_t FindSubmenuCommand(MenuID menuId, MenuItemIndex item, MenuRef menu);

 private:
  void RemoveHandler();

  MenuRef menu_ = nullptr;
  EventHandlerUPP handlerRoutine_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
};
