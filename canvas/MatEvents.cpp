// The canvas's input: the view's Carbon events, pointer and key routing to the current tool, the
// tool registry with its stack of temporary tools, the cursor set and the two context menus.
#include <cmath>
#include <cstdio>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "canvas/tools/CDW_KoltToolUI_Distort.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/TDW_AppSettings.h"
#include "platform/KeyMap.h"
#include "windowing/Appearance.h"
#include "windowing/CarbonEvents.h"
#include "windowing/DataBrowser.h"

namespace {

// The Option bit of Carbon's modifier word; OnMouseWheel tests it to tell a zoom gesture from
// plain scrolling.
constexpr std::uint32_t kEventsOptionKey = 0x0800;

// Text mode and cursor kind of the tools that simply become current.
struct EventsToolLook {
  int textMode;
  // An index into kEventsCursors, so the rows of that table and the numbers returned below must
  // move together.
  int cursorKind;
};

// Read by the last branch of SelectToolById. The node and distort tools, when installed, and
// kToolDraw get their text mode and cursor there, not from this switch.
EventsToolLook EventsLookOf(int id) {
  switch (id) {
    case kToolText:
      return {1, 21};
    case kToolTextVert:
      return {1, 22};
    case kToolTextPath:
      return {1, 23};
    case kToolZoom:
      return {0, 25};
    case kToolZoomOut:
      return {0, 26};
    case kToolHand:
      return {0, 12};
    case kToolCut:
      return {0, 5};
    case kToolEyeDropper:
      return {0, 27};
    case kToolCrop:
      return {0, 1};
    case kToolTextArch:
      return {1, 24};
    case kToolArrow:
      return {0, 1};
    default:
      return {0, 5};  // the drawing, selection, brush and shape tools
  }
}

// One cursor kind: an image with its hot spot, a theme cursor, or nothing; and the offset added to
// pointer positions.
struct EventsCursorEntry {
  // Null with a theme of -1 makes an empty record: selecting that kind still sets the offsets, but
  // the cursor on screen stays as it was.
  const char* image;
  int hotX, hotY;
  int theme;  // -1: none
  // Unlike the hot spot, which belongs to the image, this is added to the pointer position before
  // the tool sees a press or a double click. Kind 27 has (0, 16), so a press at (100, 100) reaches
  // the tool as (100, 116).
  int offsetX, offsetY;
};

// The row number is the cursor kind passed to SetCursor, counted from 0: the hand is row 12, the
// zoom cursors are rows 25 and 26. Inserting or removing a row renumbers the kinds after it and
// breaks the literals in EventsLookOf and SelectToolById.
constexpr EventsCursorEntry kEventsCursors[CDW_KoltControlMatUI::kCursorCount] = {
    {nullptr, 0, 0, kThemeArrowCursor, 0, 0},
    {"cursor_arrowmove.png", 0, 0, -1, 0, 0},
    {"cursor_arrownode.png", 0, 0, -1, 1, 1},
    {"cursor_nodeedge.png", 0, 0, -1, 1, 1},
    {"cursor_nodemove.png", 0, 0, -1, 1, 1},
    {nullptr, 0, 0, kThemeCrossCursor, 0, 0},
    {"cursor_bez.png", 5, 0, -1, 0, 0},
    {"cursor_bezadd.png", 5, 0, -1, 0, 0},
    {"cursor_bezminus.png", 5, 0, -1, 0, 0},
    {"cursor_beznode2.png", 5, 0, -1, 0, 0},
    {"cursor_beznode.png", 5, 0, -1, 0, 0},
    {"cursor_bezx.png", 5, 0, -1, 0, 0},
    {"cursor_hand.png", 8, 8, -1, 0, 0},
    {nullptr, 0, 0, -1, 0, 0},
    {"cursor_arrowdrag.png", 0, 0, -1, 0, 0},
    {"cursor_ns.png", 8, 8, -1, 0, 0},
    {"cursor_we.png", 8, 8, -1, 0, 0},
    {"cursor_nw_se.png", 8, 8, -1, 0, 0},
    {"cursor_ne_sw.png", 8, 8, -1, 0, 0},
    {nullptr, 0, 0, kThemeIBeamCursor, 0, 0},
    {nullptr, 0, 0, -1, 0, 0},
    {nullptr, 0, 0, -1, 0, 0},
    {nullptr, 0, 0, -1, 8, 8},
    {"cursor_textpath.png", 0, 0, -1, 8, 8},
    {nullptr, 0, 0, -1, 0, 0},
    {"cursor_zoomin.png", 0, 0, -1, 0, 0},
    {"cursor_zoomout.png", 0, 0, -1, 0, 0},
    {"cursor_dropper.png", 0, 0, -1, 0, 16},
    {"cursor_rotatetl.png", 8, 8, -1, 0, 0},
    {"cursor_skewt.png", 8, 8, -1, 0, 0},
    {"cursor_rotatetr.png", 8, 8, -1, 0, 0},
    {"cursor_skewr.png", 8, 8, -1, 0, 0},
    {"cursor_rotatebr.png", 8, 8, -1, 0, 0},
    {"cursor_skewb.png", 8, 8, -1, 0, 0},
    {"cursor_rotatebl.png", 8, 8, -1, 0, 0},
    {"cursor_skewl.png", 8, 8, -1, 0, 0},
};

// Polls the keyboard as it is now, without regard to the event being handled or to lastModifiers_.
bool EventsKeyDown(int code) {
  KeyMap keys;
  GetKeys(keys);
  return IsKeyInMap(keys, code);
}

// The object kinds for which ShowObjectMenu can offer ungrouping; the selection's own CanUngroup
// must agree as well.
bool EventsIsGroupKind(int kind) { return kind == 1 || kind == 4 || kind == 8; }

}  // namespace

