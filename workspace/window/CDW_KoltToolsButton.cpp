/*
 * Implements a palette button that stands for one tool or a family of related tools.
 * RegisterEntries fills the entries from a table by the button's initial tool id, and current_
 * points at the entry whose icon is drawn and whose id GetToolId reports. A press selects the
 * button in the palette and starts a timer; if the mouse is still down when it fires, the pop-up
 * with the family's other tools opens, and OnClick feeds it the pointer until release. The base
 * class keeps the entries and the selection, while the derived button adds the control, events,
 * timer and drawing.
 */
#include "workspace/window/CDW_KoltToolsButton.h"

#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "workspace/window/CDW_KoltToolsExtrasDialog.h"
#include "workspace/window/CDW_KoltToolsUI.h"

namespace {

// One tool of a family. A labelId of 0 means that the entry has no label, and resourceId is used
// only when file is null.
struct ToolsFamilyEntry {
  int toolId;
  const char* file;   // null: the icon comes from the resource file
  int resourceId;
  int labelId;
};

// The entries of each button, by the button's initial tool id; the first is its initial icon.
struct ToolsFamily {
  int toolId;
  std::vector<ToolsFamilyEntry> entries;
};

// The table is built on the first call and shared by all buttons. Rows with a single entry make
// plain buttons, since HasFamily asks for at least two; the cut row, with knife and crop, is the
// smallest that gets a pop-up.
const std::vector<ToolsFamily>& ToolsFamilies() {
  static const std::vector<ToolsFamily> families = {
      {kToolArrow, {{kToolArrow, "tool_arrow.icns", 0, 0}}},
      {kToolArrowNode, {{kToolArrowNode, "tool_arrownode.icns", 0, 0}}},
      {kToolText,
       {{kToolText, "tool_text.icns", 0, 1135},
        {kToolTextVert, "tool_textvert.icns", 0, 1136},
        {kToolTextPath, "tool_textpath.icns", 0, 1157},
        {kToolTextArch, "tool_textarch.icns", 0, 1263}}},
      {kToolZoom, {{kToolZoom, "tool_zoomin3.icns", 0, 0}}},
      {kToolZoomOut, {{kToolZoomOut, nullptr, 6005, 0}}},
      {kToolHand, {{kToolHand, "tool_hand3.icns", 0, 0}}},
      {kToolDraw, {{kToolDraw, "tool_bezier.icns", 0, 0}}},
      {kToolCut, {{kToolCut, "tool_knife.icns", 0, 1261}, {kToolCrop, "tool_crop.icns", 0, 1262}}},
      {kToolDistort, {{kToolDistort, "tool_distort.icns", 0, 0}}},
      {kToolEyeDropper, {{kToolEyeDropper, "tool_dropper.icns", 0, 0}}},
      {kToolGradient, {{kToolGradient, "tool_gradient.icns", 0, 0}}},
      {kToolDrawFreehand, {{kToolDrawFreehand, "tool_freehand.icns", 0, 0}}},
      {kToolDrawBrush, {{kToolDrawBrush, "tool_brush.icns", 0, 0}}},
      {kToolSelectLasso, {{kToolSelectLasso, "tool_lasso.icns", 0, 0}}},
      {kToolErase, {{kToolErase, "tool_erase.icns", 0, 0}}},
      {kToolRuler, {{kToolRuler, "tool_ruler.icns", 0, 0}}},
      {kToolStencilBridge, {{kToolStencilBridge, "tool_stencil.icns", 0, 0}}},
      {kToolShapeRect,
       {{kToolShapeRect, "tool_rect.icns", 0, 1246},
        {kToolShapeRectRounded, "tool_roundrect.icns", 0, 1247},
        {kToolShapeCircle, "tool_circle.icns", 0, 1248},
        {kToolShapeTriangle, "tool_triangle.icns", 0, 1249},
        {kToolShapePolygon, "tool_polygon.icns", 0, 1251},
        {kToolShapeStar, "tool_star.icns", 0, 1250},
        {kToolShapeSpiral, "tool_swirl.icns", 0, 1313}}},
  };
  return families;
}

// Icon registrations of the palette draw their ids from a range of their own: fresh ids from the
// tick count take a tick each, and the palette loads some eighty images when it starts.
std::uint32_t NextPaletteIconId() {
  // As the increment comes first, the base value itself is not handed out.
  static std::uint32_t next = FourCC("tPl\0");
  return ++next;
}

// One setting for all buttons. While it is null, StartHoldTimer uses a real event loop timer;
// otherwise the function set here takes over the start.
CDW_KoltToolsButton::HoldTimerStart gToolsHoldTimerStart = nullptr;

}  // namespace

