/*
 * Runs a dialog of a tilt angle and a viewing height over a title crawl effect created in
 * InitControls. The height is held in inches and multiplied by unitFactor_ for display, while the
 * angle takes no unit. Values go into the effect as focus leaves a box, and each change then
 * passes through PreviewUnlessPastHorizon. Settings that reach the horizon may stand while the
 * dialog is open, but ValidateControls refuses them.
 */
#include "designtools/ui/CDW_KoltFxDialog_TitleCrawl.h"

#include <memory>

#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"

namespace {
constexpr int kInvalidValueTitle = 10001;
constexpr int kPastHorizonText = 5220;
}  // namespace

CDW_KoltFxDialog_TitleCrawl::CDW_KoltFxDialog_TitleCrawl(CDW_KoltDesignToolsUIHost* host,
                                                         TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindTitleCrawl;
}

bool CDW_KoltFxDialog_TitleCrawl::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eAng"), angleBox_);
  BindControl(FourCC("eHei"), heightBox_);
  return true;
}

bool CDW_KoltFxDialog_TitleCrawl::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxTitleCrawl>());
  SetUpBox(angleBox_, CDW_ControlEditBox::kFilterSignedDecimal, -360, 360, 1);
  SetUpBox(heightBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 1);
  return true;
}

void CDW_KoltFxDialog_TitleCrawl::ApplyUnitCode(std::int32_t unitCode) { heightBox_.SetUnit(unitCode, true); }

void CDW_KoltFxDialog_TitleCrawl::WriteControls() {
  if (Effect() == nullptr) return;
  // Must come before the height is written, because unitFactor_ scales it: with a factor of 2.54,
  // a height of 5 inches shows as 12.7.
  ApplyDocumentUnits();
  angleBox_.SetDouble(Effect()->settings.angle, 0, 1, true);
  heightBox_.SetDouble(Effect()->settings.GetHeight() * unitFactor_, 0, 3, true);
  PreviewUnlessPastHorizon();
}

// The settings keep the values that reach the horizon, so changing either the angle or the height
// can bring the preview back.
void CDW_KoltFxDialog_TitleCrawl::PreviewUnlessPastHorizon() {
  // A warp past the horizon is no preview to show: the canvas keeps the selection as it is.
  if (IsLive() && Effect()->ReachesHorizon())
    RestoreCanvas();
  else
    PreviewIfLive();
}

bool CDW_KoltFxDialog_TitleCrawl::TakeAngle() {
  return TakeNumber(angleBox_, [this](double degrees) { return Effect()->settings.SetAngle(degrees); });
}

bool CDW_KoltFxDialog_TitleCrawl::TakeHeight() {
  return TakeInches(heightBox_, [this](double inches) { return Effect()->settings.SetHeight(inches); });
}

bool CDW_KoltFxDialog_TitleCrawl::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr) return false;
  if (previousControl == angleBox_.GetControl()) {
    // The box keeps the typed text, not the folded angle.
    if (!TakeAngle()) return false;
  } else if (previousControl == heightBox_.GetControl()) {
    if (!TakeHeight()) return false;
    // Rewrites the box from the stored height, in the document's unit. A blank box stays blank.
    if (!IsBlank(heightBox_)) heightBox_.SetDouble(Effect()->settings.GetHeight() * unitFactor_, 0, 3, true);
  } else {
    return false;
  }
  PreviewUnlessPastHorizon();
  return true;
}

bool CDW_KoltFxDialog_TitleCrawl::ValidateControls() {
  if (Effect() == nullptr) return true;
  // Both values are taken before the horizon test, since that test depends on the pair and not on
  // one box.
  if (!TakeAngle() || !TakeHeight()) return false;
  // Rows past the horizon have no image: refused in words rather than committed as a wreck.
  if (Effect()->ReachesHorizon()) {
    ErrorAlertById(GetWindow(), kInvalidValueTitle, kPastHorizonText);
    return false;
  }
  return true;
}
