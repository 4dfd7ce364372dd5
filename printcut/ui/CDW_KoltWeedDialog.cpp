/*
 * Lets the user lay out weeding lines around a selection of objects and shows the result live. The
 * dialog builds a weed box around the objects and hands raw pointers to both to the preview, which
 * draws them into an offscreen surface that draw events copy to the window. A mouse press runs a
 * tracking loop that may lift an existing line and, on release, adds one of the kind and direction
 * the dialog's current tool gives. Margin and reset commands change the box and then ask the
 * preview to redraw. Because the preview borrows the box, it must let go before the box is
 * destroyed or handed over.
 */
#include "printcut/ui/CDW_KoltWeedDialog.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "framework/ControlCreation.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr std::uint32_t kWeedPreviewWhite = 0x00ffffff;
// Outline, children, stroke colour override and unstroked shown: the design as thin outlines.
constexpr std::uint32_t kWeedPreviewDrawFlags = 0x4015;

// The index is the tool number: it picks the button to bind, its icon and the command to match, so
// this table, the icons and the kinds must keep the same order.
constexpr std::uint32_t kWeedToolCodes[CDW_KoltWeedDialog::kToolCount] = {
    FourCC("bWnh"), FourCC("bWih"), FourCC("bWdh"), FourCC("bWsh"),
    FourCC("bWnv"), FourCC("bWiv"), FourCC("bWdv"), FourCC("bWsv")};
constexpr const char* kWeedToolIcons[CDW_KoltWeedDialog::kToolCount] = {
    "weed_normal.icns",  "weed_invert.icns",  "weed_detail.icns",  "weed_short.icns",
    "weedv_normal.icns", "weedv_invert.icns", "weedv_detail.icns", "weedv_short.icns"};
// Tool order within a direction is normal, invert, detail, short.
constexpr std::int32_t kWeedToolKinds[4] = {TDW_WeedLine::kNormal, TDW_WeedLine::kInvert, TDW_WeedLine::kDetail,
                                            TDW_WeedLine::kShort};

}  // namespace

// ---- preview -------------------------------------------------------------------------------

CDW_KoltControlWeedPreview::~CDW_KoltControlWeedPreview() { RemoveHandler(); }

// The installed handlers carry a raw pointer to this view, so they are removed on destruction, on
// DestroyControl and before each new attach.
void CDW_KoltControlWeedPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlWeedPreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