// ---- Carbon events ----

OSStatus CDW_KoltControlMatUI::OnControlEvent(EventRef event) {
  const UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
  // The two scroll view requests are answered before the pending picture is drawn, so asking for
  // scroll geometry or moving the position does not trigger that drawing.
  if (eventClass == kEventClassScrollable && kind == kEventScrollableGetInfo)
    return OnScrollableGetInfo(event);
  if (eventClass == kEventClassScrollable && kind == kEventScrollableScrollTo)
    return OnScrollableScrollTo(event);
  // A zoom step's picture, unless the event is the resize that draws it anyway.
  if (!(eventClass == kEventClassControl && kind == kEventControlBoundsChanged)) DrawPendingPicture();
  // Wheel events have their own event class and must be handled before the test below turns away
  // whatever is not a control event.
  if (eventClass == kEventClassMouse && kind == kEventMouseWheelMoved) {
    SInt32 delta = 0;
    UInt32 modifiers = 0;
    GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof delta, nullptr, &delta);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                      &modifiers);
    return OnMouseWheel(delta, modifiers);
  }
  if (eventClass != kEventClassControl) return eventNotHandledErr;
  switch (kind) {
    case kEventControlDraw: {
      cairo_t* context = nullptr;
      if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                            nullptr, &context) != noErr ||
          context == nullptr)
        return eventNotHandledErr;
      // The context belongs to the event, so its state is saved and restored around the drawing,
      // and lastContext_ is cleared afterwards so that no pointer to it outlives the event.
      cairo_save(context);
      OnDrawEvent(context);
      cairo_restore(context);
      lastContext_ = nullptr;
      return noErr;
    }
    case kEventControlContextualMenuClick:
      OnContextClick();
      return noErr;
    case kEventControlClick: {
      // Stays 1, the primary button, when the event carries no button parameter, so such a click
      // is handled as an ordinary press.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      // A secondary press that no contextual click took stays with the view.
      if (button != 1) return noErr;
      UInt32 modifiers = 0;
      // An event without modifiers falls back to the modifier keys held at this moment.
      if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                            &modifiers) != noErr)
        modifiers = GetCurrentKeyModifiers();
      OnMouseDown(modifiers);
      return noErr;
    }
    case kEventControlTrackingAreaEntered:
      OnPointerEntered();
      // Entering and leaving are reported as not handled although the cursor has changed, so other
      // handlers still receive them.
      return eventNotHandledErr;
    case kEventControlTrackingAreaExited:
      OnPointerExited();
      return eventNotHandledErr;
    case kEventControlBoundsChanged:
      // The view was resized (a scroll view fits it to what it shows): the layers follow.
      OnResize();
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

