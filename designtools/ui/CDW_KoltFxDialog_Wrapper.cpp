/*
 * Runs the dialog for a cone-shaped wrapper: three sizes that can each be entered in several
 * modes, two offsets, two percent scales and two check boxes. InitControls creates the effect and
 * loads the kept values into its settings, and WriteControls shows them. The Take methods move
 * typed text back, dividing lengths by unitFactor_ because the settings hold inches. Focus changes
 * and commands update the settings as the user works; ValidateControls reads everything again and
 * stores the kept values once nothing is refused.
 */
#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"

namespace {

// These values index the boxes, lists and modes arrays built in the methods below, so each array
// must keep the order top, bottom, height.
enum : int { kWrapperTop = 0, kWrapperBottom = 1, kWrapperHeight = 2 };
// String ids of the size lists' items.
constexpr int kWrapperTopModeTexts[] = {1272, 1273, 1274};
// An item's position in its list becomes the mode number in ChangeMode, so these texts must stay
// in the order of the mode values.
constexpr int kWrapperBottomModeTexts[] = {1275, 1276, 1277};
constexpr int kWrapperHeightModeTexts[] = {1278, 1279};
constexpr int kWrapperDecimals = 3;

bool WrapperBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The list is emptied first, so filling it a second time does not double the items.
template <std::size_t N>
void WrapperFillList(CDW_ControlDropList& list, const int (&texts)[N]) {
  list.RemoveAll();
  for (int id : texts) list.AddItemById(id);
}

// Both ends count as inside: for a diameter 0.01 and 100 pass, and 100.01 does not.
bool WrapperInRange(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

// There are three outcomes: true with a value, false with valid still true for a blank box, and
// false with valid false for text that cannot be read. The value is written just in the first
// case, so callers may preset it.
bool FxDistortReadMeasure(CDW_ControlEditBoxMeasure& box, double& value, bool& valid) {
  valid = true;
  const std::string text = box.GetWholeText();
  if (WrapperBlank(text)) return false;
  valid = false;
  const char* start = text.c_str() + text.find_first_not_of(" \t");
  const char* end = nullptr;
  const double number = ParseClassicDouble(start, &end);
  // No progress past the start means the text does not begin with a number.
  if (end == nullptr || end == start) return false;
  const std::int32_t unit = CDW_ControlEditBoxMeasure::ParseUnit(end);
  // Only blanks and the name of a unit may follow the number.
  while (*end == ' ' || *end == '\t') ++end;
  // For "12 in" this steps over the letters and reaches the end of the text. When ParseUnit gives
  // 0 nothing is skipped, so leftover letters fail the test below. The cast is needed because
  // isalpha is undefined for negative char values.
  if (unit != 0)
    while (std::isalpha(static_cast<unsigned char>(*end)) || *end == '%') ++end;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  double converted = 0;
  // The result is in the box's own unit, not in inches: "2 in" typed into a centimetre box gives
  // 5.08, which callers turn back into 2 by dividing by unitFactor_.
  if (!CDW_ControlEditBoxMeasure::Convert(number, unit, box.GetUnit(), box.GetLastValue(), converted) ||
      !std::isfinite(converted))
    return false;
  value = converted;
  valid = true;
  return true;
}

// Reports blank and unreadable text in the same way as FxDistortReadMeasure. The fraction is
// dropped towards zero, so 12.9 gives 12 and -12.9 gives -12.
bool FxDistortReadWhole(CDW_ControlEditBox& box, int& value, bool& valid) {
  valid = true;
  if (WrapperBlank(box.GetWholeText())) return false;
  double number = 0;
  // The limit is tested before the cast, because converting a double that does not fit an int is
  // undefined.
  valid = ToolDialogReadNumber(box, number) && std::fabs(number) < 2147483647.0;
  if (!valid) return false;
  value = static_cast<int>(std::trunc(number));
  return true;
}

CDW_KoltFxDialog_Wrapper::CDW_KoltFxDialog_Wrapper(CDW_KoltDesignToolsUIHost* host,
                                                   TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindWrapper;
}

bool CDW_KoltFxDialog_Wrapper::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eDit"), topBox_);
  BindControl(FourCC("eDib"), bottomBox_);
  BindControl(FourCC("eHei"), heightBox_);
  BindControl(FourCC("mDit"), topModeList_);
  BindControl(FourCC("mDib"), bottomModeList_);
  BindControl(FourCC("mHei"), heightModeList_);
  BindControl(FourCC("cBor"), templateBox_);
  BindControl(FourCC("eBrh"), offsetXBox_);
  BindControl(FourCC("eBrv"), offsetYBox_);
  BindControl(FourCC("eScx"), scaleXBox_);
  BindControl(FourCC("eScy"), scaleYBox_);
  BindControl(FourCC("cRat"), proportionsBox_);
  return true;
}

bool CDW_KoltFxDialog_Wrapper::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxWrapper>());
  for (CDW_ControlEditBoxMeasure* box : {&topBox_, &bottomBox_, &heightBox_})
    SetUpBox(*box, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 0.25);
  for (CDW_ControlEditBoxMeasure* box : {&offsetXBox_, &offsetYBox_})
    SetUpBox(*box, CDW_ControlEditBox::kFilterSignedDecimal, -100, 100, 0.1);
  for (CDW_ControlEditBoxMeasure* box : {&scaleXBox_, &scaleYBox_}) {
    SetUpBox(*box, CDW_ControlEditBox::kFilterDigits, 0, 300, 5);
    // The scales are percents whatever the document's unit, which is why ApplyUnitCode leaves
    // these two boxes out.
    box->SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  }
  WrapperFillList(topModeList_, kWrapperTopModeTexts);
  WrapperFillList(bottomModeList_, kWrapperBottomModeTexts);
  WrapperFillList(heightModeList_, kWrapperHeightModeTexts);
  LoadKeptValues();
  return true;
}

