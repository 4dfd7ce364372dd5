// The Raster pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_RASTER_QEL",
// pane ID 2212, shown in raster mode): how grey artwork becomes laser dots. Brightness shift,
// halftone (ordered dithering with a matrix size and a pattern, or error diffusion with one of
// three kernels) and the enhance flag. Values are read from the current preset; every change goes
// into the working preset, is reported to the dialog and (but the enhance flag) redraws the engrave
// preview. Main thread only.
#pragma once

#include <cstdint>

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltEngravePreset;

class CDW_KoltEngraveSettingsPane_Raster : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2212;
  static constexpr int kContrastLimit = 50;
  // List items: halftone kinds, ordered patterns, diffusion kernels.
  enum : int { kStringFirstHalftone = 1388, kStringFirstPattern = 1390, kStringFirstDiffusion = 1394 };
  // The ordered pattern whose matrix sizes are 4, 6, 8 and 10.
  static constexpr std::int32_t kPattern45Degree = 3;

  explicit CDW_KoltEngraveSettingsPane_Raster(CDW_KoltEngraveSettingsDialog* dialog);
  ~CDW_KoltEngraveSettingsPane_Raster() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Leaving the contrast box commits what was typed; false in every case.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  void UpdateFromSettings() override;
  bool ValidateControls() override { return true; }

  // The matrix size of list item `item` under a pattern.
  static std::int32_t MatrixSizeOfItem(std::int32_t pattern, int item);
  // The list item of a matrix size under a pattern; -1 when the list has no such size.
  static int ItemOfMatrixSize(std::int32_t pattern, std::int32_t size);

  CDW_ControlSlider& ContrastSlider() { return contrastSlider_; }
  CDW_ControlEditBox& ContrastBox() { return contrastBox_; }
  CDW_ControlDropList& HalftoneList() { return halftoneList_; }
  CDW_ControlStaticText& MatrixLabel() { return matrixLabel_; }
  CDW_ControlDropList& MatrixList() { return matrixList_; }
  CDW_ControlStaticText& PatternLabel() { return patternLabel_; }
  CDW_ControlDropList& PatternList() { return patternList_; }
  CDW_ControlCheckBox& EnhanceBox() { return enhanceBox_; }
  CDW_ControlStaticText& DiffusionLabel() { return diffusionLabel_; }
  CDW_ControlDropList& DiffusionList() { return diffusionList_; }

 private:
  CDW_KoltEngravePreset* Current() const;
  CDW_KoltEngravePreset* Working() const;
  // Shows the controls of a halftone kind: 0 ordered, 1 diffusion; other values change nothing.
  void ShowHalftoneControls(std::int32_t halftone);
  // Refills the matrix list for the record's pattern and selects its size; a size the list lacks
  // selects the first item, and with fixSize the record takes that item's size.
  void RebuildMatrixList(CDW_KoltEngravePreset& record, bool fixSize);
  // Stores an integer field in the working preset when it differs from the current preset's and
  // reports it; true when it was stored.
  bool StoreValue(std::int32_t CDW_KoltEngravePreset::*field, std::int32_t value, bool redraw);
  void OnContrastSlider();
  void CommitContrastBox();
  void OnContrastStepped(CDW_ControlEditBox* box);
  void OnHalftoneChanged();
  void OnMatrixChanged();
  void OnPatternChanged();
  void OnEnhanceChanged();
  void OnDiffusionChanged();

  CDW_ControlSlider contrastSlider_;
  CDW_ControlEditBox contrastBox_;
  CDW_ControlDropList halftoneList_;
  CDW_ControlStaticText matrixLabel_;
  CDW_ControlDropList matrixList_;
  CDW_ControlStaticText patternLabel_;
  CDW_ControlDropList patternList_;
  CDW_ControlCheckBox enhanceBox_;
  CDW_ControlStaticText diffusionLabel_;
  CDW_ControlDropList diffusionList_;
};