OSStatus CDW_KoltControlMatUI::OnMouseWheel(std::int32_t delta, std::uint32_t modifiers) {
  // Without Option, or without a window to do the zooming, the event is passed on and can scroll
  // the view as usual.
  if ((modifiers & kEventsOptionKey) == 0 || owner_ == nullptr) return eventNotHandledErr;
  if (delta > 0)
    owner_->ZoomIn();
  else
    owner_->ZoomOut();
  return noErr;
}

// ---- pointer ----

bool CDW_KoltControlMatUI::OnMouseDown(std::uint32_t modifiers) {
  if (GetCurrentPage() == nullptr) return false;
  // A field of the window keeps no focus while the canvas is clicked.
  if (control_ != nullptr && GetWindow() != nullptr) ClearKeyboardFocus(GetWindow());
  // Set before the preview and tool tests, so it records the button itself even when no tool
  // receives the press. With no current page the method has already returned and the flag is
  // unchanged.
  buttonDown_ = true;
  int x = 0, y = 0;
  // The position is read from the pointer, not from the event, and is in view coordinates; the
  // cursor's offset is added only on the way to the tool.
  GetMouseInView(x, y);
  if (previewing_ || currentTool_ == nullptr) return false;
  return currentTool_->MouseDown(x + hotSpotX_, y + hotSpotY_, modifiers);
}

bool CDW_KoltControlMatUI::OnMouseUp(int x, int y, std::uint32_t modifiers) {
  // Cleared ahead of the early return, so a release during a preview or without a tool still ends
  // the press.
  buttonDown_ = false;
  if (previewing_ || currentTool_ == nullptr) return false;
  return currentTool_->MouseUp(x, y, modifiers);
}

bool CDW_KoltControlMatUI::OnMouseMoved(int x, int y, std::uint32_t modifiers) {
  (void)x;
  (void)y;
  // True ends the handling here: neither the status bar nor the tool hears of the move while
  // another view is active.
  if (owner_ != nullptr && !owner_->IsCanvasActive()) return true;
  if (GetCurrentPage() == nullptr) return false;
  int vx = 0, vy = 0;
  // The position passed in is ignored in favour of the pointer's place in the view, which
  // ViewToDocument and the tool both expect.
  GetMouseInView(vx, vy);
  double dx = 0, dy = 0;
  ViewToDocument(vx, vy, dx, dy);
  const double factor = GetUnitFactor();
  // The factor turns document units into the display unit. The status bar follows the pointer
  // during a preview too; only the tool is left out then.
  if (owner_ != nullptr) owner_->ShowCursorPosition(dx * factor, dy * factor);
  if (!previewing_ && currentTool_ != nullptr) currentTool_->MouseMoved(vx, vy, modifiers);
  Flush(true);
  return false;
}

bool CDW_KoltControlMatUI::OnDoubleClick(int x, int y, std::uint32_t modifiers) {
  if (x < 0 || y < 0 || GetCurrentPage() == nullptr || previewing_ || currentTool_ == nullptr) return false;
  // The right and bottom edges are outside: with a content rectangle from 0 to 500, x = 499 is
  // accepted and x = 500 is not. The test uses the raw position, before the cursor's offset is
  // added.
  if (x < contentRect_.left || x >= contentRect_.right || y < contentRect_.top || y >= contentRect_.bottom)
    return false;
  return currentTool_->DoubleClick(x + hotSpotX_, y + hotSpotY_, modifiers);
}

void CDW_KoltControlMatUI::OnPointerEntered() { SetCursor(cursorKind_, true); }

// Shows the arrow without touching cursorKind_, so the tool's cursor can be put back when the
// pointer returns. That is why OnPointerEntered forces SetCursor: the kind has not changed and
// would otherwise be skipped.
void CDW_KoltControlMatUI::OnPointerExited() { SetArrowCursor(); }

void CDW_KoltControlMatUI::OnContextClick() {
  Point where;
  GetGlobalMouse(&where);
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // An empty selection brings up the menu for the document, anything selected the one for objects.
  // The position passed on is in global coordinates.
  if (page->GetSelection().CountObjects(nullptr) == 0)
    ShowDocumentMenu(where.h, where.v);
  else
    ShowObjectMenu(where.h, where.v);
}