// Old handlers go first, so attaching again does not leave two sets. The result reports the base
// attach and the handler installation; a surface that could not be created is tried again by
// SyncSurface at the next repaint.
bool CDW_KoltControlWeedPreview::OnAttached() {
  RemoveHandler();
  if (!CDW_Control::OnAttached()) return false;
  TDW_Rect client;
  GetClientRect(client);
  offscreen_.Release();
  offscreen_.Create(std::max(1, client.Width()), std::max(1, client.Height()), CDW_DrawContext::kKindWindow);
  offscreen_.FillAll(kWeedPreviewWhite);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

// Makes the surface match the client area, at least 1 by 1 pixel, and recreates it when the size
// differs. Without a control there is no size to follow, so an existing surface is kept as it is.
// A recreated surface has no picture yet; Repaint fills it straight afterwards.
bool CDW_KoltControlWeedPreview::SyncSurface() {
  if (control_ == nullptr) return offscreen_.IsValid();
  TDW_Rect client;
  GetClientRect(client);
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  if (!offscreen_.IsValid() || offscreen_.GetWidth() != width || offscreen_.GetHeight() != height) {
    offscreen_.Release();
    if (!offscreen_.Create(width, height, CDW_DrawContext::kKindWindow)) return false;
  }
  return true;
}

// Keeps the pointers without taking ownership, so both must stay alive until the next SetContent
// or Forget. With null objects DrawDesign stops at once, leaving the bare grid.
void CDW_KoltControlWeedPreview::SetContent(const std::vector<CDW_KoltObject*>* objects,
                                            CDW_KoltObjectWeedBox* weedBox) {
  weedBox_ = weedBox;
  preview_.Clear();
  if (objects != nullptr) preview_.AddChildren(*objects, false);
  if (weedBox != nullptr) preview_.AddObject(weedBox, true);
  objects_ = objects;
  Repaint();
}

void CDW_KoltControlWeedPreview::Invalidate() { Repaint(); }

void CDW_KoltControlWeedPreview::Forget() {
  preview_.Clear();
  objects_ = nullptr;
  weedBox_ = nullptr;
}

void CDW_KoltControlWeedPreview::Repaint() {
  if (SyncSurface()) {
    offscreen_.FillAll(kWeedPreviewWhite);
    offscreen_.SetLineWidth(1);
    DrawGrid();
    DrawDesign();
  }
  // The qualified call matters: this class's own Invalidate calls Repaint, which would recurse
  // without end.
  CDW_Control::Invalidate();
}

// Lines start one step in from the edge, so a width of 100 gives 100 / 16 = 6 vertical lines, at
// 16 to 96. All of them are gathered into one path and stroked once.
void CDW_KoltControlWeedPreview::DrawGrid() {
  const int width = offscreen_.GetWidth(), height = offscreen_.GetHeight();
  offscreen_.Save();
  offscreen_.SetColor(kGridColor);
  offscreen_.SetLineWidth(1);
  for (int i = 1; i <= width / kGridStep; ++i) {
    offscreen_.MoveTo(i * kGridStep, 0);
    offscreen_.LineTo(i * kGridStep, height);
  }
  for (int i = 1; i <= height / kGridStep; ++i) {
    offscreen_.MoveTo(0, i * kGridStep);
    offscreen_.LineTo(width, i * kGridStep);
  }
  offscreen_.Stroke(false);
  offscreen_.Restore();
}

void CDW_KoltControlWeedPreview::DrawDesign() {
  if (objects_ == nullptr) return;
  const int width = offscreen_.GetWidth(), height = offscreen_.GetHeight();
  const int margin = int(0.05 * width);
  TDW_Rect rect;
  rect.left = margin;
  rect.top = margin;
  rect.right = width - margin;
  rect.bottom = height - margin;
  preview_.FitToRect(offscreen_, rect, kWeedPreviewDrawFlags, 0, 0);
  if (weedBox_ == nullptr) return;
  // The lines are drawn by the box over the fit the list was drawn with.
  TDW_ObjectPreview::Fit fit;
  // These values are valid only after FitToRect above has computed them for the current surface
  // size.
  fit.scale = preview_.GetScale();
  fit.translateX = preview_.GetTranslateX();
  fit.translateY = preview_.GetTranslateY();
  double previousScale = 1.0;
  // BeginFit hands back the previous scale, which EndFit needs to restore the surface; when it
  // fails, neither the drawing nor EndFit runs.
  if (!TDW_ObjectPreview::BeginFit(offscreen_, fit, previousScale)) return;
  weedBox_->DrawOutline(offscreen_, kWeedPreviewDrawFlags, 0, 0);
  TDW_ObjectPreview::EndFit(offscreen_, previousScale);
}

// The guide is drawn on the window's context after the copy and never enters the surface, so
// moving the mouse leaves no trail. The added 0.5 centres the one-pixel line on a pixel row or
// column: mouseY_ 10 gives 10.5, covering 10 to 11.
void CDW_KoltControlWeedPreview::OnDraw(CGContextRef context) {
  if (context == nullptr) return;
  PaintOffscreen(context, offscreen_);
  if (trackingState_ != kTrackPlacing || owner_ == nullptr) return;
  cairo_save(context);
  cairo_set_source_rgb(context, 1.0, 0.0, 0.0);
  cairo_set_line_width(context, 1.0);
  if (owner_->IsToolHorizontal()) {
    cairo_move_to(context, 0, mouseY_ + 0.5);
    cairo_line_to(context, offscreen_.GetWidth(), mouseY_ + 0.5);
  } else {
    cairo_move_to(context, mouseX_ + 0.5, 0);
    cairo_line_to(context, mouseX_ + 0.5, offscreen_.GetHeight());
  }
  cairo_stroke(context);
  cairo_restore(context);
}

// The lifted line's kind and direction are not remembered. What Release adds follows the current
// tool, so a vertical line picked up with a horizontal tool goes back as a horizontal one.
void CDW_KoltControlWeedPreview::Press(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  if (weedBox_ != nullptr) {
    double dx = 0, dy = 0;
    preview_.PixelToDocument(x, y, dx, dy);
    // Pressing on a line picks it up; it is placed again where the button comes up.
    if (TDW_WeedLine* line = weedBox_->FindLineAt(dx, dy)) weedBox_->RemoveLine(line);
  }
  Repaint();
  trackingState_ = kTrackPlacing;
}

// Calls the base Invalidate because the surface has not changed; just the guide has to move, and
// OnDraw paints that.
void CDW_KoltControlWeedPreview::MoveTo(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  CDW_Control::Invalidate();
}

void CDW_KoltControlWeedPreview::Release(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  if (weedBox_ != nullptr && owner_ != nullptr) {
    double dx = 0, dy = 0;
    preview_.PixelToDocument(x, y, dx, dy);
    // Outside the box nothing is added, so dragging a line out of the box deletes it.
    if (owner_->IsToolHorizontal())
      weedBox_->AddHorizontalLine(dx, dy, owner_->GetToolKind());
    else
      weedBox_->AddVerticalLine(dx, dy, owner_->GetToolKind());
  }
  // Set to idle before the repaint, so the guide is gone when the placed line appears.
  trackingState_ = kTrackIdle;
  Repaint();
}

// Holds control in a loop until the button comes up, tracking is cancelled or the call fails. Each
// exit leads to Release at the last known point, so the state cannot stay at placing. Positions
// come from GetMousePosition rather than from the tracked point.
void CDW_KoltControlWeedPreview::TrackPress() {
  int x = 0, y = 0;
  GetMousePosition(x, y);
  Press(x, y);
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    GetMousePosition(x, y);
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    MoveTo(x, y);
  }
  Release(x, y);
}

