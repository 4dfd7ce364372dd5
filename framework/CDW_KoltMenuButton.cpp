/*
 * Draws a button with a drop-down menu and turns its events into callbacks. OnAttached installs
 * HandleEvent, which sends menu hits to CommandChosen, clicks to the click handler or Pressed, and
 * pointer entry and exit to the hover state that Draw reads. The menu given to SetMenu is shared
 * with the view but owned by this object, which disposes of it at the end.
 */
#include "framework/CDW_KoltMenuButton.h"

#include "framework/ControlCreation.h"
#include "windowing/Menus.h"

namespace {

// Maps a level of 0 to 255 onto cairo's 0 to 1; 51 becomes 0.2.
void MenuButtonGrey(cairo_t* context, int level) {
  const double v = level / 255.0;
  cairo_set_source_rgb(context, v, v, v);
}

// The submenu with the ID among the menu's items, depth-first; null when none has it.
MenuRef MenuButtonFindSubmenu(MenuRef menu, MenuID id, int depth) {
  // Menus from the interface file nest a few levels; a deeper chain can only be a loop.
  if (!menu || depth > 16) return nullptr;
  const int count = CountMenuItems(menu);
  // Menu items count from 1, so the last index is count itself.
  for (int i = 1; i <= count; ++i) {
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, MenuItemIndex(i), &sub) != noErr || !sub) continue;
    if (GetMenuID(sub) == id) return sub;
    if (MenuRef deeper = MenuButtonFindSubmenu(sub, id, depth + 1)) return deeper;
  }
  return nullptr;
}

}  // namespace

CDW_KoltMenuButton::CDW_KoltMenuButton() = default;

CDW_KoltMenuButton::~CDW_KoltMenuButton() {
  // The handler carries a plain pointer to this object, so it goes before anything else is torn
  // down.
  RemoveHandler();
  if (menu_) {
    // The view may outlive this object: it must not keep showing a freed menu.
    MenuRef none = nullptr;
    SetControlData(control_, 0, kControlBevelButtonOwnedMenuRefTag, sizeof none, &none);
    DisposeMenu(menu_);
  }
}

void CDW_KoltMenuButton::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

void CDW_KoltMenuButton::SetClickHandler(ClickHandler handler, void* user) {
  clickHandler_ = handler;
  clickUser_ = user;
}

// On success the button owns the new menu and the caller receives the one it replaced, to keep or
// dispose of. Null means either that nothing was replaced or that a call failed; after a failure
// menu_ is unchanged and the new menu stays with the caller.
MenuRef CDW_KoltMenuButton::SetMenu(MenuRef menu, std::int32_t value) {
  MenuRef previous = nullptr;
  if (GetControlData(control_, 0, kControlBevelButtonOwnedMenuRefTag, sizeof previous, &previous, nullptr) !=
      noErr)
    return nullptr;
  if (SetControlData(control_, 0, kControlBevelButtonOwnedMenuRefTag, sizeof menu, &menu) != noErr)
    return nullptr;
  menu_ = menu;
  menuValue_ = value;
  // The menu set again replaces nothing: the caller must not get back what the button owns.
  return previous == menu ? nullptr : previous;
}

bool CDW_KoltMenuButton::OnAttached() {
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlDraw}};
  // The 5 must match the number of entries in kEvents.
  if (InstallControlEventHandler(control_, HandleEvent, 5, kEvents, this, &handler_) != noErr) return false;
  HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  hover_ = false;
  icons_[kFaceIcon].LoadPng(kFaceIconFile, 0);
  icons_[kHoverIcon].LoadPng(kHoverIconFile, 0);
  return true;
}

// An item index counts within the menu it was chosen from: item 3 of a submenu is not item 3 of
// the owned menu. The search compares submenus only, so a choice from the top level finds none and
// falls back to the owned menu. The result is 0 when no command can be read.
std::uint32_t CDW_KoltMenuButton::CommandOfChoice(MenuRef owned, MenuID chosenMenu, MenuItemIndex item) {
  MenuRef source = MenuButtonFindSubmenu(owned, chosenMenu, 0);
  if (!source) source = owned;
  MenuCommand command = 0;
  if (!source || GetMenuItemCommandID(source, item, &command) != noErr) return 0;
  return command;
}

void CDW_KoltMenuButton::OnMenuHit(EventRef event) {
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
  // Hits on other parts are no menu choice. A missing part parameter leaves kControlNoPart and
  // ends here too.
  if (hit != control_ || part != kControlMenuPart) return;
  SInt16 item = 0;
  GetBevelButtonMenuValue(control_, &item);
  MenuID chosenMenu = 0;
  GetControlData(control_, 0, kControlBevelButtonLastMenuTag, sizeof chosenMenu, &chosenMenu, nullptr);
  // Item 0 or below means nothing was chosen. CommandChosen still fires, with 0, so listeners must
  // expect that value.
  const std::uint32_t command = item > 0 ? CommandOfChoice(menu_, chosenMenu, MenuItemIndex(item)) : 0;
  CommandChosen.Fire(command);
}

// A click handler that returns true consumes the press; without one, or when it returns false,
// Pressed fires.
void CDW_KoltMenuButton::OnPress() {
  if (clickHandler_ && clickHandler_(this, clickUser_)) return;
  Pressed.Fire(this);
}

void CDW_KoltMenuButton::SetHover(bool hover) {
  hover_ = hover;
  Invalidate();
}

void CDW_KoltMenuButton::Draw(cairo_t* context) {
  const int width = GetWidth(), height = GetHeight();
  if (!context || width <= 0 || height <= 0) return;
  cairo_save(context);
  MenuButtonGrey(context, kTopGrey);
  cairo_rectangle(context, 0, 0, width, height / 2);
  cairo_fill(context);
  MenuButtonGrey(context, kBottomGrey);
  // The lower half takes the rest of the integer division, so an odd height leaves no gap: 25
  // splits into 12 and 13.
  cairo_rectangle(context, 0, height / 2, width, height - height / 2);
  cairo_fill(context);
  // The frame's left edge lies just outside: the button joins what stands to its left.
  MenuButtonGrey(context, kFrameGrey);
  cairo_set_line_width(context, 1);
  // Half-pixel positions let the one-unit line fill whole pixels. At height 20 the horizontal
  // edges lie at 0.5 and 19.5, covering the first and last rows.
  cairo_rectangle(context, -0.5, 0.5, width, height - 1);
  cairo_stroke(context);
  // The hover picture is drawn first so that the face icon stays on top of it.
  if (hover_) DrawIconInRect(context, icons_[kHoverIcon], 0, 0, width, height);
  DrawIconInRect(context, icons_[kFaceIcon], kFaceInset, kFaceInset, width - 2 * kFaceInset,
                 height - 2 * kFaceInset);
  cairo_restore(context);
}

OSStatus CDW_KoltMenuButton::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltMenuButton*>(data);
  if (GetEventClass(event) != kEventClassControl) return CallNextEventHandler(next, event);
  switch (GetEventKind(event)) {
    case kEventControlHit:
      self->OnMenuHit(event);
      break;
    case kEventControlClick:
      self->OnPress();
      break;
    case kEventControlTrackingAreaEntered:
      self->SetHover(true);
      break;
    case kEventControlTrackingAreaExited:
      self->SetHover(false);
      break;
    case kEventControlDraw:
      // The whole face is drawn here; the standard bevel would paint over it.
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context);
        return noErr;
      }
      break;
    default:
      break;
  }
  // Events other than a finished draw travel on after their callback, so the standard button still
  // tracks the click and opens its menu.
  return CallNextEventHandler(next, event);
}
