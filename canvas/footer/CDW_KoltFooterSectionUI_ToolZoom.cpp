/*
 * Drives the canvas zoom from four buttons, a slider and a percent box. The buttons pass a command
 * to the footer, while the slider and the box both send a whole percent through ApplyValue. Either
 * way RefreshZoom comes last and reads the document's zoom back into the slider and the box, so
 * with a document present they end up showing the zoom in force and not merely the one asked for.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"

#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/footer/CDW_KoltFooterHost.h"
#include "canvas/footer/CDW_KoltFooterUI.h"
#include "document/TDW_KoltDocument.h"

namespace {

struct ZoomButton {
  std::uint32_t id;
  const char* icon;
  std::uint32_t command;
};

// Pairs each button with its icon and the footer command it sends. BindControls uses the position
// here as the index into buttons_, and its loop count of 4 has to match the number of rows.
constexpr ZoomButton kZoomButtons[] = {
    {CDW_KoltFooterSectionUI_ToolZoom::kZoomInButton, "footer_zoomin.icns", FourCC("mZmi")},
    {CDW_KoltFooterSectionUI_ToolZoom::kZoomOutButton, "footer_zoomout.icns", FourCC("mZmo")},
    {CDW_KoltFooterSectionUI_ToolZoom::kZoomSelectionButton, "footer_zoomselect.icns", FourCC("mZms")},
    {CDW_KoltFooterSectionUI_ToolZoom::kZoomPageButton, "footer_zoompage.icns", FourCC("mZmf")},
};

}  // namespace

bool CDW_KoltFooterSectionUI_ToolZoom::BindControls() {
  for (int i = 0; i < 4; ++i) {
    BindControl(kZoomButtons[i].id, buttons_[i]);
    buttons_[i].SetIconFile(kZoomButtons[i].icon, kZoomButtons[i].id);
  }
  BindControl(kZoomSlider, slider_);
  BindControl(kZoomBox, box_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolZoom::InitControls() {
  slider_.SetRange(kMinimumPercent, kMaximumPercent, true);
  box_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  box_.InstallKeyFilter(this, 0xFFFF);
  box_.AttachArrows(kMinimumPercent, kMaximumPercent, 10);
  box_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolZoom::OnEditEvent);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolZoom::OnCommand(std::uint32_t id, EventRef* event) {
  for (const ZoomButton& button : kZoomButtons) {
    if (button.id != id) continue;
    if (footer_ != nullptr) footer_->OnCommand(button.command, event);
    // The command may have changed the zoom outside this section, so the slider and the box are
    // read again from the document.
    RefreshZoom();
    return true;
  }
  if (id != kZoomSlider) return false;
  const int value = slider_.GetValue();
  ShowPercent(value);
  ApplyValue(value);
  return true;
}

void CDW_KoltFooterSectionUI_ToolZoom::OnEditEvent(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolZoom::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != box_.GetControl()) return false;
  double typed = 0;
  // An empty box or text that is no number reads as 0, which no document takes.
  if (!ReadTypedNumber(box_, typed)) typed = 0;
  // Cuts off decimals, so 150.7 becomes 150, and clamps before the cast, because a double too
  // large for int has no defined conversion.
  const int value = static_cast<int>(std::fmax(-1e9, std::fmin(1e9, std::trunc(typed))));
  ShowPercent(value);
  slider_.SetValue(value, true);
  ApplyValue(value);
  return false;
}

void CDW_KoltFooterSectionUI_ToolZoom::ApplyValue(int percent) {
  const double factor = percent / 100.0;
  CDW_KoltControlMatUI* canvas = GetCanvas();
  double x = 0, y = 0;
  // The anchor is fetched before the zoom changes, so it describes the view the user is looking
  // at; without a canvas it stays at 0, 0.
  if (canvas != nullptr) canvas->GetZoomAnchor(x, y);
  // With a host, the host alone is given the factor and the anchor. Otherwise the document is
  // asked first, and the canvas zooms only after the document has accepted the factor, which keeps
  // the two in step.
  if (CDW_KoltFooterHost* host = footer_ != nullptr ? footer_->GetFooterHost() : nullptr) {
    host->SetZoom(factor, x, y);
  } else if (TDW_KoltDocument* document = GetDocument(); document != nullptr && document->SetZoom(factor)) {
    if (canvas != nullptr) canvas->ZoomAroundPoint(factor, x, y);
  }
  // A refused factor must not stay in the box as if it applied.
  RefreshZoom();
}

void CDW_KoltFooterSectionUI_ToolZoom::RefreshZoom() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // The small allowance keeps 0.29 from showing as 28.
  const int value = static_cast<int>(document->zoom * 100 + 1e-6);
  slider_.SetValue(value, true);
  ShowPercent(value);
}

// The doubled sign in the format prints a single one, so 150 shows as "150 %".
void CDW_KoltFooterSectionUI_ToolZoom::ShowPercent(int percent) { box_.SetTextFormat(true, "%d %%", percent); }