// ---- CDW_KoltToolsButtonUI ----

CDW_KoltToolsButtonUI::CDW_KoltToolsButtonUI(CDW_KoltToolsUI* palette, int toolId)
    : palette_(palette), initialToolId_(toolId) {}

CDW_KoltToolsButtonUI::~CDW_KoltToolsButtonUI() = default;

void CDW_KoltToolsButtonUI::SetSelected(bool selected, int toolId) {
  selected_ = selected;
  // The shown entry changes only on selection and only in a family. Deselecting keeps it, so the
  // button goes on showing the tool last chosen, and an id outside the family also leaves it as it
  // was.
  if (selected && HasFamily())
    if (ToolEntry* entry = FindEntry(toolId)) current_ = entry;
}

void CDW_KoltToolsButtonUI::SelectEntry(int toolId) {
  if (ToolEntry* entry = FindEntry(toolId)) SetCurrentEntry(entry);
}

// Before the entries are registered, or for an id that the table does not have, the initial tool
// id answers, so the button reports a tool in either case.
int CDW_KoltToolsButtonUI::GetToolId() {
  if (current_ != nullptr) return current_->toolId;
  if (!entries_.empty()) return entries_.front()->toolId;
  return initialToolId_;
}

bool CDW_KoltToolsButtonUI::HasFamily() { return entries_.size() >= 2; }

void CDW_KoltToolsButtonUI::SetCurrentEntry(ToolEntry* entry) { current_ = entry; }

// The result is borrowed. Entries are held by unique_ptr, so the pointer, like current_, survives
// growth of the vector and ends with the button.
ToolEntry* CDW_KoltToolsButtonUI::FindEntry(int toolId) const {
  for (const auto& entry : entries_)
    if (entry->toolId == toolId) return entry.get();
  return nullptr;
}

void CDW_KoltToolsButtonUI::LoadLabel(ToolEntry& entry) {
  if (entry.labelId > 0) LoadLocalizedString(entry.labelId, entry.label);
}

