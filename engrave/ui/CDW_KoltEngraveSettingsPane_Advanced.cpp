/*
 * Shows the scaling, position, border, vector, clustering and laser source values of one preset
 * and stores the user's edits. UpdateFromSettings carries values from the preset to the controls,
 * after correcting combinations that the rules forbid. OnCommand and OnFocusChange carry edits
 * back through StoreValue, which writes into the working preset and tells the dialog. The current
 * preset can be a different object after such a store, so it is asked for again instead of being
 * kept. Lengths are held in inches; unitFactor_, positionOffset_ and shownLengths_ tie what the
 * controls show to what the preset holds and must be up to date before an edit is read.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Advanced.h"

#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"

namespace {

// The array of five takes exactly four characters and the terminator, so a code of another length
// does not compile. Being constexpr, the result can also serve as a case label in OnCommand.
constexpr std::uint32_t AdvancedPaneCode(const char (&text)[5]) { return FourCC(text); }
// Lengths show with three decimals.
constexpr int kAdvancedLengthDecimals = 3;
// Every report flag: Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kAdvancedReportAll = 0xFFFF;

}  // namespace

CDW_KoltEngraveSettingsPane_Advanced::CDW_KoltEngraveSettingsPane_Advanced(CDW_KoltEngraveSettingsDialog* dialog)
    : CDW_KoltEngraveSettingsPane(dialog) {}

CDW_KoltEngraveSettingsPane_Advanced::~CDW_KoltEngraveSettingsPane_Advanced() = default;

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Advanced::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

// -1 stands for no dialog or no engraver.
int CDW_KoltEngraveSettingsPane_Advanced::ModelIndex() const {
  CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr;
  return cutter ? cutter->GetModelIndex() : -1;
}

bool CDW_KoltEngraveSettingsPane_Advanced::OnInitDialog() {
  // Binding comes first because InitControls already works on the bound controls.
  BindControls();
  InitControls();
  return true;
}

// ---- binding and filling ----

bool CDW_KoltEngraveSettingsPane_Advanced::BindControls() {
  BindControl(AdvancedPaneCode("slSx"), scalingXSlider_);
  BindControl(AdvancedPaneCode("slSy"), scalingYSlider_);
  BindControl(AdvancedPaneCode("eScx"), scalingXBox_);
  BindControl(AdvancedPaneCode("eScy"), scalingYBox_);
  BindControl(AdvancedPaneCode("mPos"), positionList_);
  BindControl(AdvancedPaneCode("cCen"), centreBox_);
  BindControl(AdvancedPaneCode("cStr"), startPointBox_);
  BindControl(AdvancedPaneCode("eStx"), startXBox_);
  BindControl(AdvancedPaneCode("eSty"), startYBox_);
  BindControl(AdvancedPaneCode("mDir"), directionList_);
  BindControl(AdvancedPaneCode("cBor"), borderBox_);
  BindControl(AdvancedPaneCode("eBrx"), borderXBox_);
  BindControl(AdvancedPaneCode("eBry"), borderYBox_);
  BindControl(AdvancedPaneCode("mVec"), vectorList_);
  BindControl(AdvancedPaneCode("cCls"), clusterBox_);
  BindControl(AdvancedPaneCode("eDis"), clusterDistanceBox_);
  BindControl(AdvancedPaneCode("cEnh"), lowSpeedBox_);
  BindControl(AdvancedPaneCode("cTru"), bandingBox_);
  BindControl(AdvancedPaneCode("xLas"), laserGroup_);
  BindControl(AdvancedPaneCode("mLas"), laserSourceList_);
  return true;
}

bool CDW_KoltEngraveSettingsPane_Advanced::InitControls() {
  // The box is hidden but stays bound, filled and handled like the others, so the preset's flag
  // still passes through it.
  bandingBox_.Show(false);
  for (CDW_ControlEditBox* box : {&scalingXBox_, &scalingYBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedInteger);
    box->AttachArrows(-kScalingLimit, kScalingLimit, 1);
    box->InstallKeyFilter(this, kAdvancedReportAll);
    box->Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Advanced::OnBoxStepped);
  }
  scalingXSlider_.SetRange(-kScalingLimit, kScalingLimit, false);
  scalingYSlider_.SetRange(-kScalingLimit, kScalingLimit, false);
  for (CDW_ControlEditBoxMeasure* box : {&startXBox_, &startYBox_, &borderXBox_, &borderYBox_, &clusterDistanceBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    // SetUnits later sets ranges from the work area for the start and border boxes; the cluster
    // distance box gets no other range than this one, whatever the unit.
    box->AttachArrows(0, 10, 1);
    box->SetDecimals(kAdvancedLengthDecimals);
    box->InstallKeyFilter(this, kAdvancedReportAll);
    box->Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Advanced::OnBoxStepped);
  }
  directionList_.RemoveAll();
  // The row number is the value stored in the preset, here and in the vector and laser source
  // lists, so the string IDs must stay consecutive and in the order of the values.
  for (int item = 0; item < 2; ++item) directionList_.AddItemById(kStringFirstDirection + item);
  directionList_.EndUpdate();
  vectorList_.RemoveAll();
  for (int item = 0; item < 4; ++item) vectorList_.AddItemById(kStringFirstVector + item);
  vectorList_.EndUpdate();
  laserSourceList_.RemoveAll();
  for (int item = 0; item < 3; ++item) laserSourceList_.AddItemById(kStringFirstSource + item);
  laserSourceList_.EndUpdate();
  FillPositionList(0);
  return true;
}

// Rows and positions differ by the offset: with offset 1, rows 0, 1 and 2 stand for positions 1, 2
// and 3. Code that sets the selection subtracts positionOffset_, and code that reads it adds it.
void CDW_KoltEngraveSettingsPane_Advanced::FillPositionList(int offset) {
  positionOffset_ = offset;
  positionList_.RemoveAll();
  for (int position = offset; position < 4; ++position) positionList_.AddItemById(kStringFirstPosition + position);
  positionList_.EndUpdate();
}

// Has to run before ShowLength and TypedLength, which convert with the factor set here. The limits
// follow the unit: a work area 20 inches wide allows up to 508 in millimetres. Without an engraver
// both sizes stay 0, and so do the upper limits.
void CDW_KoltEngraveSettingsPane_Advanced::SetUnits(std::int32_t unitKind) {
  const std::int32_t unit = LengthUnitOfKind(unitKind, unitFactor_);
  double width = 0, height = 0;
  if (CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr) cutter->GetWorkArea(&width, &height);
  startXBox_.SetRange(0, width * unitFactor_, 0);
  borderXBox_.SetRange(0, width * unitFactor_, 0);
  startYBox_.SetRange(0, height * unitFactor_, 0);
  borderYBox_.SetRange(0, height * unitFactor_, 0);
  for (CDW_ControlEditBoxMeasure* box : {&startXBox_, &startYBox_, &borderXBox_, &borderYBox_, &clusterDistanceBox_})
    box->SetUnit(unit, false);
}

void CDW_KoltEngraveSettingsPane_Advanced::ShowLaserSourceControls() {
  const bool shown = ModelIndex() == kTwoSourceModelIndex;
  laserGroup_.Show(shown);
  laserSourceList_.Show(shown);
}

void CDW_KoltEngraveSettingsPane_Advanced::ShowLength(CDW_ControlEditBoxMeasure& box, double inches, bool enabled) {
  box.SetDouble(inches * unitFactor_, 0, kAdvancedLengthDecimals, true);
  // The text is read back from the box after formatting, so TypedLength compares with exactly what
  // the box displays.
  shownLengths_[&box] = box.GetWholeText();
  box.Enable(enabled);
}

// Text equal to what ShowLength last put there is no edit. Without this test, merely leaving a box
// would store the rounded display: 0.12345 inches shows as 3.136 mm, which reads back as about
// 0.12346 inches. False also covers text that is not a valid number, and inches is then left
// alone.
bool CDW_KoltEngraveSettingsPane_Advanced::TypedLength(CDW_ControlEditBoxMeasure& box, double& inches) {
  const auto shown = shownLengths_.find(&box);
  if (shown != shownLengths_.end() && shown->second == box.GetWholeText()) return false;
  double value = 0;
  if (!box.GetDoubleChecked(value)) return false;
  inches = value / unitFactor_;
  return true;
}

// ---- showing the settings ----

void CDW_KoltEngraveSettingsPane_Advanced::UpdateFromSettings() {
  TDW_KoltDocument* document = dialog_ ? dialog_->GetDocument() : nullptr;
  CDW_KoltEngravePreset* preset = Current();
  if (!document || !preset) return;
  SetUnits(document->units);
  scalingXSlider_.SetValue(preset->SCALING_X, true);
  scalingXBox_.SetInt(preset->SCALING_X, true);
  scalingYSlider_.SetValue(preset->SCALING_Y, true);
  scalingYBox_.SetInt(preset->SCALING_Y, true);

  // The rules: the rotary allows no centring and no position 0, and below position 2 there is no
  // custom start point. The shown preset stays as it is; the working preset takes the correction.
  const bool rotaryRule = preset->ROTARY && (preset->USE_smartcenter || preset->POSITION == 0);
  // The start point rule must see the position as it will be after the rotary correction. With the
  // rotary on and position 0 this gives 1, which is below 2, so a custom start point is dropped in
  // the same pass.
  const int ruledPosition = preset->ROTARY && preset->POSITION == 0 ? 1 : preset->POSITION;
  const bool startRule = ruledPosition < 2 && preset->USE_ORIGINAL;
  if (rotaryRule || startRule) {
    // Both corrections go into one copy and are announced once. If there is no working preset, the
    // pane goes on to show the uncorrected values.
    if (CDW_KoltEngravePreset* working = dialog_->CopyCurrentToWorkingPreset()) {
      if (working->ROTARY) {
        working->USE_smartcenter = false;
        if (working->POSITION == 0) working->POSITION = 1;
      }
      // Tested after the position may have been raised from 0 to 1 above; 1 is still below 2.
      if (working->POSITION < 2) working->USE_ORIGINAL = false;
      dialog_->NotifySettingChanged();
      // The notification makes the working preset current, so the old pointer would still show the
      // uncorrected values.
      preset = Current();
      if (!preset) return;
    }
  }

  centreBox_.Enable(!preset->ROTARY);
  // The list is rebuilt before the selection is set, because the row depends on the new offset:
  // position 3 is row 3 normally and row 2 with the rotary.
  FillPositionList(preset->ROTARY ? 1 : 0);
  positionList_.SetSelection(preset->POSITION - positionOffset_);
  if (preset->POSITION < 2) {
    centreBox_.Show(false);
    startPointBox_.Enable(false);
  } else if (preset->POSITION == 2) {
    centreBox_.Show(false);
    startPointBox_.Enable(true);
  } else if (preset->POSITION == 3) {
    centreBox_.Show(!preset->ROTARY);
    startPointBox_.Enable(true);
  }
  centreBox_.SetChecked(preset->USE_smartcenter, true);
  startPointBox_.SetChecked(preset->USE_ORIGINAL, true);
  ShowLength(startXBox_, preset->POSX, preset->USE_ORIGINAL);
  ShowLength(startYBox_, preset->POSY, preset->USE_ORIGINAL);

  directionList_.SetSelection(preset->BOTTOM_UP);
  borderBox_.SetChecked(preset->BORDER_CHECK, true);
  ShowLength(borderXBox_, preset->BORDER_HORIZONTAL_MARGIN, preset->BORDER_CHECK);
  ShowLength(borderYBox_, preset->BORDER_VERTICAL_MARGIN, preset->BORDER_CHECK);

  vectorList_.SetSelection(preset->VECTOR_FUNCTION);
  // Clustering and the banding flag show what the preset holds.
  clusterBox_.SetChecked(preset->CLUSTER_CHECK, true);
  ShowLength(clusterDistanceBox_, preset->CLUSTER_DIST, preset->CLUSTER_CHECK);
  lowSpeedBox_.SetChecked(preset->LOW_SPEED, true);
  bandingBox_.SetChecked(preset->BANDINGREE, true);

  // The selection is set even when the model hides the list, so it matches the preset whenever the
  // list is shown.
  laserSourceList_.SetSelection(preset->laserSource);
  ShowLaserSourceControls();
}

// ---- edits ----

template <typename T>
bool CDW_KoltEngraveSettingsPane_Advanced::StoreValue(T CDW_KoltEngravePreset::*field, T value) {
  CDW_KoltEngravePreset* preset = Current();
  // Comparing with the shown preset keeps an unchanged value from replacing a chosen preset by the
  // working one. Current is null without a dialog, so dialog_ can be used below.
  if (!preset || preset->*field == value) return false;
  // The working preset becomes what the pane shows with the edit, not the edit alone.
  CDW_KoltEngravePreset* working = dialog_->CopyCurrentToWorkingPreset();
  if (!working) return false;
  working->*field = value;
  dialog_->NotifySettingChanged();
  return true;
}

void CDW_KoltEngraveSettingsPane_Advanced::RedrawPreview() {
  // Callers redraw after a successful store, when the working preset already holds the edit.
  if (dialog_) dialog_->RedrawPreview(dialog_->GetWorkingPreset());
}

void CDW_KoltEngraveSettingsPane_Advanced::OnScalingSlider(CDW_ControlSlider& slider, CDW_ControlEditBox& box,
                                                           std::int32_t CDW_KoltEngravePreset::*field) {
  const int value = slider.GetValue();
  box.SetInt(value, true);
  if (StoreValue(field, std::int32_t(value))) RedrawPreview();
}

// The typed number goes through the slider and is read back from it, so box, slider and preset end
// up with the same value. Text that is not a valid number changes nothing.
void CDW_KoltEngraveSettingsPane_Advanced::OnScalingTyped(CDW_ControlEditBox& box, CDW_ControlSlider& slider,
                                                          std::int32_t CDW_KoltEngravePreset::*field) {
  int typed = 0;
  if (!box.GetIntChecked(typed)) return;
  slider.SetValue(typed, true);
  const int value = slider.GetValue();
  box.SetInt(value, true);
  if (StoreValue(field, std::int32_t(value))) RedrawPreview();
}

// Expects the new position to be stored already, since the copy made here starts from the current
// preset. Positions above 3 leave the controls as they are.
void CDW_KoltEngraveSettingsPane_Advanced::ApplyPositionRules(int position) {
  if (position < 2) {
    centreBox_.Show(false);
    CDW_KoltEngravePreset* preset = Current();
    if (preset && preset->USE_ORIGINAL) {
      // The shown preset keeps its start point; the working preset drops it.
      if (preset == dialog_->GetWorkingPreset()) {
        // The shown preset is already the working one, so it is changed in place without a copy.
        preset->USE_ORIGINAL = false;
      } else if (CDW_KoltEngravePreset* working = dialog_->CopyCurrentToWorkingPreset()) {
        working->USE_ORIGINAL = false;
        dialog_->NotifySettingChanged();
      }
    }
    startPointBox_.SetChecked(false, true);
    startPointBox_.Enable(false);
    startXBox_.Enable(false);
    startYBox_.Enable(false);
  } else if (position <= 3) {
    centreBox_.Show(position == 3);
    startPointBox_.Enable(true);
    const bool start = startPointBox_.IsChecked();
    startXBox_.Enable(start);
    startYBox_.Enable(start);
  }
}

bool CDW_KoltEngraveSettingsPane_Advanced::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case AdvancedPaneCode("slSx"):
      OnScalingSlider(scalingXSlider_, scalingXBox_, &CDW_KoltEngravePreset::SCALING_X);
      return true;
    case AdvancedPaneCode("slSy"):
      OnScalingSlider(scalingYSlider_, scalingYBox_, &CDW_KoltEngravePreset::SCALING_Y);
      return true;
    case AdvancedPaneCode("cCen"):
      StoreValue(&CDW_KoltEngravePreset::USE_smartcenter, centreBox_.IsChecked());
      return true;
    case AdvancedPaneCode("cStr"): {
      const bool checked = startPointBox_.IsChecked();
      StoreValue(&CDW_KoltEngravePreset::USE_ORIGINAL, checked);
      startXBox_.Enable(checked);
      startYBox_.Enable(checked);
      return true;
    }
    case AdvancedPaneCode("mPos"): {
      const int selected = positionList_.GetSelection();
      // Without a selection the sum below would give a position one short of the first row's.
      if (selected < 0) return true;
      const int position = selected + positionOffset_;
      // The position is stored before the rules run. With the rotary on, row 0 gives 0 + 1 =
      // position 1, and ApplyPositionRules then switches the start point off.
      StoreValue(&CDW_KoltEngravePreset::POSITION, std::int32_t(position));
      ApplyPositionRules(position);
      return true;
    }
    case AdvancedPaneCode("mDir"): {
      const int selected = directionList_.GetSelection();
      if (selected >= 0) StoreValue(&CDW_KoltEngravePreset::BOTTOM_UP, std::int32_t(selected));
      return true;
    }
    case AdvancedPaneCode("cBor"): {
      const bool checked = borderBox_.IsChecked();
      if (StoreValue(&CDW_KoltEngravePreset::BORDER_CHECK, checked)) RedrawPreview();
      borderXBox_.Enable(checked);
      borderYBox_.Enable(checked);
      return true;
    }
    case AdvancedPaneCode("mVec"): {
      const int selected = vectorList_.GetSelection();
      if (selected >= 0 && StoreValue(&CDW_KoltEngravePreset::VECTOR_FUNCTION, std::int32_t(selected)))
        RedrawPreview();
      return true;
    }
    case AdvancedPaneCode("cCls"): {
      StoreValue(&CDW_KoltEngravePreset::CLUSTER_CHECK, clusterBox_.IsChecked());
      CDW_KoltEngravePreset* preset = Current();
      // The preset is read back after the store, so the distance box follows what is held there
      // and is disabled when there is no preset.
      clusterDistanceBox_.Enable(preset && preset->CLUSTER_CHECK);
      return true;
    }
    case AdvancedPaneCode("cEnh"):
      StoreValue(&CDW_KoltEngravePreset::LOW_SPEED, lowSpeedBox_.IsChecked());
      return true;
    case AdvancedPaneCode("cTru"):
      StoreValue(&CDW_KoltEngravePreset::BANDINGREE, bandingBox_.IsChecked());
      return true;
    case AdvancedPaneCode("mLas"): {
      const int selected = laserSourceList_.GetSelection();
      if (selected >= 0) StoreValue(&CDW_KoltEngravePreset::laserSource, std::int32_t(selected));
      return true;
    }
    default:
      return false;
  }
}

void CDW_KoltEngraveSettingsPane_Advanced::OnBoxStepped(CDW_ControlEditBox* box) {
  // An arrow step is handled as if the box had just lost the focus, so stepped and typed values
  // take the same path.
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// The second argument is the control being left; its text is stored now. True means the control
// belongs to this pane's edit boxes, even if nothing was stored.
bool CDW_KoltEngraveSettingsPane_Advanced::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous) return false;
  if (previous == scalingXBox_.GetControl()) {
    OnScalingTyped(scalingXBox_, scalingXSlider_, &CDW_KoltEngravePreset::SCALING_X);
    return true;
  }
  if (previous == scalingYBox_.GetControl()) {
    OnScalingTyped(scalingYBox_, scalingYSlider_, &CDW_KoltEngravePreset::SCALING_Y);
    return true;
  }
  struct LengthBox {
    CDW_ControlEditBoxMeasure* box;
    double CDW_KoltEngravePreset::*field;
    bool redraw;
  };
  const LengthBox lengths[] = {
      {&startXBox_, &CDW_KoltEngravePreset::POSX, false},
      {&startYBox_, &CDW_KoltEngravePreset::POSY, false},
      {&borderXBox_, &CDW_KoltEngravePreset::BORDER_HORIZONTAL_MARGIN, true},
      {&borderYBox_, &CDW_KoltEngravePreset::BORDER_VERTICAL_MARGIN, true},
      {&clusterDistanceBox_, &CDW_KoltEngravePreset::CLUSTER_DIST, false},
  };
  for (const LengthBox& length : lengths) {
    if (previous != length.box->GetControl()) continue;
    double inches = 0;
    // The order matters: TypedLength fills inches before StoreValue uses it, and the redraw
    // follows only a real change of a border margin. Leaving the box again with the same text
    // gives the same number, which StoreValue finds equal.
    if (TypedLength(*length.box, inches) && StoreValue(length.field, inches) && length.redraw) RedrawPreview();
    return true;
  }
  return false;
}
