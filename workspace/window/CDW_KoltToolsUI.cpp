/*
 * Connects the palette's buttons with the main window's current tool, in both directions. A choice
 * goes out through SelectTool or SetCurrentButton to the window's SelectTool; the window's answer
 * comes back through HighlightTool, which moves the mark without calling the window again. Both
 * directions share current_, the highlighted button. OnInitDialog has to bind the buttons to their
 * controls first, and OffersTool decides which are enabled. The panel class embeds the palette in
 * the main window and paints its background and bevel.
 */
#include "workspace/window/CDW_KoltToolsUI.h"

#include <algorithm>

#include "canvas/tools/CDW_KoltToolTable.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/EmbeddedPane.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// A button's control id and help tag string (0: none).
struct ToolsButtonBinding {
  CDW_KoltToolsButton& (CDW_KoltToolsUI::*get)();
  std::uint32_t code;
  int helpTag;
};

// The zoom-out button has no row here, so it gets no control; EnableAll and ButtonsBottom skip it
// for that reason.
const ToolsButtonBinding kToolsButtonBindings[] = {
    {&CDW_KoltToolsUI::GetArrowButton, FourCC("bArw"), 2137},
    {&CDW_KoltToolsUI::GetNodeButton, FourCC("bAro"), 2138},
    {&CDW_KoltToolsUI::GetTextButton, FourCC("bTxt"), 2139},
    {&CDW_KoltToolsUI::GetZoomButton, FourCC("bZmi"), 2140},
    {&CDW_KoltToolsUI::GetHandButton, FourCC("bHnd"), 2142},
    {&CDW_KoltToolsUI::GetPenButton, FourCC("bBez"), 2143},
    {&CDW_KoltToolsUI::GetKnifeButton, FourCC("bKnf"), 2175},
    {&CDW_KoltToolsUI::GetDistortButton, FourCC("bDst"), 2190},
    {&CDW_KoltToolsUI::GetEyeDropperButton, FourCC("bDrp"), 2177},
    {&CDW_KoltToolsUI::GetGradientButton, FourCC("bGra"), 2182},
    {&CDW_KoltToolsUI::GetFreehandButton, FourCC("bFrh"), 2178},
    {&CDW_KoltToolsUI::GetBrushButton, FourCC("bBsh"), 2179},
    {&CDW_KoltToolsUI::GetLassoButton, FourCC("bLas"), 2181},
    {&CDW_KoltToolsUI::GetEraserButton, FourCC("bEra"), 2180},
    {&CDW_KoltToolsUI::GetRulerButton, FourCC("bRul"), 2183},
    {&CDW_KoltToolsUI::GetStencilBridgeButton, FourCC("bStn"), 2191},
    {&CDW_KoltToolsUI::GetShapesButton, FourCC("bShS"), 2184},
};

}  // namespace

// ---- CDW_KoltToolsUI ----

CDW_KoltToolsUI::CDW_KoltToolsUI(CDW_KoltWorkspaceDialog* window)
    : mainWindow_(window),
      arrow_(this, kToolArrow),
      node_(this, kToolArrowNode),
      text_(this, kToolText),
      zoom_(this, kToolZoom),
      zoomOut_(this, kToolZoomOut),
      hand_(this, kToolHand),
      pen_(this, kToolDraw),
      knife_(this, kToolCut),
      distort_(this, kToolDistort),
      eyeDropper_(this, kToolEyeDropper),
      gradient_(this, kToolGradient),
      freehand_(this, kToolDrawFreehand),
      brush_(this, kToolDrawBrush),
      lasso_(this, kToolSelectLasso),
      eraser_(this, kToolErase),
      ruler_(this, kToolRuler),
      stencilBridge_(this, kToolStencilBridge),
      shapes_(this, kToolShapeRect) {}

CDW_KoltToolsUI::~CDW_KoltToolsUI() = default;

bool CDW_KoltToolsUI::OnInitDialog() {
  for (const ToolsButtonBinding& binding : kToolsButtonBindings) {
    CDW_KoltToolsButton& button = (this->*binding.get)();
    // A button that fails to bind is passed over and the rest still bind. Binding comes first
    // because the attach hook registers the entries that OffersTool looks through.
    if (!BindControl(binding.code, button) || button.GetControl() == nullptr) continue;
    SetControlHelpTag(this, button.GetControl(), binding.helpTag);
    button.Enable(OffersTool(button));
  }
  return true;
}

bool CDW_KoltToolsUI::OnCommand(std::uint32_t id, EventRef*) { return id == FourCC("bTxt"); }

bool CDW_KoltToolsUI::OnMouseMove(int, int, std::uint32_t) { return false; }

bool CDW_KoltToolsUI::OffersTool(CDW_KoltToolsButtonUI& button) {
  // Without entries the button's own tool decides. With them one hit is enough: if a family lists
  // cut and crop and just crop is offered, the button is enabled.
  if (button.GetEntries().empty()) return IsEditingToolOffered(button.GetToolId());
  for (const auto& entry : button.GetEntries())
    if (IsEditingToolOffered(entry->toolId)) return true;
  return false;
}

void CDW_KoltToolsUI::SelectToolInWindow(int toolId, int flag) {
  if (mainWindow_ != nullptr) mainWindow_->SelectTool(toolId, flag != 0);
}

void CDW_KoltToolsUI::SelectTool(int toolId) { SelectToolInWindow(toolId, 0); }

void CDW_KoltToolsUI::SetCurrentButton(CDW_KoltToolsButton* button) {
  // The old button is unselected with its own tool id, so a family keeps the entry it shows. The
  // new button is not marked here: its mark comes from HighlightTool, once the window selects the
  // tool.
  if (current_ != nullptr) current_->SetSelected(false, current_->GetToolId());
  if (button != nullptr) SelectToolInWindow(button->GetToolId(), 0);
  current_ = button;
}

