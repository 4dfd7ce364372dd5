/*
 * Turns a bevel button's menu choices into CommandChosen events and its presses into Clicked
 * events. OnAttached installs one handler for three event kinds, with this object as its data. A
 * choice arrives either as a menu command, which already carries its ID, or as a hit on the menu
 * part, for which the ID is looked up through menu_. SetMenu therefore has to keep menu_ the same
 * as the menu the button holds.
 */
#include "framework/CDW_ControlButtonMenu.h"

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_Menu.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/Menus.h"

CDW_ControlButtonMenu::~CDW_ControlButtonMenu() {
  RemoveHandler();
  ReleaseButtonIcon(&icon_, &iconId_);
}

bool CDW_ControlButtonMenu::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                           const char*) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, nullptr) || !dialog) return false;
  ControlRef created = nullptr;
  const OSStatus status = NewBevelButton(dialog->GetWindow(), rect, nullptr, kControlBevelButtonNormalBevel,
                                         kControlBehaviorPushbutton, &created);
  if (!KeepCreatedControl(status, created, control_, lastError_)) return false;
  AttachToDialog(dialog, controlId);
  OnAttached();
  return true;
}

bool CDW_ControlButtonMenu::OnAttached() {
  // Removing the old handler first lets the control be attached again without two handlers, which
  // would report each choice twice.
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {
      {kEventClassControl, kEventControlHit},
      {kEventClassCommand, kEventCommandProcess},
      {kEventClassControl, kEventControlClick},
  };
  handlerRoutine_ = HandleEvent;
  return InstallControlEventHandler(control_, handlerRoutine_, 3, kEvents, this, &handler_) == noErr;
}

bool CDW_ControlButtonMenu::DestroyControl() {
  RemoveHandler();
  menu_ = nullptr;
  return true;
}

void CDW_ControlButtonMenu::RemoveHandler() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
}

MenuRef CDW_ControlButtonMenu::SetMenu(CDW_Menu& menu) {
  MenuRef previous = nullptr;
  // Read before the new menu is set, since afterwards the old one could no longer be asked for. It
  // stays null if the button had no menu, so a null answer alone does not prove failure.
  GetControlData(control_, 0, kControlBevelButtonOwnedMenuRefTag, sizeof previous, &previous, nullptr);
  MenuRef fresh = menu.GetMenuRef();
  if (SetControlData(control_, 0, kControlBevelButtonOwnedMenuRefTag, sizeof fresh, &fresh) != noErr) return nullptr;
  // Updated only after the button took the menu, so after a failure lookups still use the earlier
  // one.
  menu_ = fresh;
  return previous;
}

bool CDW_ControlButtonMenu::SetIconResource(int resourceId, std::uint32_t iconId) {
  return SetButtonIconResource(control_, resourceId, iconId, &icon_, &iconId_);
}

// Looks only at the submenus of the given menu, not at the menu's own ID. For menu ID 5 and item
// 3, if item 2 opens a submenu with ID 5, the answer is the command of that submenu's third item.
// A command of 0 counts as not found, and the search goes on into deeper levels.
std::uint32_t CDW_ControlButtonMenu::FindSubmenuCommand(MenuID menuId, MenuItemIndex item, MenuRef menu) {
  const int count = menu ? CountMenuItems(menu) : 0;
  // Menu items are numbered from 1.
  for (int i = 1; i <= count; ++i) {
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, MenuItemIndex(i), &sub) != noErr || !sub) continue;
    MenuCommand command = 0;
    if (GetMenuID(sub) == menuId && GetMenuItemCommandID(sub, item, &command) == noErr && command) return command;
    if (const std::uint32_t found = FindSubmenuCommand(menuId, item, sub)) return found;
  }
  return 0;
}

OSStatus CDW_ControlButtonMenu::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlButtonMenu*>(data);
  if (GetEventClass(event) == kEventClassCommand) {
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command) == noErr && (command.attributes & kHICommandFromMenu)) {
      self->CommandChosen.Fire(command.commandID);
      // A menu command ends here once reported; other commands go on to the next handler.
      return noErr;
    }
    return CallNextEventHandler(next, event);
  }
  if (GetEventKind(event) == kEventControlClick) {
    self->Clicked.Fire(self);
    // The press is passed on so that the button's normal tracking, which opens the menu, still
    // takes place.
    return CallNextEventHandler(next, event);
  }
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
  // An item number alone is ambiguous, as item 2 exists in many submenus, so the ID of the menu
  // last chosen from is read as well.
  MenuID lastMenu = 0;
  GetControlData(self->control_, 0, kControlBevelButtonLastMenuTag, sizeof lastMenu, &lastMenu, nullptr);
  SInt16 item = 0;
  GetBevelButtonMenuValue(self->control_, &item);
  if (hit == self->control_ && part == kControlMenuPart && item > 0) {
    std::uint32_t command = FindSubmenuCommand(lastMenu, MenuItemIndex(item), self->menu_);
    // Nothing was found in the submenus, so the item is taken as one of the top menu. If that has
    // no command either, 0 is reported.
    if (!command) {
      MenuCommand own = 0;
      if (GetMenuItemCommandID(self->menu_, MenuItemIndex(item), &own) == noErr) command = own;
    }
    self->CommandChosen.Fire(command);
  }
  return CallNextEventHandler(next, event);
}