// The entry is added whether or not its icon loads, so the tool can still be chosen. The id, label
// and second id are set before it goes into the list, and the returned pointer stays owned by
// entries_.
ToolEntry* CDW_KoltToolsButtonUI::AddEntryFromResource(int toolId, int resourceId, int labelId, int secondId) {
  auto entry = std::make_unique<ToolEntry>();
  entry->toolId = toolId;
  entry->labelId = labelId;
  entry->secondId = secondId;
  // This platform has no resource file: the entry keeps an empty icon.
  entry->icon.LoadFromResourceFile(resourceId, NextPaletteIconId());
  LoadLabel(*entry);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

ToolEntry* CDW_KoltToolsButtonUI::AddEntry(int toolId, const char* fileName, int labelId, int secondId) {
  auto entry = std::make_unique<ToolEntry>();
  entry->toolId = toolId;
  entry->labelId = labelId;
  entry->secondId = secondId;
  // The load result does not decide anything here: an entry without a picture still counts for
  // HasFamily and FindEntry.
  entry->icon.LoadPng(fileName, NextPaletteIconId());
  LoadLabel(*entry);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

// ---- CDW_KoltToolsButton ----

CDW_KoltToolsButton::CDW_KoltToolsButton(CDW_KoltToolsUI* palette, int toolId)
    : CDW_KoltToolsButtonUI(palette, toolId) {}

CDW_KoltToolsButton::~CDW_KoltToolsButton() {
  // The timer and the event handler both hold a raw pointer to this button, so both are ended
  // before its members go.
  StopHoldTimer();
  RemoveHandler();
}

void CDW_KoltToolsButton::SetHoldTimerStart(HoldTimerStart start) { gToolsHoldTimerStart = start; }

void CDW_KoltToolsButton::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

void CDW_KoltToolsButton::SetSelected(bool selected, int toolId) {
  CDW_KoltToolsButtonUI::SetSelected(selected, toolId);
  Invalidate();
}

// Unlike SetSelected, this also tells the palette, and it does so after the entry is set, so that
// a palette asking for GetToolId gets the new tool. An id outside the family changes nothing.
void CDW_KoltToolsButton::SelectEntry(int toolId) {
  ToolEntry* entry = FindEntry(toolId);
  if (entry == nullptr) return;
  SetCurrentEntry(entry);
  // The base palette type does not offer this call; with a palette of another type only the
  // button's own entry changes.
  if (auto* palette = dynamic_cast<CDW_KoltToolsDialog*>(palette_)) palette->SetCurrentButtonWithFlag(this, 0);
}

int CDW_KoltToolsButton::GetToolId() { return CDW_KoltToolsButtonUI::GetToolId(); }

bool CDW_KoltToolsButton::HasFamily() { return CDW_KoltToolsButtonUI::HasFamily(); }

void CDW_KoltToolsButton::SetCurrentEntry(ToolEntry* entry) {
  CDW_KoltToolsButtonUI::SetCurrentEntry(entry);
  Invalidate();
}

void CDW_KoltToolsButton::RegisterEntries() {
  // Attaching again must neither double the entries nor reset current_ to the first one, which
  // would lose the tool the user picked.
  if (!entries_.empty()) return;
  for (const ToolsFamily& family : ToolsFamilies()) {
    if (family.toolId != initialToolId_) continue;
    for (const ToolsFamilyEntry& e : family.entries) {
      if (e.file != nullptr)
        AddEntry(e.toolId, e.file, e.labelId, 0);
      else
        AddEntryFromResource(e.toolId, e.resourceId, e.labelId, 0);
    }
  }
  // With no matching family there is no current entry, and Draw leaves the icon out.
  current_ = entries_.empty() ? nullptr : entries_.front().get();
}

// The handler comes first, and when it cannot be installed nothing else is set up. The entries
// have to be registered before HasFamily is asked, because that answer decides whether a pop-up is
// made.
bool CDW_KoltToolsButton::OnAttached() {
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlDraw},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited}};
  if (InstallControlEventHandler(control_, HandleEvent, 5, kEvents, this, &handler_) != noErr) return false;
  HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  hover_ = false;
  RegisterEntries();
  // The pop-up is made once and needs the palette's window as its parent. It is kept only if its
  // nib window was created; otherwise extras_ stays null, the button works without a pop-up, and a
  // later attach tries again.
  if (HasFamily() && extras_ == nullptr && palette_ != nullptr && palette_->GetWindow() != nullptr) {
    auto extras = std::make_unique<CDW_KoltToolsExtrasDialog>(this);
    extras->SetHoveredToolId(initialToolId_);
    if (extras->CreateFromNib(GetMainNibRef(), CDW_KoltToolsExtrasDialog::kWindowName, palette_->GetWindow(),
                              CDW_KoltToolsExtrasDialog::kSignature))
      extras_ = std::move(extras);
  }
  hoverImage_.LoadPng(kHoverImageFile, NextPaletteIconId());
  selectedImage_.LoadPng(kSelectedImageFile, NextPaletteIconId());
  familyImage_.LoadPng(kFamilyImageFile, NextPaletteIconId());
  Invalidate();
  return true;
}

void CDW_KoltToolsButton::SetHover(bool hover) {
  hover_ = hover;
  Invalidate();
}

// The setters may run before a control is attached, so the repaint request is dropped in that
// case.
void CDW_KoltToolsButton::Invalidate() {
  if (control_ != nullptr) CDW_ControlButton::Invalidate();
}

// Painted from the bottom up: grey ground, selection, hover, family mark, then the icon centred at
// its fixed size. The hover image is left out on a disabled button, although hover_ is still
// recorded, so it appears on the next paint after enabling if the pointer is still there.
void CDW_KoltToolsButton::Draw(cairo_t* context) {
  const int width = GetWidth(), height = GetHeight();
  if (context == nullptr || width <= 0 || height <= 0) return;
  cairo_save(context);
  // The pane's grey under the images: the standard bevel is not drawn.
  cairo_set_source_rgb(context, CDW_KoltToolsPanel::kBackgroundGrey, CDW_KoltToolsPanel::kBackgroundGrey,
                       CDW_KoltToolsPanel::kBackgroundGrey);
  cairo_rectangle(context, 0, 0, width, height);
  cairo_fill(context);
  const double x = kImageInset, y = kImageInset, w = width - 2 * kImageInset, h = height - 2 * kImageInset;
  if (w > 0 && h > 0) {
    if (selected_) DrawIconInRect(context, selectedImage_, x, y, w, h);
    if (hover_ && IsEnabled()) DrawIconInRect(context, hoverImage_, x, y, w, h);
    if (HasFamily()) DrawIconInRect(context, familyImage_, x, y, w, h);
  }
  // The fallback to the first entry matches GetToolId, so the picture and the reported tool agree.
  if (ToolEntry* entry = current_ != nullptr ? current_ : (entries_.empty() ? nullptr : entries_.front().get())) {
    const double left = (width - kIconSize) / 2.0, top = (height - kIconSize) / 2.0;
    if (IsEnabled()) {
      DrawIconInRect(context, entry->icon, left, top, kIconSize, kIconSize);
    } else {
      // A tool the canvas does not offer yet: its icon faded.
      cairo_push_group(context);
      DrawIconInRect(context, entry->icon, left, top, kIconSize, kIconSize);
      // The icon drawn in the group becomes the source, which allows a single paint of it at 35%
      // opacity.
      cairo_pop_group_to_source(context);
      cairo_paint_with_alpha(context, 0.35);
    }
  }
  cairo_restore(context);
}