// Static because the toolbox calls it as a plain function; self is the view pointer passed in
// OnAttached. Events answered with eventNotHandledErr go on to the next handler.
OSStatus CDW_KoltControlWeedPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlWeedPreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw:
      view->OnDraw(DrawEventContext(event));
      return noErr;
    case kEventControlClick: {
      // Preset to the primary button, so a click event without a button parameter still places a
      // line. Clicks of other buttons are consumed without effect.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button == 1) view->TrackPress();
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

// ---- dialog --------------------------------------------------------------------------------

CDW_KoltWeedDialog::CDW_KoltWeedDialog(CDW_Dialog* mainWindow, const std::vector<CDW_KoltObject*>* objects,
                                       std::int32_t unitKind)
    : preview_(this), mainWindow_(mainWindow), objects_(objects), unitKind_(unitKind) {}

// Members are destroyed in reverse order of declaration, so weedBox_ goes before preview_, which
// would otherwise hold a dangling pointer.
CDW_KoltWeedDialog::~CDW_KoltWeedDialog() {
  // The preview draws the box: it lets go of it before the box goes.
  preview_.Forget();
}

// Returns null before OnInitDialog has made the box and after it has been released. The preview
// forgets it first, since the new owner may delete it at any time.
CDW_KoltObjectWeedBox* CDW_KoltWeedDialog::TakeWeedBox(bool release) {
  if (!release) return weedBox_.get();
  preview_.Forget();
  return weedBox_.release();
}

// Both directions share the four kinds: tools 2 and 6 each give index 2, the detail kind.
std::int32_t CDW_KoltWeedDialog::GetToolKind() const { return kWeedToolKinds[tool_ % 4]; }

bool CDW_KoltWeedDialog::BindControls() {
  BindControl(FourCC("eOff"), marginBox_);
  BindControl(FourCC("uPrv"), preview_);
  BindControl(FourCC("ok  "), okButton_);
  BindControl(FourCC("not!"), cancelButton_);
  BindControl(FourCC("bRst"), resetButton_);
  for (int i = 0; i < kToolCount; ++i) BindControl(kWeedToolCodes[i], toolButtons_[i]);
  if (BindControl(FourCC("uHlp"), hintArea_)) hintView_.Attach(hintArea_.GetControl());
  BindControl(FourCC("bWrm"), removeButton_);
  return true;
}

// The order matters: the box exists before the preview gets it, controls are bound before they are
// set up, and SetUnits runs before ShowMargin, which multiplies by the unit factor.
bool CDW_KoltWeedDialog::OnInitDialog() {
  weedBox_ = std::make_unique<CDW_KoltObjectWeedBox>();
  CDW_String name;
  name.SetText("<Weeding>");
  weedBox_->SetName(name);
  weedBox_->SetObjects(objects_, margin_, margin_);

  BindControls();
  marginBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  marginBox_.InstallKeyFilter(this, 0);
  marginBox_.AttachArrows(0, 100, 0.2);
  marginBox_.Stepped.Add(this, &CDW_KoltWeedDialog::OnMarginStepped);
  for (int i = 0; i < kToolCount; ++i) toolButtons_[i].SetIconFile(kWeedToolIcons[i], 0);
  removeButton_.SetIconFile("weedv_remove.icns", 0);
  removeButton_.Show(false);
  SelectTool(0);

  // Taken before any resizing, as the base size from which OnSize measures growth.
  GetWidthHeight(initialWidth_, initialHeight_);
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&resetButton_, false, true, false, false);
  layout_.AddControl(&okButton_, true, true, false, false);
  layout_.AddControl(&cancelButton_, true, true, false, false);
  layout_.AddControl(&hintArea_, false, false, false, true);

  SetUnits(unitKind_);
  ShowMargin();
  preview_.SetContent(objects_, weedBox_.get());

  // The hint page ships with the program's resources, in the user's language when there is one.
  CDW_FilePath resources, hints, folder, page;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  folder.SetToFolderItem("Weeding", hints);
  GetHintPagePath("weeding", folder, GetAppSettings(), page);
  if (!page.Exists()) page.SetToFolderItem("weeding_EN.html", folder);
  hintView_.LoadFile(page);
  return true;
}