// ---- keys ----

bool CDW_KoltControlMatUI::OnSpecialKey(signed char character) {
  // These are Mac character codes: 3 is Enter on the keypad, 13 is Return, 28 to 31 are the
  // arrows, 127 is forward delete. Apart from the space, a listed key counts as handled even when
  // there is no current tool to act on it.
  switch (character) {
    case 3:
      OnEnterKey();
      return true;
    case 8:
      OnBackspaceKey();
      return true;
    case 13:
      OnReturnKey();
      return true;
    case 27:
      OnEscapeKey();
      return true;
    case 28:
      OnArrowLeftKey();
      return true;
    case 29:
      OnArrowRightKey();
      return true;
    case 30:
      OnArrowUpKey();
      return true;
    case 31:
      OnArrowDownKey();
      return true;
    case 32:
      return OnSpaceKey();
    case 127:
      OnDeleteKey();
      return true;
    default:
      return false;
  }
}

void CDW_KoltControlMatUI::OnEnterKey() {
  if (currentTool_ != nullptr) currentTool_->EnterKey();
}
void CDW_KoltControlMatUI::OnBackspaceKey() {
  if (currentTool_ != nullptr) currentTool_->BackspaceKey();
}
void CDW_KoltControlMatUI::OnReturnKey() {
  if (currentTool_ != nullptr) currentTool_->ReturnKey();
}
void CDW_KoltControlMatUI::OnEscapeKey() {
  if (currentTool_ != nullptr) currentTool_->Cancel();
}
void CDW_KoltControlMatUI::OnArrowLeftKey() {
  if (currentTool_ != nullptr) currentTool_->ArrowLeft();
}
void CDW_KoltControlMatUI::OnArrowRightKey() {
  if (currentTool_ != nullptr) currentTool_->ArrowRight();
}
void CDW_KoltControlMatUI::OnArrowUpKey() {
  if (currentTool_ != nullptr) currentTool_->ArrowUp();
}
void CDW_KoltControlMatUI::OnArrowDownKey() {
  if (currentTool_ != nullptr) currentTool_->ArrowDown();
}
void CDW_KoltControlMatUI::OnDeleteKey() {
  if (currentTool_ != nullptr) currentTool_->DeleteKey();
}

bool CDW_KoltControlMatUI::OnSpaceKey() {
  // A space already being counted does not push the hand again; OnKeyUp sets the counter back to
  // 0.
  if (spaceCounter_ > 0) return false;
  TDW_KoltDocument* document = GetDocument();
  const int id = document != nullptr ? document->toolData.currentTool : currentToolId_;
  // Only the arrow, node and zoom tools lend their place to the hand. For the others the space is
  // reported as unhandled, so a text tool can still receive it as a character.
  if (id != kToolArrow && id != kToolArrowNode && id != kToolZoom && id != kToolZoomOut) return false;
  PushHandTool();
  return true;
}

bool CDW_KoltControlMatUI::OnKeyDown(EventRef event) {
  // The current tool has first claim on the key; the shortcuts below see only what it declines.
  if (currentTool_ != nullptr && currentTool_->KeyDown(event)) return true;
  // Stays 0 if the event has no character, and 0 matches no shortcut.
  char character = 0;
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  (void)modifiers;
  TDW_KoltDocument* document = GetDocument();
  const int id = document != nullptr ? document->toolData.currentTool : currentToolId_;
  // While a text tool is selected, letters are text and must not switch tools.
  if (id == kToolText || id == kToolTextVert || id == kToolTextPath || id == kToolTextArch) return false;
  int shortcut = -1;
  // Only lower-case letters match, so a capital typed with Shift or Caps Lock selects nothing.
  switch (character) {
    case 'a':
      shortcut = kToolArrowNode;
      break;
    case 'h':
      shortcut = kToolHand;
      break;
    case 'p':
      shortcut = kToolDraw;
      break;
    case 't':
      shortcut = kToolText;
      break;
    case 'v':
      shortcut = kToolArrow;
      break;
    case 'z':
      shortcut = kToolZoom;
      break;
    default:
      break;
  }
  if (shortcut >= 0 && owner_ != nullptr) owner_->SelectTool(shortcut);
  // False even after a shortcut has selected a tool, so callers cannot take the result as a sign
  // that nothing happened.
  return false;
}