void CDW_KoltFxDialog_Wrapper::LoadKeptValues() {
  // Kept values outside what the dialog offers (a damaged preference) fall back to the defaults.
  const TDW_AppSettings& kept = GetAppSettings();
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  if (WrapperInRange(kept.fxWrapperTd, 0.01, 100)) s.SetTopDiameter(kept.fxWrapperTd);
  if (WrapperInRange(kept.fxWrapperBd, 0.01, 100)) s.SetBottomDiameter(kept.fxWrapperBd);
  if (WrapperInRange(kept.fxWrapperSh, 0.01, 100)) s.SetSlantHeight(kept.fxWrapperSh);
  // Each size can be in range while the three together fit no cone. All are then reset at once,
  // since replacing one could leave another mix that does not fit.
  if (!s.HasRealCone()) {
    s.topDiameter = CDW_KoltFxWrapperSettings::kDefaultTopDiameter;
    s.bottomDiameter = CDW_KoltFxWrapperSettings::kDefaultBottomDiameter;
    s.slantHeight = CDW_KoltFxWrapperSettings::kDefaultSlantHeight;
  }
  if (WrapperInRange(kept.fxWrapperX, -100, 100)) s.SetOffsetX(kept.fxWrapperX);
  if (WrapperInRange(kept.fxWrapperY, -100, 100)) s.SetOffsetY(kept.fxWrapperY);
  // Scales are kept as factors, so 0.01 to 3 means 1 to 300 percent. They go straight into the
  // fields, so loading one does not pass through a setter that may also look at the other.
  if (WrapperInRange(kept.fxWrapperW, 0.01, 3)) s.scaleX = kept.fxWrapperW;
  if (WrapperInRange(kept.fxWrapperH, 0.01, 3)) s.scaleY = kept.fxWrapperH;
  s.templateFlag = kept.fxWrapperAt;
  s.keepProportions = kept.fxWrapperKp;
}