void CDW_KoltToolsUI::HighlightTool(int toolId) {
  CDW_KoltToolsButton& button = ButtonForTool(toolId);
  // From cut to crop both ids give the knife button, so it is not unselected first and SetSelected
  // just switches its entry.
  if (current_ != nullptr && current_ != &button) current_->SetSelected(false, toolId);
  button.SetSelected(true, toolId);
  current_ = &button;
}

void CDW_KoltToolsUI::EnableAll(bool enable) {
  for (CDW_KoltToolsButton* button :
       {&arrow_, &node_, &text_, &zoom_, &zoomOut_, &hand_, &pen_, &knife_, &distort_, &eyeDropper_, &gradient_,
        &freehand_, &brush_, &lasso_, &eraser_, &ruler_, &stencilBridge_, &shapes_}) {
    if (button->GetControl() == nullptr) continue;
    button->Enable(enable && OffersTool(*button));
    button->Invalidate();
  }
}

int CDW_KoltToolsUI::ButtonsBottom() {
  int bottom = 0;
  for (CDW_KoltToolsButton* button :
       {&arrow_, &node_, &text_, &zoom_, &zoomOut_, &hand_, &pen_, &knife_, &distort_, &eyeDropper_, &gradient_,
        &freehand_, &brush_, &lasso_, &eraser_, &ruler_, &stencilBridge_, &shapes_}) {
    // Hidden buttons do not count, so the result is the lowest edge in view, or 0 when no button
    // is bound and visible.
    if (button->GetControl() == nullptr || !HIViewIsVisible(button->GetControl())) continue;
    TDW_Rect frame;
    button->GetFrame(frame);
    bottom = std::max(bottom, int(frame.bottom));
  }
  return bottom;
}

// Several ids can lead to one button: the four text tools give text_, the seven shapes shapes_,
// cut and crop knife_. A tool given a button of its own needs a case here, or HighlightTool marks
// the arrow instead.
CDW_KoltToolsButton& CDW_KoltToolsUI::ButtonForTool(int toolId) {
  switch (toolId) {
    case kToolArrowNode: return node_;
    case kToolText:
    case kToolTextVert:
    case kToolTextPath:
    case kToolTextArch: return text_;
    case kToolZoom: return zoom_;
    case kToolZoomOut: return zoomOut_;
    case kToolHand: return hand_;
    case kToolDraw: return pen_;
    case kToolDistort: return distort_;
    case kToolCut:
    case kToolCrop: return knife_;
    case kToolEyeDropper: return eyeDropper_;
    case kToolDrawFreehand: return freehand_;
    case kToolSelectLasso: return lasso_;
    case kToolDrawBrush: return brush_;
    case kToolErase: return eraser_;
    case kToolGradient: return gradient_;
    case kToolRuler: return ruler_;
    case kToolShapeRect:
    case kToolShapeCircle:
    case kToolShapeStar:
    case kToolShapeTriangle:
    case kToolShapeRectRounded:
    case kToolShapePolygon:
    case kToolShapeSpiral: return shapes_;
    case kToolStencilBridge: return stencilBridge_;
    default: return arrow_;
  }
}

// ---- CDW_KoltToolsDialog ----

void CDW_KoltToolsDialog::SetCurrentButtonWithFlag(CDW_KoltToolsButton* button, int flag) {
  // SetCurrentButton of this class lands here with flag 0. Setting current_ last, after the
  // window's call, makes it end as the given button even if HighlightTool ran meanwhile and chose
  // another.
  if (current_ != nullptr) current_->SetSelected(false, current_->GetToolId());
  if (button != nullptr) SelectToolInWindow(button->GetToolId(), flag);
  current_ = button;
}

void CDW_KoltToolsDialog::ButtonToolHook(CDW_KoltToolsButton* button) {
  if (button != nullptr) (void)button->GetToolId();
}

// ---- CDW_KoltToolsPanel ----

bool CDW_KoltToolsPanel::CreateInWindow() {
  // An existing root view means the pane was already made, so a second call returns false and
  // leaves it alone.
  if (mainWindow_ == nullptr || GetRootView() != nullptr) return false;
  return EmbedPaneInPlaceOf(*this, *mainWindow_, kPlaceholderCode, kPaneName, kRootCode, kSignature);
}

bool CDW_KoltToolsPanel::OnDraw(CGContextRef* context) {
  if (context == nullptr || *context == nullptr || GetRootView() == nullptr) return false;
  HIRect bounds{};
  if (HIViewGetBounds(GetRootView(), &bounds) != noErr) return false;
  cairo_t* cr = *context;
  const double width = bounds.size.width, height = bounds.size.height;
  cairo_save(cr);
  cairo_set_source_rgb(cr, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  // The bevel one pixel in: light top and left edges, dark bottom and right ones.
  cairo_set_source_rgb(cr, kLightEdgeGrey, kLightEdgeGrey, kLightEdgeGrey);
  // Half-pixel coordinates keep a line of width 1 within one pixel: x 1.5 covers 1 to 2. In a pane
  // 40 wide the right edge lies at 38.5, leaving one background pixel outside it.
  cairo_move_to(cr, 1.5, height - 1.5);
  cairo_line_to(cr, 1.5, 1.5);
  cairo_line_to(cr, width - 1.5, 1.5);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, kDarkEdgeGrey, kDarkEdgeGrey, kDarkEdgeGrey);
  cairo_move_to(cr, width - 1.5, 1.5);
  cairo_line_to(cr, width - 1.5, height - 1.5);
  cairo_line_to(cr, 1.5, height - 1.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  return true;
}