// margin_ itself stays in inches; the factor applies just to what the box shows and reads. Any
// kind other than 1 or 2 is treated as inches. The shown text is not refreshed here, so ShowMargin
// must follow.
void CDW_KoltWeedDialog::SetUnits(std::int32_t unitKind) {
  switch (unitKind) {
    case 1:
      marginBox_.AttachArrows(0, 1000, 1);
      unitFactor_ = 25.4;
      marginBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
      break;
    case 2:
      marginBox_.AttachArrows(0, 1000, 0.5);
      unitFactor_ = 2.54;
      marginBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitCm, false);
      break;
    default:
      marginBox_.AttachArrows(0, 100, 0.2);
      unitFactor_ = 1.0;
      marginBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
      break;
  }
}

// The default 0.2 inch shows as 5.08 in millimetres or 0.508 in centimetres.
void CDW_KoltWeedDialog::ShowMargin() { marginBox_.SetDouble(margin_ * unitFactor_, 0, 3, true); }

void CDW_KoltWeedDialog::SelectTool(int index) {
  tool_ = index;
  for (int i = 0; i < kToolCount; ++i) toolButtons_[i].SetPressed(i == index, true);
}

// An empty, unreadable or non-finite entry returns early, keeping the old margin and the typed
// text. Otherwise the value is turned into inches, so 10 mm becomes 10 / 25.4, about 0.394, and
// the text is rewritten from the stored margin.
void CDW_KoltWeedDialog::ApplyMarginBox() {
  if (marginBox_.GetTextLength() == 0) return;
  double value = NAN;
  if (!marginBox_.GetDoubleChecked(value) || !std::isfinite(value)) return;
  margin_ = value / unitFactor_;
  if (weedBox_ != nullptr) weedBox_->SetMargin(margin_, margin_);
  ShowMargin();
  preview_.Invalidate();
}

void CDW_KoltWeedDialog::OnMarginStepped(CDW_ControlEditBox* box) {
  (void)box;
  ApplyMarginBox();
}

bool CDW_KoltWeedDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  (void)newControl;
  // Applies the margin when focus leaves its box. The null test keeps a missing previous control
  // from matching a margin box that has no control.
  if (previousControl == nullptr || previousControl != marginBox_.GetControl()) return false;
  ApplyMarginBox();
  return true;
}

bool CDW_KoltWeedDialog::OnSize(int width, int height) {
  // Only growth beyond the designed size moves the controls.
  layout_.ResizeFromOrigin(std::max(0, width - initialWidth_), std::max(0, height - initialHeight_));
  // Brings the surface to the preview's new size and fits the design again.
  preview_.Invalidate();
  return CDW_Dialog::OnSize(width, height);
}

bool CDW_KoltWeedDialog::OnCommand(std::uint32_t id, EventRef* event) {
  for (int i = 0; i < kToolCount; ++i) {
    if (id == kWeedToolCodes[i]) {
      SelectTool(i);
      return true;
    }
  }
  if (id == FourCC("bRst")) {
    if (weedBox_ != nullptr) weedBox_->RemoveAllLines();
    preview_.Invalidate();
    return true;
  }
  if (id == FourCC("ok  ") || id == FourCC("not!")) {
    // Drops the preview's borrowed pointers before the dialog ends. weedBox_ keeps the box, so the
    // caller can still fetch it with TakeWeedBox; the command code itself becomes the dialog's
    // result.
    preview_.SetContent(nullptr, nullptr);
    EndDialog(static_cast<std::int32_t>(id));
    return true;
  }
  return CDW_Dialog::OnCommand(id, event);
}