void CDW_KoltControlMatUI::OnKeyUp() {
  // Any key release ends a temporary tool, not just the release of the key that started it. With
  // fewer than two tools stacked the call does nothing.
  PopTemporaryTool();
  if (spaceCounter_ > 0) spaceCounter_ = 0;
}

void CDW_KoltControlMatUI::OnModifiersChanged(std::uint32_t modifiers) {
  lastModifiers_ = modifiers;
  // A tool that handles the change keeps the tool stack as it is. Otherwise the change counts as a
  // key release and takes the canvas back to the bottom tool.
  if (currentTool_ != nullptr && currentTool_->ModifiersChanged(modifiers)) return;
  OnKeyUp();
}

void CDW_KoltControlMatUI::ReleaseModifiers() {
  // While a temporary tool is in use, both the recorded modifiers and the stack are left for the
  // later key events to settle.
  if (HasTemporaryTool()) return;
  lastModifiers_ = 0;
  OnKeyUp();
}

bool CDW_KoltControlMatUI::IsShiftDown() { return EventsKeyDown(kKeyCodeShift); }
bool CDW_KoltControlMatUI::IsControlDown() { return EventsKeyDown(kKeyCodeControl); }
bool CDW_KoltControlMatUI::IsCommandDown() { return EventsKeyDown(kKeyCodeCommand); }
bool CDW_KoltControlMatUI::IsOptionDown() { return EventsKeyDown(kKeyCodeOption); }
bool CDW_KoltControlMatUI::IsSpaceDown() { return EventsKeyDown(kKeyCodeSpace); }

// ---- tool registry ----

void CDW_KoltControlMatUI::InstallTool(int id, std::unique_ptr<CDW_KoltToolUI> tool) {
  if (id < 0 || id >= int(tools_.size())) return;
  CDW_KoltToolUI* old = tools_[id].get();
  // The raw pointers are moved off the old tool before the slot is assigned, because that
  // assignment destroys it. A replaced current tool hands over to the new one; a replaced parked
  // tool is simply forgotten.
  if (currentTool_ == old) currentTool_ = tool.get();
  if (parkedTool_ == old) parkedTool_ = nullptr;
  tools_[id] = std::move(tool);
}

CDW_KoltToolUI* CDW_KoltControlMatUI::GetTool(int id) const {
  if (id < 0 || id >= int(tools_.size())) return nullptr;
  return tools_[id].get();
}