// Lengths are kept in inches and scales as factors, independent of the document's unit. The chosen
// size modes are not among the kept values.
void CDW_KoltFxDialog_Wrapper::StoreKeptValues() const {
  TDW_AppSettings& kept = GetAppSettings();
  const CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  kept.fxWrapperTd = s.topDiameter;
  kept.fxWrapperBd = s.bottomDiameter;
  kept.fxWrapperSh = s.slantHeight;
  kept.fxWrapperX = s.offsetX;
  kept.fxWrapperY = s.offsetY;
  kept.fxWrapperW = s.scaleX;
  kept.fxWrapperH = s.scaleY;
  kept.fxWrapperAt = s.templateFlag;
  kept.fxWrapperKp = s.keepProportions;
}

void CDW_KoltFxDialog_Wrapper::ApplyUnitCode(std::int32_t unitCode) {
  for (CDW_ControlEditBoxMeasure* box : {&topBox_, &bottomBox_, &heightBox_, &offsetXBox_, &offsetYBox_})
    box->SetUnit(unitCode, true);
}

// Returns the setter's verdict. A mode that matches no case stores nothing and still counts as
// accepted.
bool CDW_KoltFxDialog_Wrapper::StoreSize(int which, std::int32_t mode, double inches) {
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  switch (which) {
    case kWrapperTop:
      if (mode == kDiameter) return s.SetTopDiameter(inches);
      if (mode == kRadius) return s.SetTopRadius(inches);
      if (mode == kCircumference) return s.SetTopCircumference(inches);
      return true;
    case kWrapperBottom:
      if (mode == kDiameter) return s.SetBottomDiameter(inches);
      if (mode == kRadius) return s.SetBottomRadius(inches);
      if (mode == kCircumference) return s.SetBottomCircumference(inches);
      return true;
    default:
      if (mode == kSlantHeight) return s.SetSlantHeight(inches);
      if (mode == kVerticalHeight) return s.SetVerticalHeight(inches);
      return true;
  }
}

// The reverse of StoreSize, in inches. Modes without a case of their own fall back to the
// diameter, or to the slant height.
double CDW_KoltFxDialog_Wrapper::SizeInMode(int which, std::int32_t mode) const {
  const CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  switch (which) {
    case kWrapperTop:
      return mode == kRadius          ? s.GetTopRadius()
             : mode == kCircumference ? s.GetTopCircumference()
                                      : s.GetTopDiameter();
    case kWrapperBottom:
      return mode == kRadius          ? s.GetBottomRadius()
             : mode == kCircumference ? s.GetBottomCircumference()
                                      : s.GetBottomDiameter();
    default:
      return mode == kVerticalHeight ? s.GetVerticalHeight() : s.GetSlantHeight();
  }
}

void CDW_KoltFxDialog_Wrapper::ShowSize(int which) {
  CDW_ControlEditBoxMeasure* boxes[] = {&topBox_, &bottomBox_, &heightBox_};
  const std::int32_t modes[] = {topMode_, bottomMode_, heightMode_};
  const std::int32_t mode = modes[which];
  // Without a known height mode there is no telling which height to show, so the box keeps its
  // text.
  if (which == kWrapperHeight && mode != kSlantHeight && mode != kVerticalHeight) return;
  boxes[which]->SetDouble(SizeInMode(which, mode) * unitFactor_, 0, kWrapperDecimals, true);
}

// A blank box counts as a refusal here, unlike in TakeOffset and TakeScale, because a cone needs
// all its sizes.
bool CDW_KoltFxDialog_Wrapper::TakeSize(int which) {
  CDW_ControlEditBoxMeasure* boxes[] = {&topBox_, &bottomBox_, &heightBox_};
  const std::int32_t modes[] = {topMode_, bottomMode_, heightMode_};
  double value = 0;
  bool valid = true;
  if (!FxDistortReadMeasure(*boxes[which], value, valid)) return false;
  const double inches = value / unitFactor_;
  return std::isfinite(inches) && StoreSize(which, modes[which], inches);
}

