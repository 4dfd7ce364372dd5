/*
 * Builds a toolbar from one table of commands and icons: BindControls loads the icons, binds
 * button i to table row i and disables the commands that the workspace window reports as absent. A
 * click is not acted on here: HandleEvent passes it along, and OnCommand hands the resulting
 * command to the main window. The hover, selection and enabled setters change state and ask for a
 * repaint, in which GetFace and Draw work out the picture from that state. Attach puts the pane
 * into the main window and refuses once a root view exists.
 */
#include "workspace/window/CDW_KoltQuickbarUI.h"

#include <algorithm>

#include "framework/ControlCreation.h"
#include "framework/EmbeddedPane.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// A button's command (also its control ID), its icon and the icon shown while disabled (null:
// the normal icon dimmed).
struct QuickbarButtonInfo {
  std::uint32_t command;
  const char* icon;
  const char* disabledIcon;
};

// Row i belongs to buttons_[i], so the order is part of the interface: GetNewButton() to
// GetEngraveButton() use fixed indexes, and SetButtonsEnabled skips rows 0 and 1. Moving a row
// means changing those too. A new row also needs a higher kButtonCount.
constexpr QuickbarButtonInfo kQuickbarButtons[CDW_KoltQuickbarUI::kButtonCount] = {
    {FourCC("new "), "tb_new.icns", nullptr},
    {FourCC("open"), "tb_open.icns", nullptr},
    {FourCC("save"), "tb_save.icns", nullptr},
    {FourCC("cut "), "tb_cut.icns", "tb_cutG.icns"},
    {FourCC("copy"), "tb_copy.icns", "tb_copyG.icns"},
    {FourCC("past"), "tb_paste.icns", "tb_pasteG.icns"},
    {FourCC("undV"), "tb_undo.icns", "tb_undoG.icns"},
    {FourCC("redV"), "tb_redo.icns", "tb_redoG.icns"},
    {FourCC("mImp"), "tb_import.icns", nullptr},
    {FourCC("mTbm"), "tb_trace.icns", nullptr},
    {FourCC("mWns"), "tb_library.icns", nullptr},
    {FourCC("mBuy"), "tb_store.icns", nullptr},
    {FourCC("mPrv"), "tb_preview.icns", nullptr},
    {FourCC("mCut"), "tb_engrave.icns", nullptr},
};

// Icon registrations of the bar draw their ids from a range of their own, as the tool palette's do.
std::uint32_t NextQuickbarIconId() {
  // The increment comes before the return, so the first id handed out is the base plus one. The
  // counter has no lock and relies on main-thread use.
  static std::uint32_t next = FourCC("tQb\0");
  return ++next;
}

}  // namespace

// The bevel sits one pixel inside the rectangle. For a 100 by 30 bar at 0,0 the light line runs
// from (98.5, 1.5) to (1.5, 1.5) and down to (1.5, 29.5); the dark one runs from (1.5, 28.5) to
// (98.5, 28.5) and up to (98.5, 1.5). The dark line is stroked second, so it lies over the light
// one where they meet.
void DrawQuickbarBackground(cairo_t* cr, double x, double y, double width, double height) {
  if (cr == nullptr || width <= 0 || height <= 0) return;
  // Whole pixels, the one-pixel lines through pixel centres.
  const double left = int(x), top = int(y), w = int(width), h = int(height);
  // The status bar draws with this function too, so the caller's colour and line width are put
  // back at the end.
  cairo_save(cr);
  cairo_set_source_rgb(cr, CDW_KoltQuickbarUI::kBackgroundGrey, CDW_KoltQuickbarUI::kBackgroundGrey,
                       CDW_KoltQuickbarUI::kBackgroundGrey);
  cairo_rectangle(cr, left, top, w, h);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, CDW_KoltQuickbarUI::kLightEdgeGrey, CDW_KoltQuickbarUI::kLightEdgeGrey,
                       CDW_KoltQuickbarUI::kLightEdgeGrey);
  cairo_move_to(cr, left + w - 2 + 0.5, top + 1 + 0.5);
  cairo_line_to(cr, left + 1 + 0.5, top + 1 + 0.5);
  cairo_line_to(cr, left + 1 + 0.5, top + h - 1 + 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, CDW_KoltQuickbarUI::kDarkEdgeGrey, CDW_KoltQuickbarUI::kDarkEdgeGrey,
                       CDW_KoltQuickbarUI::kDarkEdgeGrey);
  cairo_move_to(cr, left + 1 + 0.5, top + h - 1 - 0.5);
  cairo_line_to(cr, left + w - 1 - 0.5, top + h - 1 - 0.5);
  cairo_line_to(cr, left + w - 1 - 0.5, top + 1 + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- CDW_KoltQuickbarButton ----

CDW_KoltQuickbarButton::CDW_KoltQuickbarButton(CDW_KoltQuickbarUI* owner) : owner_(owner) {}

CDW_KoltQuickbarButton::~CDW_KoltQuickbarButton() { RemoveHandler(); }

// Shared by the destructor and OnAttached. The installed handler holds a raw pointer to this
// button, so it has to be gone before the button is.
void CDW_KoltQuickbarButton::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltQuickbarButton::OnAttached() {
  // Attaching again starts by dropping the earlier handler, otherwise one event would reach the
  // button twice.
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited},
                                          {kEventClassControl, kEventControlDraw}};
  // The 5 is the number of entries in kEvents and must change with it. On failure the method
  // leaves before the tracking area and the images are made.
  if (InstallControlEventHandler(control_, HandleEvent, 5, kEvents, this, &handler_) != noErr) return false;
  HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  hover_ = false;
  hoverIcon_.LoadPng(kHoverImageFile, NextQuickbarIconId());
  selectedIcon_.LoadPng(kSelectedImageFile, NextQuickbarIconId());
  return true;
}