// With clearStack the id becomes the sole entry of the stack, as for a tool the user chose.
// Without it the stack is the caller's affair: EventsPushAndSelect pushes beforehand,
// PopTemporaryTool pushes afterwards.
void CDW_KoltControlMatUI::SelectToolById(int id, bool clearStack) {
  if (clearStack) {
    // Each entry is released once, from the top down, to match the Retain that PushTool gave it.
    // The stack must be empty before PushTool runs, or it would suspend a tool that has just been
    // released.
    for (auto it = toolStack_.rbegin(); it != toolStack_.rend(); ++it)
      if (CDW_KoltToolUI* tool = GetTool(*it)) tool->Release();
    toolStack_.clear();
    PushTool(id);
  }
  if (previewing_) {
    // The window is told first, while previewing_ is still set; clearing the flag here also covers
    // a canvas without an owner.
    if (owner_ != nullptr) owner_->LeavePreviewMode(true);
    previewing_ = false;
  }
  // Must run before currentTool_ changes, since it resets the outgoing tool. Choosing the same id
  // again keeps that tool's state.
  if (id != currentToolId_) ResetTools();
  currentToolId_ = id;

  bool overlayDrawn = false;
  CDW_KoltToolUI* tool = GetTool(id);
  if (id == kToolArrowNode && tool != nullptr) {
    currentTool_ = tool;
    textMode_ = 0;
    SetCursor(2, false);
    RedrawObjectPicture();
    CopyLayer(ObjectPicture(), Layer(kScratchLayer));
    // The view transform applies only to the node marks. Without the restore it would stay on the
    // scratch layer and affect whatever is drawn there next.
    Layer(kScratchLayer).Save();
    ApplyViewTransform(Layer(kScratchLayer));
    DrawSelectionNodeMarks(Layer(kScratchLayer));
    Layer(kScratchLayer).Restore();
    CopyLayer(Layer(kScratchLayer), Display());
    DrawOverlayUnlessPreviewing(Display());
    overlayDrawn = true;
  } else if (id == kToolDistort && tool != nullptr) {
    currentTool_ = tool;
    textMode_ = 0;
    SetCursor(1, false);
    TDW_KoltPage* page = GetCurrentPage();
    // The slot may hold a tool of another class; the corners are then left alone, and the rest of
    // the branch runs as usual.
    auto* distort = dynamic_cast<CDW_KoltToolUI_Distort*>(tool);
    if (page != nullptr && distort != nullptr) distort->TakeCornersFromSelection(page->GetSelection());
    RedrawObjectPicture();
    CopyLayer(ObjectPicture(), Display());
    DrawDistortHandles(Display());
    overlayDrawn = true;
  } else if (id == 12) {
    // currentTool_ is not changed here, so input still goes to the previous tool although
    // currentToolId_ is already 12.
    textMode_ = 0;
    SetCursor(1, false);
    RedrawObjectPicture();
    CopyLayer(ObjectPicture(), Display());
    overlayDrawn = true;
  } else if (tool == nullptr) {
    // Ids without a tool (5, 24, above 30, tools not built) leave the current tool and cursor.
    textMode_ = 0;
  } else {
    currentTool_ = tool;
    // kToolDraw has a text mode of its own, 3, and cursor 11; the default of EventsLookOf would
    // give it 0 and 5.
    const EventsToolLook look = id == kToolDraw ? EventsToolLook{3, 11} : EventsLookOf(id);
    textMode_ = look.textMode;
    SetCursor(look.cursorKind, false);
  }
  // Within a deferred picture (an open choosing the arrow on its way) the one picture comes at
  // its end.
  if (!overlayDrawn && pictureDeferred_) pictureDue_ = true;
  else if (!overlayDrawn) ShowObjectPicture(true);
  Flush(false);
  RequestRedraw();
}

bool CDW_KoltControlMatUI::PushTool(int id) {
  // Refuses only a repeat of the top id, which keeps a repeated key from stacking the same tool
  // twice. The same id may still occur further down.
  if (!toolStack_.empty() && toolStack_.back() == id) return false;
  if (!toolStack_.empty()) {
    const int below = toolStack_.size() >= 2 ? toolStack_[toolStack_.size() - 2] : toolStack_.back();
    if (CDW_KoltToolUI* tool = GetTool(below)) tool->Suspend();
  }
  // Every stack entry holds one Retain on its tool, if the id has one. Code that removes entries
  // must give a matching Release, as SelectToolById and PopTemporaryTool do.
  if (CDW_KoltToolUI* tool = GetTool(id)) tool->Retain();
  toolStack_.push_back(id);
  return true;
}

// Goes straight back to the bottom tool, however many are stacked: arrow, hand, zoom becomes
// arrow, without stopping at the hand.
void CDW_KoltControlMatUI::PopTemporaryTool() {
  if (toolStack_.size() < 2) return;
  // The temporary tool drops its state while it is still current, before the selection below
  // replaces it.
  if (currentTool_ != nullptr) currentTool_->ClearState();
  // Read before the stack is cleared, as this id is the only record of the tool to return to.
  const int bottom = toolStack_.front();
  for (auto it = toolStack_.rbegin(); it != toolStack_.rend(); ++it)
    if (CDW_KoltToolUI* tool = GetTool(*it)) tool->Release();
  toolStack_.clear();
  if (TDW_KoltDocument* document = GetDocument()) document->SetToolData(bottom);
  SelectToolById(bottom, false);
  // The stack is empty at this point, so this suspends nothing and puts back the single entry and
  // its Retain. Resume follows once the tool is current again.
  PushTool(bottom);
  if (currentTool_ != nullptr) currentTool_->Resume();
}