void CDW_KoltFxDialog_Wrapper::ChangeMode(int which) {
  CDW_ControlEditBoxMeasure* boxes[] = {&topBox_, &bottomBox_, &heightBox_};
  CDW_ControlDropList* lists[] = {&topModeList_, &bottomModeList_, &heightModeList_};
  std::int32_t* modes[] = {&topMode_, &bottomMode_, &heightMode_};
  double value = 0;
  bool valid = true;
  // The typed number counts in the mode it was typed in; a refusal leaves the setting alone.
  if (FxDistortReadMeasure(*boxes[which], value, valid)) StoreSize(which, *modes[which], value / unitFactor_);
  const int selected = lists[which]->GetSelection();
  // A negative selection means no item is chosen, and the mode stays as it was.
  if (selected >= 0) *modes[which] = selected;
  ShowSize(which);
}

void CDW_KoltFxDialog_Wrapper::OnTopModeChanged() { ChangeMode(kWrapperTop); }
void CDW_KoltFxDialog_Wrapper::OnBottomModeChanged() { ChangeMode(kWrapperBottom); }
void CDW_KoltFxDialog_Wrapper::OnHeightModeChanged() { ChangeMode(kWrapperHeight); }

bool CDW_KoltFxDialog_Wrapper::TakeOffset(CDW_ControlEditBoxMeasure& box, bool horizontal) {
  double value = 0;
  bool valid = true;
  // Returning valid lets a blank box pass with the offset unchanged, while unreadable text is
  // refused.
  if (!FxDistortReadMeasure(box, value, valid)) return valid;
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  return horizontal ? s.SetOffsetX(value / unitFactor_) : s.SetOffsetY(value / unitFactor_);
}

// The number is a percent, so it is divided by 100 and not by unitFactor_: 150.9 is cut to 150 and
// stored as 1.5. A blank box passes and changes nothing.
bool CDW_KoltFxDialog_Wrapper::TakeScale(bool horizontal) {
  CDW_ControlEditBoxMeasure& box = horizontal ? scaleXBox_ : scaleYBox_;
  double value = 0;
  bool valid = true;
  if (!FxDistortReadMeasure(box, value, valid)) return valid;
  if (!(std::fabs(value) < 2147483647.0)) return false;
  const double factor = std::trunc(value) / 100;
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  return horizontal ? s.SetSizeFactorX(factor) : s.SetSizeFactorY(factor);
}

void CDW_KoltFxDialog_Wrapper::ShowScales() {
  const CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  // Rounding matters because a factor times 100 can land just below the whole number: 0.29 * 100
  // is slightly under 29, and a plain cast would show 28.
  scaleXBox_.SetInt(static_cast<int>(std::lround(s.scaleX * 100)), true);
  scaleYBox_.SetInt(static_cast<int>(std::lround(s.scaleY * 100)), true);
}

void CDW_KoltFxDialog_Wrapper::WriteControls() {
  if (Wrapper() == nullptr) return;
  TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  // The units must be set before any length is written, since the values below are multiplied by
  // unitFactor_. Without a document the unit code is 0.
  SetUnits(document != nullptr ? document->units : 0);
  topModeList_.SetSelection(topMode_);
  bottomModeList_.SetSelection(bottomMode_);
  heightModeList_.SetSelection(heightMode_);
  for (int which : {kWrapperTop, kWrapperBottom, kWrapperHeight}) ShowSize(which);
  const CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  offsetXBox_.SetDouble(s.offsetX * unitFactor_, 0, kWrapperDecimals, true);
  offsetYBox_.SetDouble(s.offsetY * unitFactor_, 0, kWrapperDecimals, true);
  ShowScales();
  proportionsBox_.SetChecked(s.keepProportions, true);
  templateBox_.SetChecked(s.templateFlag, true);
  if (IsLive()) UpdatePreview();
}