// Stopping first keeps at most one timer per button. The interval of 0 makes it fire once, after
// kHoldDelay.
void CDW_KoltToolsButton::StartHoldTimer() {
  StopHoldTimer();
  if (gToolsHoldTimerStart != nullptr) {
    gToolsHoldTimerStart(*this);
    return;
  }
  InstallEventLoopTimer(GetMainEventLoop(), kHoldDelay, 0, HoldTimerFired, this, &holdTimer_);
}

void CDW_KoltToolsButton::StopHoldTimer() {
  if (holdTimer_ == nullptr) return;
  // A one-shot timer that has already fired still has to be removed, so holdTimer_ is cleared only
  // here and not when it fires.
  RemoveEventLoopTimer(holdTimer_);
  holdTimer_ = nullptr;
}

void CDW_KoltToolsButton::HoldTimerFired(EventLoopTimerRef, void* data) {
  static_cast<CDW_KoltToolsButton*>(data)->OnHoldTimer();
}

void CDW_KoltToolsButton::OnHoldTimer() {
  // All three conditions count: the press must still be going on, the button must have a pop-up,
  // and one already showing must not be opened again.
  if (pressed_ && extras_ != nullptr && !extras_->IsVisible()) extras_->ShowPopUp();
}

// Does not return until the press ends. The palette is told first, then the button marks itself
// selected and pressed, and only then does the timer start, because OnHoldTimer checks pressed_.
void CDW_KoltToolsButton::OnClick() {
  if (auto* palette = dynamic_cast<CDW_KoltToolsDialog*>(palette_)) palette->SetCurrentButtonWithFlag(this, 0);
  selected_ = true;
  pressed_ = true;
  Invalidate();
  StartHoldTimer();
  // The press is tracked here to its release; the pop-up follows the pointer once it shows.
  for (;;) {
    HIPoint where{};
    UInt32 modifiers = 0;
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    // The call waits without a time limit for the next mouse change, and the event loop it runs
    // lets the hold timer fire meanwhile. An error leaves the loop as a release does, but without
    // passing anything to the pop-up.
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &where, &modifiers, &result) != noErr)
      break;
    const int x = int(where.x), y = int(where.y);
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) {
      if (extras_ != nullptr && extras_->IsVisible()) {
        extras_->OnMouseUp(x, y, modifiers);
        if (extras_ != nullptr && extras_->IsVisible()) extras_->OnMouseUp(x, y, modifiers);
      }
      break;
    }
    if (extras_ != nullptr && extras_->IsVisible()) extras_->OnMouseMove(x, y, modifiers);
  }
  // Both ways out of the loop lead here. On a short click the timer is still pending, and stopping
  // it keeps the pop-up from opening after the release.
  StopHoldTimer();
  pressed_ = false;
}

void CDW_KoltToolsButton::OnHit() {
  pressed_ = false;
  // A pop-up that is still open when the hit arrives gets the release at the present mouse
  // position.
  if (extras_ != nullptr && extras_->IsVisible()) {
    Point mouse{};
    GetGlobalMouse(&mouse);
    extras_->OnMouseUp(mouse.h, mouse.v, 0);
  }
}

OSStatus CDW_KoltToolsButton::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltToolsButton*>(data);
  if (GetEventClass(event) != kEventClassControl) return CallNextEventHandler(next, event);
  switch (GetEventKind(event)) {
    case kEventControlHit:
      self->OnHit();
      break;
    case kEventControlClick: {
      // The primary button is assumed when the event carries no button parameter. Other buttons
      // and disabled controls do not start a press.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button == 1 && self->IsEnabled()) self->OnClick();
      break;
    }
    case kEventControlTrackingAreaEntered:
      self->SetHover(true);
      break;
    case kEventControlTrackingAreaExited:
      self->SetHover(false);
      break;
    case kEventControlDraw:
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context);
        // The button has painted itself completely, so the standard drawing is skipped. The other
        // events go on to the next handler, a click only after OnClick has tracked it to the
        // release.
        return noErr;
      }
      break;
    default:
      break;
  }
  return CallNextEventHandler(next, event);
}