namespace {
void EventsPushAndSelect(CDW_KoltControlMatUI& mat, int id) {
  // When the id is already on top, neither the document's tool data nor the selection is touched,
  // so holding the key down does not restart the tool.
  if (!mat.PushTool(id)) return;
  if (TDW_KoltDocument* document = mat.GetDocument()) document->SetToolData(id);
  mat.SelectToolById(id, false);
}
}  // namespace

void CDW_KoltControlMatUI::PushHandTool() { EventsPushAndSelect(*this, kToolHand); }
void CDW_KoltControlMatUI::PushArrowTool() { EventsPushAndSelect(*this, kToolArrow); }
void CDW_KoltControlMatUI::PushNodeTool() { EventsPushAndSelect(*this, kToolArrowNode); }
void CDW_KoltControlMatUI::PushZoomOutTool() { EventsPushAndSelect(*this, kToolZoomOut); }
void CDW_KoltControlMatUI::PushZoomTool() { EventsPushAndSelect(*this, kToolZoom); }

void CDW_KoltControlMatUI::CommandKeyTool() {
  TDW_KoltDocument* document = GetDocument();
  const int id = document != nullptr ? document->toolData.currentTool : currentToolId_;
  switch (id) {
    case kToolText:
    case kToolTextVert:
    case kToolTextPath:
    case kToolZoom:
    case kToolZoomOut:
    case kToolEyeDropper:
    case kToolTextArch:
      PushArrowTool();
      break;
    case kToolHand:
      // The hand means two things here. Chosen as the tool itself, it gives way to the arrow;
      // borrowed over another tool, it gives way to zoom. From the arrow, Space and then this call
      // stack arrow, hand, zoom.
      if (!HasTemporaryTool())
        PushArrowTool();
      else
        PushZoomTool();
      break;
    default:
      break;
  }
}

void CDW_KoltControlMatUI::OptionKeyTool() {
  TDW_KoltDocument* document = GetDocument();
  const int id = document != nullptr ? document->toolData.currentTool : currentToolId_;
  // Zooming out is offered only over a borrowed zoom tool; one that the user chose is left alone
  // here.
  if (id == kToolZoom && HasTemporaryTool()) PushZoomOutTool();
}

CDW_KoltToolUI* CDW_KoltControlMatUI::GetToolBelowTop(int& id) const {
  // The id is written only when two or more tools are stacked; otherwise the caller's variable
  // keeps its value. With arrow and hand stacked it receives the arrow.
  if (toolStack_.size() < 2) return nullptr;
  id = toolStack_[toolStack_.size() - 2];
  return GetTool(id);
}

void CDW_KoltControlMatUI::ResetTools() {
  if (parkedTool_ != nullptr) parkedTool_->Reset();
  if (currentTool_ != nullptr) currentTool_->Reset();
}

void CDW_KoltControlMatUI::SelectAllWithTool() {
  if (currentTool_ != nullptr) currentTool_->SelectAll();
}

void CDW_KoltControlMatUI::ClearCanvasSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->GetSelection().Clear();
  // The mode and the picture are renewed after the selection is emptied, so the redraw no longer
  // includes it, and the host hears of the change last.
  SetDrawMode(0);
  Refresh(0);
  // The owner need not be a tool host; the cast then gives null, as it does for a null owner, and
  // nobody is notified.
  if (auto* host = dynamic_cast<CDW_KoltToolHost*>(owner_))
    host->SelectionChanged(&page->GetSelection(), false);
}

// ---- cursors ----

void CDW_KoltControlMatUI::LoadCursors() {
  for (int kind = 0; kind < kCursorCount; ++kind) {
    const EventsCursorEntry& entry = kEventsCursors[kind];
    TDW_Cursor& cursor = cursors_[kind];
    // Drops what the record held before, so loading can be repeated without keeping an old image
    // or theme cursor.
    cursor.Release();
    if (entry.image != nullptr) cursor.LoadFromImage(entry.image, entry.hotX, entry.hotY);
    if (entry.theme >= 0) cursor.SetThemeCursorId(std::uint32_t(entry.theme));
  }
  textCursor_.LoadFromImage("cursor_text.png", 0, 0);
  textVertCursor_.LoadFromImage("cursor_textvert.png", 0, 0);
}

