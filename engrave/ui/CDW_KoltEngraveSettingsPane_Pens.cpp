/*
 * Lists the laser pens of the current preset, one row per pen, and edits the selected one through
 * sliders, boxes and check boxes. The model index decides which columns and controls appear and
 * sets the frequency and wave ranges. ShowSelectedPen points selectedPen_ into the current
 * preset's table and fills the controls from it. Commands and left boxes first bring paired
 * controls into line, then go through ChangePen, which moves the edit to the working preset,
 * notifies the dialog and refills the list. Columns have to be built before rows are filled,
 * because the cells use the positions recorded there.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Pens.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/CDW_String.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "draw/TDW_Icon.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"

namespace {

constexpr std::uint32_t PensPaneCode(const char (&text)[5]) { return FourCC(text); }

constexpr int kPensSpeedTicksMax = 1000;  // tenths of a percent
// The same span as the slider's 1 to 1000 ticks, so box and slider reach the same speeds.
constexpr double kPensSpeedMin = 0.1, kPensSpeedMax = 100.0;
constexpr int kPensPowerMax = 100;
constexpr int kPensPpiMin = 30;
constexpr int kPensSwatchSize = 16;

struct PensPaneColumn {
  int key;
  int titleId;
  int width;
  // Models that have the column; empty for all.
  std::vector<int> models;
};

// The order here is the order on screen. Columns a model lacks are skipped and the rest close up:
// raster sits at position 5 on model 0, but at 6 on model 7, behind frequency. Cells are therefore
// placed through columnMap_ and not by key.
const std::vector<PensPaneColumn>& PensPaneColumns() {
  static const std::vector<PensPaneColumn> columns = {
      {CDW_KoltEngraveSettingsPane_Pens::kColumnNumber, 1397, 70, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnColor, 1398, 70, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnSpeed, 1399, 100, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnPower, 1400, 100, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnPpi, 1401, 80, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnFrequency, 1406, 80, {5, 7, 9, 10}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnRaster, 1402, 100, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnVector, 1403, 100, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnAir, 1404, 70, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnFocus, 1405, 70, {}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnPulse, 1407, 90, {7, 9, 10}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnContinuous, 1408, 80, {7, 9, 10}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnWave, 1409, 120, {5, 7, 9, 10}},
      {CDW_KoltEngraveSettingsPane_Pens::kColumnSource, 1410, 110, {5}},
  };
  return columns;
}

bool PensPaneHasModel(const std::vector<int>& models, int model) {
  if (models.empty()) return true;
  for (int m : models)
    if (m == model) return true;
  return false;
}

// The model groups: fiber models with a pulse mode, the model with two sources, CO2 models.
bool PensPaneIsFiber(int model) { return model == 7 || model == 9 || model == 10; }
bool PensPaneIsDual(int model) { return model == 5; }

// Red is in the lowest byte, so the bytes are written from low to high: 0x00332211 becomes
// #112233. The top byte is ignored.
std::string PensPaneHex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                unsigned((colour >> 16) & 0xFF));
  return text;
}

// The small addition protects against truncation: 0.3 / 0.1 comes out just under 3 in floating
// point and would give 2 ticks. A speed of 12.5 gives 125.
int PensPaneSpeedTicks(double speed) { return int(speed / 0.1 + 1e-9); }

}  // namespace

CDW_KoltEngraveSettingsPane_Pens::CDW_KoltEngraveSettingsPane_Pens(CDW_KoltEngraveSettingsDialog* dialog)
    : CDW_KoltEngraveSettingsPane(dialog) {}

CDW_KoltEngraveSettingsPane_Pens::~CDW_KoltEngraveSettingsPane_Pens() { penList_.ClearImages(); }

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Pens::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

// Without a cutter the index is 0, a model with none of the extra columns or controls.
int CDW_KoltEngraveSettingsPane_Pens::GetModelIndex() const {
  CDW_KoltCutter* cutter = dialog_ ? dialog_->GetCutter() : nullptr;
  return cutter ? cutter->GetModelIndex() : 0;
}

bool CDW_KoltEngraveSettingsPane_Pens::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltEngraveSettingsPane_Pens::BindControls() {
  BindControl(PensPaneCode("lvPn"), penList_);
  BindControl(PensPaneCode("sCol"), colorLabel_);
  BindControl(PensPaneCode("bCol"), colorButton_);
  BindControl(PensPaneCode("sClx"), colorText_);
  BindControl(PensPaneCode("slSp"), speedSlider_);
  BindControl(PensPaneCode("slPw"), powerSlider_);
  BindControl(PensPaneCode("slPi"), ppiSlider_);
  BindControl(PensPaneCode("slFr"), frequencySlider_);
  BindControl(PensPaneCode("slWv"), waveSlider_);
  BindControl(PensPaneCode("eSpd"), speedBox_);
  BindControl(PensPaneCode("ePow"), powerBox_);
  BindControl(PensPaneCode("ePpi"), ppiBox_);
  BindControl(PensPaneCode("sFrq"), frequencyLabel_);
  BindControl(PensPaneCode("sWav"), waveLabel_);
  BindControl(PensPaneCode("eFrq"), frequencyBox_);
  BindControl(PensPaneCode("eWav"), waveBox_);
  BindControl(PensPaneCode("cRas"), rasterBox_);
  BindControl(PensPaneCode("cVec"), vectorBox_);
  BindControl(PensPaneCode("cAir"), airBox_);
  BindControl(PensPaneCode("cFoc"), focusBox_);
  BindControl(PensPaneCode("cPul"), pulseBox_);
  BindControl(PensPaneCode("cCwm"), continuousBox_);
  BindControl(PensPaneCode("cLas"), sourceBox_);
  // The text that stands in the PPI box's place at the top PPI.
  BindControl(PensPaneCode("sPpO"), ppiOffText_);
  return true;
}

// Other models keep whatever the members already hold, which does no harm to the display because
// ShowModelControls hides their frequency and wave controls. A model added to PensPaneIsFiber or
// PensPaneIsDual needs its ranges here as well.
void CDW_KoltEngraveSettingsPane_Pens::SetModelRanges() {
  const int model = GetModelIndex();
  if (model == 7 || model == 10) {
    frequencyMin_ = 1;
    frequencyMax_ = 1000;
    waveMin_ = 0;
    waveMax_ = 63;
  } else if (model == 9 || model == 5) {
    frequencyMin_ = 1;
    frequencyMax_ = 500;
    waveMin_ = 0;
    waveMax_ = 1;
  }
}

// The limits given here bound the arrow steps. Typed text is clamped separately, in OnFocusChange.
void CDW_KoltEngraveSettingsPane_Pens::SetupBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum,
                                                double maximum, double step) {
  box.SetInputFilter(filter);
  box.AttachArrows(minimum, maximum, step);
  box.InstallKeyFilter(this, 1);
}

// SetModelRanges has to come before the frequency and wave controls are set up, since they take
// their limits from its members. A later model change goes through ReloadForModel, which renews
// the ranges, columns and visibility but not the filters and handlers.
bool CDW_KoltEngraveSettingsPane_Pens::InitControls() {
  BuildColumns();
  SetModelRanges();
  penList_.SelectionChanged.Add(this, &CDW_KoltEngraveSettingsPane_Pens::OnSelectionChanged);
  speedSlider_.SetRange(1, kPensSpeedTicksMax, false);
  powerSlider_.SetRange(0, kPensPowerMax, false);
  ppiSlider_.SetRange(kPensPpiMin, TDW_LaserPen::kPpiOff, false);
  SetupBox(speedBox_, CDW_ControlEditBox::kFilterDecimal, kPensSpeedMin, kPensSpeedMax, 0.1);
  speedBox_.SetDecimals(1);
  SetupBox(powerBox_, CDW_ControlEditBox::kFilterDigits, 0, kPensPowerMax, 1);
  SetupBox(ppiBox_, CDW_ControlEditBox::kFilterDigits, kPensPpiMin, TDW_LaserPen::kPpiOff, 1);
  SetupBox(frequencyBox_, CDW_ControlEditBox::kFilterDigits, frequencyMin_, frequencyMax_, 1);
  SetupBox(waveBox_, CDW_ControlEditBox::kFilterDigits, waveMin_, waveMax_, 1);
  // The arrows change the value like a typed one.
  for (CDW_ControlEditBox* box : {&speedBox_, &powerBox_, &ppiBox_, &frequencyBox_, &waveBox_})
    box->Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Pens::OnBoxStepped);
  ppiOffText_.Show(false);
  frequencySlider_.SetRange(frequencyMin_, frequencyMax_, false);
  waveSlider_.SetRange(waveMin_, waveMax_, false);
  return true;
}

// An arrow step is passed on as if the box had been left, so it gets the same clamping and storing
// as typed text.
void CDW_KoltEngraveSettingsPane_Pens::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// Frequency and wave serve models 5, 7, 9 and 10, the two pulse boxes 7, 9 and 10, and the source
// box model 5. The column table makes the same split by model number, and the two have to agree,
// or a value could be listed without a control to edit it.
void CDW_KoltEngraveSettingsPane_Pens::ShowModelControls() {
  const int model = GetModelIndex();
  const bool fiber = PensPaneIsFiber(model), dual = PensPaneIsDual(model);
  for (CDW_Control* control : {static_cast<CDW_Control*>(&frequencyLabel_), static_cast<CDW_Control*>(&frequencySlider_),
                               static_cast<CDW_Control*>(&frequencyBox_), static_cast<CDW_Control*>(&waveLabel_),
                               static_cast<CDW_Control*>(&waveSlider_), static_cast<CDW_Control*>(&waveBox_)})
    control->Show(fiber || dual);
  pulseBox_.Show(fiber);
  continuousBox_.Show(fiber);
  sourceBox_.Show(dual);
}

// Changes the positions that cells are written to, so the rows have to be filled again afterwards.
void CDW_KoltEngraveSettingsPane_Pens::BuildColumns() {
  penList_.RemoveAllColumns();
  columnMap_.clear();
  const int model = GetModelIndex();
  int position = 0;
  for (const PensPaneColumn& column : PensPaneColumns()) {
    if (!PensPaneHasModel(column.models, model)) continue;
    _DW_LVCOLUMN record;
    record.flags = kListColumnTitle | kListColumnWidth | (column.key == kColumnColor ? kListColumnIcon : 0u);
    record.width = std::uint32_t(column.width);
    record.title = CDW_String(column.titleId);
    // The position advances only after a successful insert. A column that could not be inserted
    // leaves no gap and gets no map entry, so FillPenList passes over it.
    if (penList_.InsertColumn(position, record) < 0) continue;
    columnMap_[column.key] = position++;
  }
}

// Pens are numbered from 1 in the list while the table counts from 0. The colour column ends in
// the default branch with an empty text, because its cell shows an icon.
std::string CDW_KoltEngraveSettingsPane_Pens::CellText(int columnKey, int penIndex, const TDW_LaserPen& pen) {
  char text[128];
  auto flag = [](bool on) { return on ? "Y" : "N"; };
  switch (columnKey) {
    case kColumnNumber:
      std::snprintf(text, sizeof text, "%d", penIndex + 1);
      break;
    case kColumnSpeed:
      std::snprintf(text, sizeof text, "%.1f", pen.speed);
      break;
    case kColumnPower:
      std::snprintf(text, sizeof text, "%d", int(pen.power));
      break;
    case kColumnPpi:
      std::snprintf(text, sizeof text, "%d", pen.ppi);
      break;
    case kColumnFrequency:
      std::snprintf(text, sizeof text, "%d", pen.frequency);
      break;
    case kColumnRaster:
      std::snprintf(text, sizeof text, "%s", flag(pen.raster));
      break;
    case kColumnVector:
      std::snprintf(text, sizeof text, "%s", flag(pen.vector));
      break;
    case kColumnAir:
      std::snprintf(text, sizeof text, "%s", flag(pen.air));
      break;
    case kColumnFocus:
      std::snprintf(text, sizeof text, "%s", flag(pen.autofocus));
      break;
    // One field feeds two columns: mode 1 gives Y under pulse and N under continuous, mode 2 the
    // reverse, and another value N under both.
    case kColumnPulse:
      std::snprintf(text, sizeof text, "%s", flag(pen.pulseMode == 1));
      break;
    case kColumnContinuous:
      std::snprintf(text, sizeof text, "%s", flag(pen.pulseMode == 2));
      break;
    case kColumnWave:
      std::snprintf(text, sizeof text, "%d", pen.wave);
      break;
    case kColumnSource:
      std::snprintf(text, sizeof text, "%s", pen.source != 0 ? "Fiber" : "CO2");
      break;
    default:
      return "";
  }
  return text;
}

// Rebuilds the rows and icons and keeps the selected row number. Pens are added in table order
// with one icon each, so pen index, row and icon index are the same number. ShowSelectedPen and
// ChangePen rely on this to get from a row to its pen.
void CDW_KoltEngraveSettingsPane_Pens::FillPenList() {
  const int selected = penList_.GetSelectedIndex();
  penList_.RemoveAllItems();
  penList_.ClearImages();
  CDW_KoltEngravePreset* preset = Current();
  colorLabel_.Show(true);
  colorButton_.Show(true);
  colorText_.Show(true);
  if (!preset) return;
  for (int index = 0; index < preset->pens.GetCount(); ++index) {
    const TDW_LaserPen* pen = preset->pens.GetPen(index);
    penList_.AddImage(CreateColorIcon(pen->color & 0x00FFFFFFu, kPensSwatchSize));
    bool added = false;
    for (const auto& [key, position] : columnMap_) {
      // This string has to live until the AddItem or SetItem call below, as item.text only points
      // into it.
      const std::string text = CellText(key, index, *pen);
      _DW_LVITEM item;
      item.row = index;
      item.column = position;
      if (key == kColumnColor) {
        item.mask = kListItemImage;
        item.image = index;
      } else {
        item.mask = kListItemText;
        item.text = text.c_str();
      }
      // The first cell handled creates the row, and the others are then set in it. If the row
      // cannot be created, the pen's remaining cells are skipped.
      if (!added) {
        if (penList_.AddItem(item) < 0) break;
        added = true;
      } else {
        penList_.SetItem(item);
      }
    }
  }
  // The preset may now hold fewer pens than before, so the old row is selected again only if it
  // still exists.
  if (selected >= 0 && selected < penList_.GetItemCount()) penList_.SelectItem(selected, true);
}

void CDW_KoltEngraveSettingsPane_Pens::ShowPpiBox(bool ppiOff) {
  ppiBox_.Show(!ppiOff);
  ppiOffText_.Show(ppiOff);
}

// The pointer kept in selectedPen_ belongs to the current preset's table, so this has to run again
// when another preset is shown or the selection moves. With no preset, no selected row or no pen
// at that row it becomes null; the boxes are then emptied and the editing controls disabled.
void CDW_KoltEngraveSettingsPane_Pens::ShowSelectedPen() {
  CDW_KoltEngravePreset* preset = Current();
  const int row = penList_.GetSelectedIndex();
  selectedPen_ = preset && row >= 0 ? preset->pens.GetPen(row) : nullptr;
  const TDW_LaserPen* pen = selectedPen_;
  if (pen) {
    colorButton_.SetColor(pen->color, true);
    colorText_.SetText(PensPaneHex(pen->color).c_str(), true);
    speedBox_.SetDouble(pen->speed, 0, 1, true);
    speedSlider_.SetValue(PensPaneSpeedTicks(pen->speed), true);
    powerBox_.SetInt(int(pen->power), true);
    powerSlider_.SetValue(int(pen->power), true);
    ppiBox_.SetInt(pen->ppi, true);
    ppiSlider_.SetValue(pen->ppi, true);
    ShowPpiBox(pen->IsPpiOff());
    frequencyBox_.SetInt(pen->frequency, true);
    frequencySlider_.SetValue(pen->frequency, true);
    waveBox_.SetInt(pen->wave, true);
    waveSlider_.SetValue(pen->wave, true);
    rasterBox_.SetChecked(pen->raster, true);
    vectorBox_.SetChecked(pen->vector, true);
    airBox_.SetChecked(pen->air, true);
    focusBox_.SetChecked(pen->autofocus, true);
    pulseBox_.SetChecked(pen->pulseMode == 1, true);
    continuousBox_.SetChecked(pen->pulseMode == 2, true);
    sourceBox_.SetChecked(pen->source == 1, true);
  } else {
    for (CDW_ControlEditBox* box : {&speedBox_, &powerBox_, &ppiBox_, &frequencyBox_, &waveBox_}) box->Clear(true);
    colorText_.Clear(true);
    for (CDW_ControlCheckBox* box :
         {&rasterBox_, &vectorBox_, &airBox_, &focusBox_, &pulseBox_, &continuousBox_, &sourceBox_})
      box->SetChecked(false, true);
  }
  const bool enable = pen != nullptr;
  colorButton_.Enable(enable);
  for (CDW_ControlSlider* slider : {&speedSlider_, &powerSlider_, &ppiSlider_, &frequencySlider_, &waveSlider_})
    slider->Enable(enable);
  for (CDW_ControlEditBox* box : {&speedBox_, &powerBox_, &ppiBox_, &frequencyBox_, &waveBox_}) box->Enable(enable);
  for (CDW_ControlCheckBox* box :
       {&rasterBox_, &vectorBox_, &airBox_, &focusBox_, &pulseBox_, &continuousBox_, &sourceBox_})
    box->Enable(enable);
}

// The list is refilled before the pen is shown, because ShowSelectedPen asks the list which row is
// selected.
void CDW_KoltEngraveSettingsPane_Pens::UpdateFromSettings() {
  ShowModelControls();
  FillPenList();
  ShowSelectedPen();
}

// The ranges are renewed first because the sliders and boxes read them, and the columns are
// rebuilt before the rows because the cells go to the new positions.
void CDW_KoltEngraveSettingsPane_Pens::ReloadForModel() {
  SetModelRanges();
  frequencySlider_.SetRange(frequencyMin_, frequencyMax_, false);
  waveSlider_.SetRange(waveMin_, waveMax_, false);
  // The boxes keep their arrows; only the range the arrows step within changes.
  frequencyBox_.SetRange(frequencyMin_, frequencyMax_, 1);
  waveBox_.SetRange(waveMin_, waveMax_, 1);
  ShowModelControls();
  BuildColumns();
  FillPenList();
}

// ---- edits ----

bool CDW_KoltEngraveSettingsPane_Pens::ChangePen(const std::function<bool(const TDW_LaserPen&)>& unchanged,
                                                 const std::function<void(TDW_LaserPen&)>& write) {
  // Testing for a difference first means that a control set to the value the pen already has
  // neither copies a preset nor notifies the dialog. A result of true says the pen was written,
  // which the raster and vector commands use to decide on a redraw.
  if (!selectedPen_ || unchanged(*selectedPen_)) return false;
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = dialog_ ? dialog_->GetWorkingPreset() : nullptr;
  if (!preset || !working) return false;
  if (preset != working) {
    // The shown preset stays as it is: the working preset takes what it shows, and the edit.
    int index = preset->pens.IndexOf(selectedPen_);
    // The index has to be found before the copy, while selectedPen_ still belongs to the shown
    // preset. If the pointer is not in that table, the selected row stands in for it.
    if (index < 0) index = penList_.GetSelectedIndex();
    dialog_->CopyCurrentToWorkingPreset();
    // The same index names the same pen in the copy: the third pen is at 2 in both. From here on
    // the pointer refers to the working preset, and once that is current, later edits skip the
    // copy.
    selectedPen_ = working->pens.GetPen(index);
    if (!selectedPen_) return false;
  }
  write(*selectedPen_);
  dialog_->NotifySettingChanged();
  // Refilled after the write, so the row's text and icon come from the new values.
  FillPenList();
  return true;
}

// A slider command copies its value into the matching box before ChangePen runs, so the two agree
// even when the pen needs no change or none is selected.
bool CDW_KoltEngraveSettingsPane_Pens::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case PensPaneCode("slSp"): {
      // The slider counts in tenths: 125 ticks are a speed of 12.5.
      const double speed = speedSlider_.GetValue() * 0.1;
      speedBox_.SetDouble(speed, 0, 1, true);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.speed == speed; },
                [&](TDW_LaserPen& pen) { pen.speed = speed; });
      return true;
    }
    case PensPaneCode("slPw"): {
      const int power = powerSlider_.GetValue();
      powerBox_.SetInt(power, true);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.power == power; },
                [&](TDW_LaserPen& pen) { pen.power = power; });
      return true;
    }
    case PensPaneCode("slPi"): {
      const int ppi = ppiSlider_.GetValue();
      // At the top value the box is about to give way to its text, so it keeps its last number.
      if (ppi != TDW_LaserPen::kPpiOff) ppiBox_.SetInt(ppi, true);
      ShowPpiBox(ppi == TDW_LaserPen::kPpiOff);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.ppi == ppi; }, [&](TDW_LaserPen& pen) { pen.ppi = ppi; });
      return true;
    }
    case PensPaneCode("slFr"): {
      const int frequency = frequencySlider_.GetValue();
      frequencyBox_.SetInt(frequency, true);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.frequency == frequency; },
                [&](TDW_LaserPen& pen) { pen.frequency = frequency; });
      return true;
    }
    case PensPaneCode("slWv"): {
      const int wave = waveSlider_.GetValue();
      waveBox_.SetInt(wave, true);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.wave == wave; },
                [&](TDW_LaserPen& pen) { pen.wave = wave; });
      return true;
    }
    case PensPaneCode("bCol"): {
      const std::uint32_t colour = colorButton_.GetColor();
      colorText_.SetText(PensPaneHex(colour).c_str(), true);
      ChangePen([&](const TDW_LaserPen& pen) { return pen.color == colour; },
                [&](TDW_LaserPen& pen) { pen.color = colour; });
      return true;
    }
    case PensPaneCode("cRas"):
    case PensPaneCode("cVec"): {
      // The two commands differ only in the box read and the pen field written, so a member
      // pointer selects the field and one body serves both.
      const bool raster = id == PensPaneCode("cRas");
      const bool on = (raster ? rasterBox_ : vectorBox_).IsChecked();
      bool TDW_LaserPen::*field = raster ? &TDW_LaserPen::raster : &TDW_LaserPen::vector;
      // The preview is redrawn only if the pen really changed. The dialog pointer needs no test
      // here, because ChangePen returns true only when it got a working preset from the dialog.
      if (ChangePen([&](const TDW_LaserPen& pen) { return pen.*field == on; },
                    [&](TDW_LaserPen& pen) { pen.*field = on; }))
        dialog_->RedrawPreview(dialog_->GetWorkingPreset());
      return true;
    }
    case PensPaneCode("cAir"):
    case PensPaneCode("cFoc"): {
      const bool air = id == PensPaneCode("cAir");
      const bool on = (air ? airBox_ : focusBox_).IsChecked();
      bool TDW_LaserPen::*field = air ? &TDW_LaserPen::air : &TDW_LaserPen::autofocus;
      ChangePen([&](const TDW_LaserPen& pen) { return pen.*field == on; },
                [&](TDW_LaserPen& pen) { pen.*field = on; });
      return true;
    }
    case PensPaneCode("cPul"):
    case PensPaneCode("cCwm"): {
      const bool pulse = id == PensPaneCode("cPul");
      // The two boxes act as a pair: the other one is set to the opposite, so unchecking pulse
      // checks continuous and one mode is always chosen.
      const bool on = (pulse ? pulseBox_ : continuousBox_).IsChecked();
      (pulse ? continuousBox_ : pulseBox_).SetChecked(!on, true);
      // Checking pulse or unchecking continuous gives 1, the other two cases give 2. When
      // continuous is checked, pulse is false and on is true; they differ, so the mode is 2.
      const std::int32_t mode = (pulse == on) ? 1 : 2;
      ChangePen([&](const TDW_LaserPen& pen) { return pen.pulseMode == mode; },
                [&](TDW_LaserPen& pen) { pen.pulseMode = mode; });
      return true;
    }
    case PensPaneCode("cLas"): {
      // CellText lists source 1 as Fiber and 0 as CO2.
      const std::int32_t source = sourceBox_.IsChecked() ? 1 : 0;
      ChangePen([&](const TDW_LaserPen& pen) { return pen.source == source; },
                [&](TDW_LaserPen& pen) { pen.source = source; });
      return true;
    }
    default:
      return false;
  }
}

// Takes the whole number at the start of the text and clamps it: 250 in the power box becomes 100,
// 5 in the PPI box becomes 30, and 45x reads as 45. An empty box or text without a leading number
// gives false and leaves value untouched; the callers then change neither pen nor controls.
bool CDW_KoltEngraveSettingsPane_Pens::ReadBoxInt(CDW_ControlEditBox& box, long minimum, long maximum, int& value) {
  const std::string text = box.GetWholeText();
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long typed = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  // A number too long for a long reads as the nearer end, like any other value out of range.
  if (typed < minimum) typed = minimum;
  if (typed > maximum) typed = maximum;
  // Narrowing comes after the clamp, so the number fits an int as long as the limits do.
  value = int(typed);
  return true;
}

// Handles the box that was just left; the control gaining focus plays no part. The result is true
// for the five value boxes, even when nothing was stored, and false for other controls. An
// accepted value is clamped and written back to box and slider before ChangePen sees it.
bool CDW_KoltEngraveSettingsPane_Pens::OnFocusChange(ControlRef, ControlRef previousControl) {
  if (!previousControl) return false;
  if (previousControl == speedBox_.GetControl()) {
    if (speedBox_.GetTextLength() == 0) return true;
    double speed = speedBox_.GetDouble();
    // Not-a-number fails both comparisons below and would reach the pen unclamped, so it is turned
    // away here.
    if (!std::isfinite(speed)) return true;
    // A typed 150 becomes 100, and 0 becomes 0.1, the slowest speed the slider can show.
    if (speed > kPensSpeedMax) speed = kPensSpeedMax;
    if (speed < kPensSpeedMin) speed = kPensSpeedMin;
    speedBox_.SetDouble(speed, 0, 1, true);
    speedSlider_.SetValue(PensPaneSpeedTicks(speed), true);
    ChangePen([&](const TDW_LaserPen& pen) { return pen.speed == speed; },
              [&](TDW_LaserPen& pen) { pen.speed = speed; });
    return true;
  }
  if (previousControl == powerBox_.GetControl()) {
    int power = 0;
    if (!ReadBoxInt(powerBox_, 0, kPensPowerMax, power)) return true;
    powerBox_.SetInt(power, true);
    powerSlider_.SetValue(power, true);
    ChangePen([&](const TDW_LaserPen& pen) { return pen.power == power; },
              [&](TDW_LaserPen& pen) { pen.power = power; });
    return true;
  }
  if (previousControl == ppiBox_.GetControl()) {
    int ppi = 0;
    if (!ReadBoxInt(ppiBox_, kPensPpiMin, TDW_LaserPen::kPpiOff, ppi)) return true;
    ppiBox_.SetInt(ppi, true);
    ppiSlider_.SetValue(ppi, true);
    ChangePen([&](const TDW_LaserPen& pen) { return pen.ppi == ppi; }, [&](TDW_LaserPen& pen) { pen.ppi = ppi; });
    // Asked of the pen after the change, since ChangePen may have moved selectedPen_ to the
    // working preset. With no pen selected the number box stays visible.
    ShowPpiBox(selectedPen_ && selectedPen_->IsPpiOff());
    return true;
  }
  if (previousControl == frequencyBox_.GetControl()) {
    int frequency = 0;
    // The limits are those of the model: 800 is kept on models 7 and 10 but becomes 500 on models
    // 5 and 9.
    if (!ReadBoxInt(frequencyBox_, frequencyMin_, frequencyMax_, frequency)) return true;
    frequencyBox_.SetInt(frequency, true);
    frequencySlider_.SetValue(frequency, true);
    ChangePen([&](const TDW_LaserPen& pen) { return pen.frequency == frequency; },
              [&](TDW_LaserPen& pen) { pen.frequency = frequency; });
    return true;
  }
  if (previousControl == waveBox_.GetControl()) {
    int wave = 0;
    // On models 5 and 9 the range is 0 to 1, so a typed 5 becomes 1; on models 7 and 10 it is
    // kept, as the range runs to 63.
    if (!ReadBoxInt(waveBox_, waveMin_, waveMax_, wave)) return true;
    waveBox_.SetInt(wave, true);
    waveSlider_.SetValue(wave, true);
    ChangePen([&](const TDW_LaserPen& pen) { return pen.wave == wave; },
              [&](TDW_LaserPen& pen) { pen.wave = wave; });
    return true;
  }
  return false;
}