// Nothing is rolled back on a refusal: sizes taken before it stay in the settings, but the kept
// values are untouched because they are stored last.
bool CDW_KoltFxDialog_Wrapper::ValidateControls() {
  if (Wrapper() == nullptr) return true;
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  for (int which : {kWrapperTop, kWrapperBottom, kWrapperHeight})
    if (!TakeSize(which)) return false;
  // Sizes that unroll into no real pattern are refused as a whole.
  if (!s.HasRealCone()) return false;
  s.SetTemplateFlag(templateBox_.IsChecked());
  // The results are not used, so an offset box that cannot be read does not stop validation and
  // the stored offset stands.
  TakeOffset(offsetXBox_, true);
  TakeOffset(offsetYBox_, false);
  // With linked scales a box still showing the old vertical scale must not undo a new horizontal one.
  double shownY = 0;
  bool validY = true;
  // Worked out before TakeScale(true), which may change scaleY. With both scales linked at 100 and
  // 150 typed in the horizontal box, the vertical box still shows 100, equal to round(1.0 * 100),
  // so it is not read back. Unreadable text makes this false, and TakeScale(false) then refuses
  // it.
  const bool untouchedY = s.keepProportions && FxDistortReadMeasure(scaleYBox_, shownY, validY) &&
                          std::trunc(shownY) == std::round(s.scaleY * 100);
  if (!TakeScale(true)) return false;
  if (!untouchedY && !TakeScale(false)) return false;
  s.keepProportions = proportionsBox_.IsChecked();
  StoreKeptValues();
  return true;
}

bool CDW_KoltFxDialog_Wrapper::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Wrapper() == nullptr || previousControl == nullptr) return false;
  CDW_KoltFxWrapperSettings& s = Wrapper()->settings;
  const ControlRef sizes[] = {topBox_.GetControl(), bottomBox_.GetControl(), heightBox_.GetControl()};
  // Stays -1 when the control that lost focus is not a size box.
  int size = -1;
  for (int which : {kWrapperTop, kWrapperBottom, kWrapperHeight})
    if (previousControl == sizes[which]) size = which;
  if (size >= 0) {
    if (!TakeSize(size)) return false;
    ShowSize(size);
    // Kept, so the other sizes can still be set to match, but nothing to preview yet.
    if (!s.HasRealCone()) return false;
  } else if (previousControl == offsetXBox_.GetControl() || previousControl == offsetYBox_.GetControl()) {
    const bool horizontal = previousControl == offsetXBox_.GetControl();
    // The result is dropped because the box is rewritten from the setting either way, so blank or
    // unreadable text gives way to the stored offset.
    TakeOffset(horizontal ? offsetXBox_ : offsetYBox_, horizontal);
    (horizontal ? offsetXBox_ : offsetYBox_)
        .SetDouble((horizontal ? s.offsetX : s.offsetY) * unitFactor_, 0, kWrapperDecimals, true);
  } else if (previousControl == scaleXBox_.GetControl() || previousControl == scaleYBox_.GetControl()) {
    if (!TakeScale(previousControl == scaleXBox_.GetControl())) return false;
    // A change to one linked scale can move the other, so both boxes are shown again. Unlinked,
    // the box keeps the typed text.
    if (s.keepProportions) ShowScales();
  } else {
    return false;
  }
  if (IsLive()) UpdatePreview();
  return true;
}

bool CDW_KoltFxDialog_Wrapper::OnCommand(std::uint32_t id, EventRef* event) {
  // The base dialog sees each command first, and what it handles does not reach the cases below.
  if (CDW_KoltFxDialog::OnCommand(id, event)) return true;
  if (Wrapper() == nullptr) return false;
  switch (id) {
    case FourCC("cBor"):
      Wrapper()->settings.SetTemplateFlag(templateBox_.IsChecked());
      if (IsLive()) UpdatePreview();
      return true;
    case FourCC("cRat"):
      // Sets just the flag: the two scales keep their values until one is next entered, so no new
      // preview is needed.
      Wrapper()->settings.keepProportions = proportionsBox_.IsChecked();
      return true;
    case FourCC("mDit"):
      OnTopModeChanged();
      return true;
    case FourCC("mDib"):
      OnBottomModeChanged();
      return true;
    case FourCC("mHei"):
      OnHeightModeChanged();
      return true;
    default:
      return false;
  }
}
