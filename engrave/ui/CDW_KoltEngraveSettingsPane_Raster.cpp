/*
 * Shows the halftone settings of the current preset and turns each control event into an edit of
 * the working preset. Commands and focus changes are routed to a handler per control, which
 * compares the control's value with the current preset and does nothing when they agree. Otherwise
 * the dialog first copies the current preset into the working one, then the new value is written
 * and reported, in most cases with a preview redraw. The matrix list depends on the pattern, so
 * two static helpers translate between its rows and the stored sizes, and the list is rebuilt
 * whenever the pattern may have changed. Controls must be bound before they are filled.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Raster.h"

#include <string>

#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"

namespace {

// Takes exactly four characters plus the terminator, so a code of another length fails to compile.
// Being constexpr, the result can also serve as a case label in OnCommand.
constexpr std::uint32_t RasterPaneCode(const char (&text)[5]) { return FourCC(text); }

// Item i of the matrix list is size i + 2 for the square patterns, 2 i + 4 for the 45-degree one.
constexpr int kRasterSquareSizes = 7;
// Rows 0 to 3 stand for the sizes 4, 6, 8 and 10; ItemOfMatrixSize has the same bounds written
// out, so change both together.
constexpr int kRaster45Sizes = 4;

}  // namespace

CDW_KoltEngraveSettingsPane_Raster::CDW_KoltEngraveSettingsPane_Raster(CDW_KoltEngraveSettingsDialog* dialog)
    : CDW_KoltEngraveSettingsPane(dialog) {}

CDW_KoltEngraveSettingsPane_Raster::~CDW_KoltEngraveSettingsPane_Raster() = default;

// Null when the pane has no dialog; the handlers test for this before they touch a preset.
CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Raster::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Raster::Working() const {
  return dialog_ ? dialog_->GetWorkingPreset() : nullptr;
}

// The same row means different sizes: row 2 is 4 for a square pattern but 8 for the 45-degree one.
// A 45-degree row outside the list, such as -1 for no selection, falls back to the smallest size,
// 4.
std::int32_t CDW_KoltEngraveSettingsPane_Raster::MatrixSizeOfItem(std::int32_t pattern, int item) {
  if (pattern != kPattern45Degree) return item + 2;
  return item >= 0 && item < kRaster45Sizes ? 2 * item + 4 : 4;
}

// Inverse of MatrixSizeOfItem, with -1 for a size the pattern's list lacks. For 45 degrees 10
// gives row 3 and 5 gives -1; for the square patterns 8 gives row 6 and 9 gives -1.
int CDW_KoltEngraveSettingsPane_Raster::ItemOfMatrixSize(std::int32_t pattern, std::int32_t size) {
  if (pattern == kPattern45Degree)
    return size >= 4 && size <= 10 && size % 2 == 0 ? (size - 4) / 2 : -1;
  return size >= 2 && size < 2 + kRasterSquareSizes ? size - 2 : -1;
}

bool CDW_KoltEngraveSettingsPane_Raster::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltEngraveSettingsPane_Raster::BindControls() {
  BindControl(RasterPaneCode("slCn"), contrastSlider_);
  BindControl(RasterPaneCode("eCon"), contrastBox_);
  BindControl(RasterPaneCode("mHlf"), halftoneList_);
  BindControl(RasterPaneCode("sMat"), matrixLabel_);
  BindControl(RasterPaneCode("mMat"), matrixList_);
  BindControl(RasterPaneCode("sPat"), patternLabel_);
  BindControl(RasterPaneCode("mPat"), patternList_);
  BindControl(RasterPaneCode("cEnh"), enhanceBox_);
  BindControl(RasterPaneCode("sDif"), diffusionLabel_);
  BindControl(RasterPaneCode("mDif"), diffusionList_);
  return true;
}

bool CDW_KoltEngraveSettingsPane_Raster::InitControls() {
  contrastSlider_.SetRange(-kContrastLimit, kContrastLimit, false);
  contrastBox_.SetInputFilter(CDW_ControlEditBox::kFilterSignedInteger);
  contrastBox_.AttachArrows(-kContrastLimit, kContrastLimit, 1);
  // Return, Enter and Tab finish the typed value; so does every click on the arrows.
  contrastBox_.InstallKeyFilter(this, 0xFFFF);
  contrastBox_.Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Raster::OnContrastStepped);

  halftoneList_.RemoveAll();
  // The string IDs must be consecutive and in this order, because the row number itself is stored
  // as HALFTONE. The pattern and diffusion lists below follow the same rule.
  for (int item = 0; item < 2; ++item) halftoneList_.AddItemById(kStringFirstHalftone + item);
  halftoneList_.EndUpdate();
  matrixList_.RemoveAll();
  // Starts with the square sizes 2x2 to 8x8; RebuildMatrixList replaces them once a pattern is
  // known.
  for (int item = 0; item < kRasterSquareSizes; ++item) {
    const std::string text = std::to_string(item + 2) + "x" + std::to_string(item + 2);
    matrixList_.AddItem(text.c_str());
  }
  matrixList_.EndUpdate();
  patternList_.RemoveAll();
  for (int item = 0; item < 4; ++item) patternList_.AddItemById(kStringFirstPattern + item);
  patternList_.EndUpdate();
  diffusionList_.RemoveAll();
  for (int item = 0; item < 3; ++item) diffusionList_.AddItemById(kStringFirstDiffusion + item);
  diffusionList_.EndUpdate();
  return true;
}

// ---- showing the settings ----

void CDW_KoltEngraveSettingsPane_Raster::ShowHalftoneControls(std::int32_t halftone) {
  // Any other value leaves the controls as they were, since neither group belongs to it.
  if (halftone != 0 && halftone != 1) return;
  const bool ordered = halftone == 0;
  matrixLabel_.Show(ordered);
  matrixList_.Show(ordered);
  patternLabel_.Show(ordered);
  patternList_.Show(ordered);
  enhanceBox_.Show(ordered);
  diffusionLabel_.Show(!ordered);
  diffusionList_.Show(!ordered);
}

// Fills the list for the record's own pattern and selects the row of its size. Going from square
// to 45 degrees, size 8 stays and moves from row 6 to row 2, while size 5 has no row, so row 0
// (4x4) is selected. The record is written to only with fixSize; pass false for a preset that is
// merely shown.
void CDW_KoltEngraveSettingsPane_Raster::RebuildMatrixList(CDW_KoltEngravePreset& record, bool fixSize) {
  const bool diagonal = record.DITHER_PT == kPattern45Degree;
  const int count = diagonal ? kRaster45Sizes : kRasterSquareSizes;
  matrixList_.RemoveAll();
  for (int item = 0; item < count; ++item) {
    const std::int32_t size = MatrixSizeOfItem(record.DITHER_PT, item);
    const std::string text = std::to_string(size) + "x" + std::to_string(size);
    matrixList_.AddItem(text.c_str());
  }
  matrixList_.EndUpdate();
  int item = ItemOfMatrixSize(record.DITHER_PT, record.DITHER_MX);
  if (item < 0) {
    item = 0;
    if (fixSize) record.DITHER_MX = MatrixSizeOfItem(record.DITHER_PT, 0);
  }
  matrixList_.SetSelection(item);
}

void CDW_KoltEngraveSettingsPane_Raster::UpdateFromSettings() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset) return;
  contrastSlider_.SetValue(preset->CONTRAST, true);
  contrastBox_.SetInt(preset->CONTRAST, true);
  halftoneList_.SetSelection(preset->HALFTONE);
  patternList_.SetSelection(preset->DITHER_PT);
  // This row fits the square list only; with halftone 0 the rebuild at the end selects again by
  // pattern.
  matrixList_.SetSelection(preset->DITHER_MX - 2);
  enhanceBox_.SetChecked(preset->DITHER_ENHANCE, true);
  diffusionList_.SetSelection(preset->ERR_DIFFU_TYPE);
  ShowHalftoneControls(preset->HALFTONE);
  // Showing a preset leaves it as it is, also when its size is not in the list.
  if (preset->HALFTONE == 0) RebuildMatrixList(*preset, false);
}

// ---- value handlers ----

bool CDW_KoltEngraveSettingsPane_Raster::StoreValue(std::int32_t CDW_KoltEngravePreset::*field, std::int32_t value,
                                                    bool redraw) {
  // Common path for the integer settings, with the field passed as a member pointer. Returns false
  // when a preset is missing or the shown value is already equal, so calling it without a real
  // change reports nothing.
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = Working();
  if (!preset || !working || preset->*field == value) return false;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  // Must follow the copy, which would otherwise overwrite the edit. The pointer was fetched before
  // the copy, so the copy has to fill the existing working preset rather than replace it.
  working->*field = value;
  dialog_->NotifySettingChanged();
  if (redraw) dialog_->RedrawPreview(working);
  return true;
}

void CDW_KoltEngraveSettingsPane_Raster::OnContrastSlider() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset || !Working()) return;
  const int value = contrastSlider_.GetValue();
  if (preset->CONTRAST == value) return;
  // The box is brought in line here because the slider moved; CommitContrastBox does the reverse.
  contrastBox_.SetInt(value, true);
  StoreValue(&CDW_KoltEngravePreset::CONTRAST, value, true);
}

void CDW_KoltEngraveSettingsPane_Raster::CommitContrastBox() {
  if (!Current() || !Working()) return;
  int typed = 0;
  // An empty box, or a lone minus sign, holds no number yet.
  if (!contrastBox_.GetIntChecked(typed) || contrastBox_.GetWholeText() == "-") return;
  // The slider holds the value to its range; the box shows what it holds.
  contrastSlider_.SetValue(typed, true);
  // Read back from the slider so that box, slider and preset all get the same limited number. A
  // typed value above kContrastLimit ends up as kContrastLimit in all three.
  const int value = contrastSlider_.GetValue();
  contrastBox_.SetInt(value, true);
  StoreValue(&CDW_KoltEngravePreset::CONTRAST, value, true);
}

void CDW_KoltEngraveSettingsPane_Raster::OnContrastStepped(CDW_ControlEditBox*) { CommitContrastBox(); }

void CDW_KoltEngraveSettingsPane_Raster::OnHalftoneChanged() {
  if (!Current() || !Working()) return;
  const int value = halftoneList_.GetSelection();
  StoreValue(&CDW_KoltEngravePreset::HALFTONE, value, true);
  // Runs whether or not the value was stored, so the visible group matches the list's selection.
  ShowHalftoneControls(value);
}

void CDW_KoltEngraveSettingsPane_Raster::OnMatrixChanged() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset) return;
  // The row has meaning only together with the pattern the list was built for, so the shown
  // preset's pattern is used to translate it.
  StoreValue(&CDW_KoltEngravePreset::DITHER_MX, MatrixSizeOfItem(preset->DITHER_PT, matrixList_.GetSelection()),
             true);
}

void CDW_KoltEngraveSettingsPane_Raster::OnPatternChanged() {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = Working();
  if (!preset || !working) return;
  const int pattern = patternList_.GetSelection();
  // Doesn't go through StoreValue because pattern and size may both change, and they are to be
  // reported as one edit.
  if (preset->DITHER_PT != pattern) {
    // The working preset takes what the pane shows, then the edit.
    dialog_->CopyCurrentToWorkingPreset();
    // Written before the rebuild, which reads the pattern from this record to choose the sizes.
    working->DITHER_PT = pattern;
    // The working preset keeps a size the new pattern offers.
    RebuildMatrixList(*working, true);
    // Reported after the rebuild, so listeners find a pattern and size that fit each other.
    dialog_->NotifySettingChanged();
    dialog_->RedrawPreview(working);
    return;
  }
  // The pattern stays; a size its list lacks is replaced like any edit: in the working preset,
  // reported, never in the preset shown.
  RebuildMatrixList(*preset, false);
  // A size with a row needs no edit; the rebuild above has already selected it.
  if (ItemOfMatrixSize(preset->DITHER_PT, preset->DITHER_MX) >= 0) return;
  CDW_KoltEngravePreset* target = dialog_->CopyCurrentToWorkingPreset();
  if (!target) return;
  // Row 0 is 2 for a square pattern and 4 for 45 degrees, the same row the rebuild selected for a
  // missing size, so list and stored size agree.
  target->DITHER_MX = MatrixSizeOfItem(target->DITHER_PT, 0);
  dialog_->NotifySettingChanged();
}

void CDW_KoltEngraveSettingsPane_Raster::OnEnhanceChanged() {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = Working();
  if (!preset || !working) return;
  // Follows the compare, copy, write and report order of StoreValue, but asks for no preview
  // redraw.
  const bool value = enhanceBox_.IsChecked();
  if (preset->DITHER_ENHANCE == value) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  working->DITHER_ENHANCE = value;
  dialog_->NotifySettingChanged();
}

void CDW_KoltEngraveSettingsPane_Raster::OnDiffusionChanged() {
  StoreValue(&CDW_KoltEngravePreset::ERR_DIFFU_TYPE, diffusionList_.GetSelection(), true);
}

// ---- events ----

bool CDW_KoltEngraveSettingsPane_Raster::OnCommand(std::uint32_t id, EventRef*) {
  // The codes must match those in BindControls. The contrast box "eCon" has no case here: its
  // value is committed by the arrows' Stepped event and by OnFocusChange. A handled code returns
  // true even if the value was unchanged.
  switch (id) {
    case RasterPaneCode("slCn"):
      OnContrastSlider();
      return true;
    case RasterPaneCode("mHlf"):
      OnHalftoneChanged();
      return true;
    case RasterPaneCode("mMat"):
      OnMatrixChanged();
      return true;
    case RasterPaneCode("mPat"):
      OnPatternChanged();
      return true;
    case RasterPaneCode("cEnh"):
      OnEnhanceChanged();
      return true;
    case RasterPaneCode("mDif"):
      OnDiffusionChanged();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltEngraveSettingsPane_Raster::OnFocusChange(ControlRef, ControlRef previousControl) {
  // Commits when focus leaves the contrast box. The null test keeps a missing previous control
  // from matching a box that has no control. Leaving the box with its number unchanged stores
  // nothing, because StoreValue finds it equal.
  if (previousControl && previousControl == contrastBox_.GetControl()) CommitContrastBox();
  return false;
}
