/*
 * Shows the engraving field, rotary and tuning values of the dialog's current preset and turns
 * edits into changes of the working preset. A refresh sets the units first, then fills the boxes
 * and remembers for each length the text shown and the exact inches behind it. Edits arrive as
 * commands or as a box being left, and arrow steps take the second path too. They are compared
 * with what is shown, written after StartEdit has copied the shown state, and reported to the
 * dialog. Field changes go on to the document's mat and the preview.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Paper.h"

#include <algorithm>
#include <numbers>

#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Advanced.h"

namespace {

// The array of five holds four letters and the ending zero, so a code of another length does not
// compile. OnCommand needs the result as a constant for its case labels.
constexpr std::uint32_t PaperPaneCode(const char (&text)[5]) { return FourCC(text); }
constexpr int kPaperShownDecimals = 2;
constexpr int kPaperEditedDecimals = 3;
constexpr std::uint32_t kPaperReportAll = 0xFFFF;
// The model whose rotary field has a width of its own, and the one with the smaller diameter.
constexpr int kPaperWideRotaryModel = 5;
constexpr int kPaperSmallDiameterModel = 0;

// Without a cutter ModelIndex gives -1, which passes this test, so the rotary controls show then.
bool PaperModelHasRotary(int model) { return model != 11 && model != 12 && model != 15; }

}  // namespace

CDW_KoltEngraveSettingsPane_Paper::CDW_KoltEngraveSettingsPane_Paper(CDW_KoltEngraveSettingsDialog* dialog)
    : CDW_KoltEngraveSettingsPane(dialog) {}

CDW_KoltEngraveSettingsPane_Paper::~CDW_KoltEngraveSettingsPane_Paper() = default;

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Paper::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

int CDW_KoltEngraveSettingsPane_Paper::ModelIndex() const {
  CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr;
  return cutter ? cutter->GetModelIndex() : -1;
}

// In inches: 140 mm is about 5.51 and 180 mm about 7.09. Callers scale the result by unitFactor_
// before giving it to the box.
double CDW_KoltEngraveSettingsPane_Paper::DiameterMaximum() const {
  return ModelIndex() == kPaperSmallDiameterModel ? kMaxDiameterModel0 : kMaxDiameter;
}

bool CDW_KoltEngraveSettingsPane_Paper::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

// ---- binding and filling ----

bool CDW_KoltEngraveSettingsPane_Paper::BindControls() {
  BindControl(PaperPaneCode("ePax"), widthBox_);
  BindControl(PaperPaneCode("ePay"), heightBox_);
  BindControl(PaperPaneCode("eDia"), diameterBox_);
  BindControl(PaperPaneCode("sDia"), diameterLabel_);
  BindControl(PaperPaneCode("xRot"), rotaryGroup_);
  BindControl(PaperPaneCode("sRof"), offsetLabel_);
  BindControl(PaperPaneCode("eRof"), offsetBox_);
  BindControl(PaperPaneCode("cRot"), rotaryBox_);
  BindControl(PaperPaneCode("slTu"), tuningSlider_);
  BindControl(PaperPaneCode("eTun"), tuningBox_);
  return true;
}

// The arrow range of 0 to 10 on the length boxes is only a start, because their real limits depend
// on units and cutter and come with SetUnits.
bool CDW_KoltEngraveSettingsPane_Paper::InitControls() {
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_, &diameterBox_, &offsetBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    box->AttachArrows(0, 10, 1);
    box->SetDecimals(kPaperShownDecimals);
    box->InstallKeyFilter(this, kPaperReportAll);
    box->Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Paper::OnBoxStepped);
  }
  tuningBox_.SetInputFilter(CDW_ControlEditBox::kFilterSignedInteger);
  tuningBox_.AttachArrows(-kTuningLimit, kTuningLimit, 1);
  tuningBox_.InstallKeyFilter(this, kPaperReportAll);
  tuningBox_.Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Paper::OnBoxStepped);
  tuningSlider_.SetRange(-kTuningLimit, kTuningLimit, false);
  return true;
}

// Has to run before lengths are shown, since it sets unitFactor_, the number of shown units in an
// inch, by which ShowLength and BoxLength convert. Limits are kept in inches and scaled here: in
// millimetres the offset box runs to 7.874 * 25.4 = 200.
void CDW_KoltEngraveSettingsPane_Paper::SetUnits(std::int32_t unitKind) {
  const std::int32_t unit = LengthUnitOfKind(unitKind, unitFactor_);
  offsetBox_.SetRange(0, kMaxRotaryOffset * unitFactor_, 0);
  double width = 0, height = 0;
  if (CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr) cutter->GetWorkArea(&width, &height);
  widthBox_.SetRange(0, width * unitFactor_, 0);
  heightBox_.SetRange(0, height * unitFactor_, 0);
  diameterBox_.SetRange(0, DiameterMaximum() * unitFactor_, 0);
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_, &diameterBox_, &offsetBox_}) box->SetUnit(unit, false);
}

void CDW_KoltEngraveSettingsPane_Paper::ShowRotaryControls() {
  const bool shown = PaperModelHasRotary(ModelIndex());
  rotaryGroup_.Show(shown);
  offsetLabel_.Show(shown);
  offsetBox_.Show(shown);
  rotaryBox_.Show(shown);
}

// The text is read back after the box has formatted it, so the remembered string is what BoxLength
// finds when nobody has typed. A width of 7.874 inches shows as 7.87 and is remembered as 7.874.
void CDW_KoltEngraveSettingsPane_Paper::ShowLength(CDW_ControlEditBoxMeasure& box, double inches, int decimals) {
  box.SetDouble(inches * unitFactor_, 0, decimals, true);
  shownLengths_[&box] = {box.GetWholeText(), inches};
}

bool CDW_KoltEngraveSettingsPane_Paper::BoxLength(CDW_ControlEditBoxMeasure& box, double& inches, bool* typed) {
  // The shown text is rounded: a box left as the pane filled it stands for the exact value.
  const auto shown = shownLengths_.find(&box);
  if (shown != shownLengths_.end() && shown->second.text == box.GetWholeText()) {
    inches = shown->second.inches;
    if (typed) *typed = false;
    return true;
  }
  // Reached when the text differs from what the pane wrote. If the box gives no number, neither
  // output is written.
  double value = 0;
  if (!box.GetDoubleChecked(value)) return false;
  inches = value / unitFactor_;
  if (typed) *typed = true;
  return true;
}

// ---- showing the settings ----

void CDW_KoltEngraveSettingsPane_Paper::UpdateFromSettings() {
  TDW_KoltDocument* document = dialog_ ? dialog_->GetDocument() : nullptr;
  CDW_KoltEngravePreset* preset = Current();
  if (!document || !preset) return;
  SetUnits(document->units);
  // The field lands directly in the flat field members, from which OnRotaryChanged restores it
  // when the rotary is switched off.
  ShownField(flatFieldX_, flatFieldY_);
  ShowLength(widthBox_, flatFieldX_, kPaperShownDecimals);
  // With the rotary on the height is worked out from the diameter and not read from the field: 2
  // inches across gives 2 * pi = 6.28.
  ShowLength(heightBox_, preset->ROTARY ? preset->RO_DIAM * std::numbers::pi : flatFieldY_, kPaperShownDecimals);
  ShowLength(diameterBox_, preset->RO_DIAM, kPaperShownDecimals);
  ShowLength(offsetBox_, preset->RO_OFFS, kPaperShownDecimals);
  rotaryBox_.SetChecked(preset->ROTARY, true);
  tuningSlider_.SetValue(preset->FACTOR, true);
  tuningBox_.SetInt(preset->FACTOR, true);
  heightBox_.Enable(!preset->ROTARY);
  diameterLabel_.Show(preset->ROTARY);
  diameterBox_.Show(preset->ROTARY);
  offsetBox_.Enable(preset->ROTARY);
  ShowRotaryControls();
}

// ---- the field and the mat ----

void CDW_KoltEngraveSettingsPane_Paper::ShownField(double& fieldX, double& fieldY) const {
  // The preset's field is only the starting value, which GetMatField can replace. Without preset
  // and dialog the caller's numbers stay as they were.
  CDW_KoltEngravePreset* preset = Current();
  if (preset) {
    fieldX = preset->FIELD_X;
    fieldY = preset->FIELD_Y;
  }
  if (dialog_) dialog_->GetMatField(fieldX, fieldY);
}

void CDW_KoltEngraveSettingsPane_Paper::FollowField(double fieldX, double fieldY) {
  TDW_KoltDocument* document = dialog_ ? dialog_->GetDocument() : nullptr;
  if (!document) return;
  // A mat the document refuses leaves its mat as it was; the preset keeps the field.
  if (!document->SetMatSizeThousandths(UnitsToThousandths(fieldY), UnitsToThousandths(fieldX))) return;
  dialog_->NotifyMatChanged();
  // The new mat clears the engrave picture: it is built again for the settings shown.
  dialog_->RedrawPreview(Current());
}

// The comparison is exact and against the field on show, so a rule that already holds causes no
// edit and no notification.
bool CDW_KoltEngraveSettingsPane_Paper::RuleField(double fieldX, double fieldY) {
  double shownX = 0, shownY = 0;
  ShownField(shownX, shownY);
  if (shownX == fieldX && shownY == fieldY) return false;
  CDW_KoltEngravePreset* working = StartEdit();
  if (!working) return false;
  working->FIELD_X = fieldX;
  working->FIELD_Y = fieldY;
  dialog_->NotifySettingChanged();
  return true;
}

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Paper::StartEdit() {
  // The working preset becomes what the pane shows with the edit, not the edit alone: the field
  // shown is the mat's, whatever field the preset was saved with.
  double fieldX = 0, fieldY = 0;
  ShownField(fieldX, fieldY);
  CDW_KoltEngravePreset* working = dialog_ ? dialog_->CopyCurrentToWorkingPreset() : nullptr;
  if (working) {
    working->FIELD_X = fieldX;
    working->FIELD_Y = fieldY;
  }
  return working;
}

// The value is held against the field on show because the preset's saved one can differ. With a
// mat 12 wide and 10 saved in the preset, typing 10 is an edit and typing 12 is none. The other
// axis keeps the shown value that StartEdit wrote.
bool CDW_KoltEngraveSettingsPane_Paper::StoreField(double CDW_KoltEngravePreset::*field, double value) {
  double shown[2] = {0, 0};
  ShownField(shown[0], shown[1]);
  if ((field == &CDW_KoltEngravePreset::FIELD_X ? shown[0] : shown[1]) == value) return false;
  CDW_KoltEngravePreset* working = StartEdit();
  if (!working) return false;
  working->*field = value;
  dialog_->NotifySettingChanged();
  return true;
}

// For values that live in the preset alone. Comparing before StartEdit keeps an unchanged value
// from overwriting the working preset.
template <typename T>
bool CDW_KoltEngraveSettingsPane_Paper::StoreValue(T CDW_KoltEngravePreset::*field, T value) {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset || preset->*field == value) return false;
  CDW_KoltEngravePreset* working = StartEdit();
  if (!working) return false;
  working->*field = value;
  dialog_->NotifySettingChanged();
  return true;
}

void CDW_KoltEngraveSettingsPane_Paper::OnRotaryChanged() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset) return;
  const bool on = rotaryBox_.IsChecked();
  double fieldX = 0, fieldY = 0;
  ShownField(fieldX, fieldY);
  CDW_KoltEngravePreset* working = on != preset->ROTARY ? StartEdit() : nullptr;
  const bool changed = working != nullptr;
  // Until a switch is stored, held is the shown preset and is only read. Afterwards it is the
  // working preset and may take the derived field.
  CDW_KoltEngravePreset* held = preset;
  if (changed) {
    working->SetRotary(on);
    dialog_->NotifySettingChanged();
    if (CDW_KoltEngraveSettingsPane_Advanced* advanced = dialog_->AdvancedPane()) advanced->UpdateFromSettings();
    held = working;
  }
  heightBox_.Enable(!on);
  const bool wideModel = ModelIndex() == kPaperWideRotaryModel;
  // Starting from the field on show lets an axis without a rule keep its value: on models other
  // than 5 the width passes through. A diameter of 3 inches makes the height 3 * pi = 9.42.
  double wantX = fieldX, wantY = fieldY;
  if (held->ROTARY) {
    if (wideModel) wantX = kRotaryFieldWidthModel5;
    wantY = held->RO_DIAM * std::numbers::pi;
  } else if (changed) {
    if (wideModel) wantX = flatFieldX_;
    wantY = flatFieldY_;
  }
  bool fieldWritten = changed;
  // A stored switch already has its working preset, so the field goes straight in. Otherwise
  // RuleField decides whether a correction is needed, and the mat moves only if one was written.
  if (changed) {
    held->FIELD_X = wantX;
    held->FIELD_Y = wantY;
  } else {
    fieldWritten = RuleField(wantX, wantY);
  }
  ShowLength(widthBox_, wantX, kPaperShownDecimals);
  ShowLength(heightBox_, wantY, kPaperShownDecimals);
  if (fieldWritten) FollowField(wantX, wantY);
  diameterLabel_.Show(on);
  diameterBox_.Show(on);
  offsetBox_.Enable(on);
}

void CDW_KoltEngraveSettingsPane_Paper::OnTuningSlider() {
  const int value = tuningSlider_.GetValue();
  tuningBox_.SetInt(value, true);
  StoreValue(&CDW_KoltEngravePreset::FACTOR, std::int32_t(value));
}

// The number goes through the slider and is read back from it, so box, slider and preset end on
// one value.
void CDW_KoltEngraveSettingsPane_Paper::OnTuningTyped() {
  int typed = 0;
  if (!tuningBox_.GetIntChecked(typed)) return;
  tuningSlider_.SetValue(typed, true);
  const int value = tuningSlider_.GetValue();
  tuningBox_.SetInt(value, true);
  StoreValue(&CDW_KoltEngravePreset::FACTOR, std::int32_t(value));
}

bool CDW_KoltEngraveSettingsPane_Paper::FitFieldToWorkArea() {
  CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr;
  CDW_KoltEngravePreset* preset = Current();
  if (!cutter || !preset) return false;
  double width = 0, height = 0;
  cutter->GetWorkArea(&width, &height);
  double shownX = 0, shownY = 0;
  // An untouched box gives its exact inches, so rounding alone does not make the field differ from
  // the work area. A box that cannot be read counts as 0.
  if (!BoxLength(widthBox_, shownX)) shownX = 0;
  if (!BoxLength(heightBox_, shownY)) shownY = 0;
  const bool rotary = rotaryBox_.IsChecked();
  CDW_KoltEngravePreset* working = nullptr;
  if (shownX != width || (!rotary && shownY != height)) working = StartEdit();
  if (working) {
    working->FIELD_X = width;
    ShowLength(widthBox_, width, kPaperShownDecimals);
    // With the rotary on the height stays the circumference.
    if (!rotary) {
      working->FIELD_Y = height;
      ShowLength(heightBox_, height, kPaperShownDecimals);
    }
    dialog_->NotifySettingChanged();
    // With the rotary on, FIELD_Y is the shown height that StartEdit copied in, so the mat changes
    // in width only.
    FollowField(working->FIELD_X, working->FIELD_Y);
  }
  diameterBox_.SetRange(0, DiameterMaximum() * unitFactor_, 0);
  if (ModelIndex() == kPaperSmallDiameterModel)
    ShowLength(diameterBox_, (working ? working : preset)->RO_DIAM, kPaperShownDecimals);
  return working != nullptr;
}

// ---- commands and typed values ----

bool CDW_KoltEngraveSettingsPane_Paper::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case PaperPaneCode("slTu"):
      OnTuningSlider();
      return true;
    case PaperPaneCode("cRot"):
      OnRotaryChanged();
      return true;
    default:
      return false;
  }
}

// Naming the stepped box as the control just left sends an arrow step through the same storing
// path as typed text.
void CDW_KoltEngraveSettingsPane_Paper::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltEngraveSettingsPane_Paper::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous || !dialog_) return false;
  if (previous == tuningBox_.GetControl()) {
    OnTuningTyped();
    return false;
  }
  CDW_ControlEditBoxMeasure* box = nullptr;
  for (CDW_ControlEditBoxMeasure* candidate : {&widthBox_, &heightBox_, &diameterBox_, &offsetBox_})
    if (previous == candidate->GetControl()) box = candidate;
  double inches = 0;
  bool typed = false;
  // Typed is false while the box still shows what the pane wrote, so moving through the boxes
  // stores nothing.
  if (!box || !BoxLength(*box, inches, &typed) || !typed) return false;
  if (box == &widthBox_) {
    if (StoreField(&CDW_KoltEngravePreset::FIELD_X, inches)) FollowField(Current()->FIELD_X, Current()->FIELD_Y);
  } else if (box == &heightBox_) {
    if (StoreField(&CDW_KoltEngravePreset::FIELD_Y, inches) && !rotaryBox_.IsChecked())
      FollowField(Current()->FIELD_X, Current()->FIELD_Y);
  } else if (box == &diameterBox_) {
    // The diameter is stored first because the circumference is computed from what the preset then
    // holds: 2.5 inches gives 7.854.
    const bool stored = StoreValue(&CDW_KoltEngravePreset::RO_DIAM, inches);
    CDW_KoltEngravePreset* held = Current();
    if (!held) return false;
    double fieldX = 0, fieldY = 0;
    ShownField(fieldX, fieldY);
    const double circumference = held->RO_DIAM * std::numbers::pi;
    // After a store, held is the working preset and can take the height directly. Otherwise it may
    // be the shown preset, which must not change, so RuleField makes an edit of its own.
    if (stored)
      held->FIELD_Y = circumference;
    else
      RuleField(fieldX, circumference);
    ShowLength(heightBox_, circumference, kPaperEditedDecimals);
    FollowField(fieldX, circumference);
  } else if (box == &offsetBox_) {
    // Typing 250 in millimetres comes to 9.843 inches, is capped at 7.874 and is shown again as
    // 200.
    StoreValue(&CDW_KoltEngravePreset::RO_OFFS, std::min(inches, kMaxRotaryOffset));
    if (CDW_KoltEngravePreset* held = Current()) ShowLength(offsetBox_, held->RO_OFFS, kPaperEditedDecimals);
  }
  return false;
}