// Without a control this does nothing and remembers nothing, so a state set before binding is
// lost; BindControls therefore disables buttons only after binding them.
void CDW_KoltQuickbarButton::SetEnabled(bool enable) {
  if (control_ == nullptr) return;
  Enable(enable);
  Invalidate();
}

bool CDW_KoltQuickbarButton::SetIconFile(const char* fileName, std::uint32_t iconId) {
  if (fileName == nullptr) return false;
  // An iconId of 0 means that the caller has no id of its own, and the next one of the bar's range
  // is taken. A null file name returns earlier and leaves the present icon and its flag alone.
  hasNormalIcon_ = normalIcon_.LoadPng(fileName, iconId != 0 ? iconId : NextQuickbarIconId());
  return hasNormalIcon_;
}

bool CDW_KoltQuickbarButton::SetIconResource(int resourceId, std::uint32_t iconId) {
  hasNormalIcon_ = normalIcon_.LoadFromResourceFile(resourceId, iconId != 0 ? iconId : NextQuickbarIconId());
  return hasNormalIcon_;
}

bool CDW_KoltQuickbarButton::SetDisabledIconFile(const char* fileName) {
  if (fileName == nullptr) return false;
  // The flag decides between the two disabled looks in GetFace: after a failed load the button
  // falls back to its dimmed normal icon.
  hasDisabledIcon_ = disabledIcon_.LoadPng(fileName, NextQuickbarIconId());
  return hasDisabledIcon_;
}

bool CDW_KoltQuickbarButton::SetDisabledIconResource(int resourceId) {
  hasDisabledIcon_ = disabledIcon_.LoadFromResourceFile(resourceId, NextQuickbarIconId());
  return hasDisabledIcon_;
}

void CDW_KoltQuickbarButton::SetHover(bool hover) {
  // Suppression blocks only the switch to hovering. Switching off still works, so a button that
  // was lit when suppression began can go dark again.
  if (hover && hoverSuppressed_) return;
  hover_ = hover;
  if (control_ != nullptr) Invalidate();
}

void CDW_KoltQuickbarButton::SetSelected(bool selected) {
  selected_ = selected;
  if (control_ != nullptr) Invalidate();
}

// A button without a control counts as enabled, so IsEnabled is asked only when there is a
// control.
CDW_KoltQuickbarButton::Face CDW_KoltQuickbarButton::GetFace() {
  if (control_ == nullptr || IsEnabled()) return Face::kNormal;
  return hasDisabledIcon_ ? Face::kDisabledIcon : Face::kDimmedNormal;
}

// The hover and selected images fill the whole button, while the icon is fitted into the inset
// square. A 40 by 30 button gives w 36 and h 26, so side is 26, left is 2 + (36 - 26) / 2 = 7 and
// top is 2. At 4 pixels or less in either direction side is not positive and the icon is left out.
void CDW_KoltQuickbarButton::Draw(cairo_t* context) {
  const int width = GetWidth(), height = GetHeight();
  if (context == nullptr || width <= 0 || height <= 0) return;
  cairo_save(context);
  const double x = kIconInset, y = kIconInset, w = width - 2 * kIconInset, h = height - 2 * kIconInset;
  // Icons keep their square shape, centred in the inset bounds.
  const double side = std::min(w, h), left = x + (w - side) / 2, top = y + (h - side) / 2;
  switch (GetFace()) {
    case Face::kNormal:
      // The order is the stacking: selection at the bottom, hover over it, the icon on top. The
      // two disabled faces show neither highlight.
      if (selected_) DrawIconInRect(context, selectedIcon_, 0, 0, width, height);
      if (hover_) DrawIconInRect(context, hoverIcon_, 0, 0, width, height);
      if (side > 0) DrawIconInRect(context, normalIcon_, left, top, side, side);
      break;
    case Face::kDisabledIcon:
      if (side > 0) DrawIconInRect(context, disabledIcon_, left, top, side, side);
      break;
    case Face::kDimmedNormal:
      if (side > 0) {
        // The icon is first drawn into a group of its own, so that the 35% opacity applies to the
        // finished picture and DrawIconInRect needs no notion of dimming.
        cairo_push_group(context);
        DrawIconInRect(context, normalIcon_, left, top, side, side);
        cairo_pop_group_to_source(context);
        cairo_paint_with_alpha(context, 0.35);
      }
      break;
  }
  cairo_restore(context);
}