void CDW_KoltControlMatUI::SetCursor(int kind, bool force) {
  // Tools may ask for the same cursor repeatedly at no cost; force is for when the screen shows
  // something other than the recorded kind.
  if (kind == cursorKind_ && !force) return;
  cursorKind_ = kind;
  if (kind < 0 || kind >= kCursorCount) {
    // A kind outside the table is still recorded, but shows the arrow with no offset, so the table
    // is never read out of range.
    hotSpotX_ = hotSpotY_ = 0;
    SetArrowCursor();
    return;
  }
  hotSpotX_ = kEventsCursors[kind].offsetX;
  hotSpotY_ = kEventsCursors[kind].offsetY;
  // The system arrow is theme cursor 0, which the cursor record reads as "none".
  if (kind == 0) {
    SetArrowCursor();
    return;
  }
  // A record with neither image nor theme cursor answers paramErr and leaves the cursor alone.
  cursors_[kind].Set();
}

// ---- context menus ----

void CDW_KoltControlMatUI::LoadContextMenus() {
  // Menus load by name from the interface file.
  TDW_NibRef* nib = nullptr;
  // The null test makes a second call harmless: the menu is not loaded twice and the items below
  // are not removed twice.
  if (documentMenu_.GetMenuRef() == nullptr && documentMenu_.LoadFromNib(nib, "IDR_CMENU_DOCUMENT")) {
    documentMenu_.GetSubmenu(0, matSizeMenu_);
    documentMenu_.GetSubmenu(1, orientationMenu_);
    // The submenus are fetched by position before item 2 is removed, as the removal would shift
    // the positions after it.
    documentMenu_.GetSubmenu(15, unitsMenu_);
    // The material sizes are not offered on the canvas; nor the first and fourth mat sizes.
    documentMenu_.RemoveItem(2, true);
    matSizeMenu_.RemoveItem(FourCC("mSz1"), false);
    matSizeMenu_.RemoveItem(FourCC("mSz4"), false);
  }
  if (objectMenu_.GetMenuRef() == nullptr && objectMenu_.LoadFromNib(nib, "IDR_CMENU_OBJECT"))
    objectMenu_.GetSubmenu(3, pathMenu_);
}

void CDW_KoltControlMatUI::PopUpContextMenu(CDW_Menu& menu, int x, int y) {
  if (menu.GetMenuRef() != nullptr) menu.PopUp(x, y);
}

void CDW_KoltControlMatUI::ShowDocumentMenu(int x, int y) {
  if (documentMenu_.GetMenuRef() == nullptr) return;
  TDW_KoltDocument* document = GetDocument();
  documentMenu_.CheckItem(FourCC("mSrl"), false, GetAppSettings().showRulers);
  // Without a document this is -1, so neither orientation is checked.
  const int orientation = document != nullptr ? document->orientation : -1;
  orientationMenu_.CheckItem(FourCC("mMoH"), false, orientation == 0);
  orientationMenu_.CheckItem(FourCC("mMoV"), false, orientation == 1);
  if (owner_ != nullptr) {
    // The window brings the size and unit submenus up to date just before the menu opens, since
    // their state may have changed since the last time.
    owner_->UpdateMatSizeMenu(matSizeMenu_);
    owner_->UpdateMaterialSizeMenu(materialSizeMenu_);
    owner_->UpdateUnitsMenu(unitsMenu_);
  }
  PopUpContextMenu(documentMenu_, x, y);
}

void CDW_KoltControlMatUI::ShowObjectMenu(int x, int y) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || objectMenu_.GetMenuRef() == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  objectMenu_.EnableItem(FourCC("mObg"), false, selection.CountObjects(nullptr) > 1);
  // Ungrouping needs exactly one selected object, of a group kind, that the selection agrees to
  // ungroup. The count is tested first so that At(0) is asked only when there is an entry.
  const bool oneGroup = selection.Count() == 1 && selection.At(0) != nullptr &&
                        EventsIsGroupKind(selection.At(0)->GetKind()) && selection.CanUngroup();
  objectMenu_.EnableItem(FourCC("mObu"), false, oneGroup);
  if (owner_ != nullptr) owner_->UpdatePathMenuFor(pathMenu_);
  PopUpContextMenu(objectMenu_, x, y);
}