OSStatus CDW_KoltQuickbarButton::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltQuickbarButton*>(data);
  if (GetEventClass(event) != kEventClassControl) return CallNextEventHandler(next, event);
  switch (GetEventKind(event)) {
    case kEventControlTrackingAreaExited:
      // Leaving sets the flag directly, while entering goes through SetHover, where suppression is
      // checked.
      self->hover_ = false;
      self->Invalidate();
      break;
    case kEventControlTrackingAreaEntered:
      self->SetHover(true);
      break;
    case kEventControlDraw:
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context);
        // Returning noErr ends the event here, so the standard control drawing does not paint over
        // the icon. Without a context the event goes on to the next handler.
        return noErr;
      }
      break;
    default:
      break;
  }
  // Hits and clicks go on, so the press reaches the bar's OnCommand as the button's command.
  return CallNextEventHandler(next, event);
}

// ---- CDW_KoltQuickbarUI ----

CDW_KoltQuickbarUI::CDW_KoltQuickbarUI(CDW_KoltWorkspaceUI* window) : mainWindow_(window) {
  // The array elements are default-constructed with a null owner, so the bar enters itself
  // afterwards.
  for (CDW_KoltQuickbarButton& button : buttons_) button.SetOwner(this);
}

CDW_KoltQuickbarUI::~CDW_KoltQuickbarUI() = default;

std::uint32_t CDW_KoltQuickbarUI::CommandOf(int index) {
  return index >= 0 && index < kButtonCount ? kQuickbarButtons[index].command : 0;
}

CDW_KoltQuickbarButton* CDW_KoltQuickbarUI::ButtonForCommand(std::uint32_t command) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kQuickbarButtons[i].command == command) return &buttons_[i];
  return nullptr;
}

// The order matters in one place: SetEnabled needs a bound control, so the pass over absent
// commands has to follow the binding pass.
bool CDW_KoltQuickbarUI::BindControls() {
  for (int i = 0; i < kButtonCount; ++i) buttons_[i].SetIconFile(kQuickbarButtons[i].icon);
  for (int i = 0; i < kButtonCount; ++i)
    if (kQuickbarButtons[i].disabledIcon != nullptr) buttons_[i].SetDisabledIconFile(kQuickbarButtons[i].disabledIcon);
  for (int i = 0; i < kButtonCount; ++i) BindControl(kQuickbarButtons[i].command, buttons_[i]);
  // The store has no window in this edition.
  for (int i = 0; i < kButtonCount; ++i)
    if (CDW_KoltWorkspaceUI::IsAbsentCommand(kQuickbarButtons[i].command)) buttons_[i].SetEnabled(false);
  if (BindControl(kEngraveCaptionCode, engraveCaption_)) engraveCaption_.SetTextById(kEngraveCaptionText, true);
  return true;
}

bool CDW_KoltQuickbarUI::OnInitDialog() {
  BindControls();
  return true;
}

bool CDW_KoltQuickbarUI::OnDraw(CGContextRef* context) {
  if (context == nullptr || *context == nullptr || GetRootView() == nullptr) return false;
  HIRect bounds{};
  if (HIViewGetBounds(GetRootView(), &bounds) != noErr) return false;
  // The context is handed on as the cairo context that the drawing function takes.
  DrawQuickbarBackground(*context, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
  return true;
}

bool CDW_KoltQuickbarUI::OnCommand(std::uint32_t id, EventRef* event) {
  return mainWindow_ != nullptr && mainWindow_->OnCommand(id, event);
}

// Enabling does not bring back a button whose command is absent: with enable true such a button
// still gets false, which keeps what BindControls set up.
void CDW_KoltQuickbarUI::SetButtonsEnabled(bool enable) {
  // New and Open stay usable while the output preview shows.
  for (int i = 2; i < kButtonCount; ++i)
    buttons_[i].SetEnabled(enable && !CDW_KoltWorkspaceUI::IsAbsentCommand(kQuickbarButtons[i].command));
}

bool CDW_KoltQuickbarUI::Attach() {
  // A bar that already has its root view is not embedded a second time; the repeated call answers
  // false.
  if (mainWindow_ == nullptr || GetRootView() != nullptr) return false;
  return EmbedPaneInPlaceOf(*this, *mainWindow_, kPlaceholderCode, kPaneName, kRootCode, kSignature);
}
