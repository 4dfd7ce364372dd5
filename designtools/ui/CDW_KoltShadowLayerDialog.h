// The shadow layer dialog ("IDD_SHADOW_LAYER4"): a new object from the selected objects' outlines
// offset outward or inward, in one or several graded layers, optionally as the cut contour of a
// print-and-cut job. While open the result is only a canvas overlay; OK puts it on the page as one
// undo step (with print and cut, the selection's new cut/draw types are part of that step);
// Cancel leaves page and history as they were. Made with the main window and the current page,
// run modally, deleted afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "designtools/TDW_ShadowLayerBuilder.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltShadowLayerDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2154;
  static constexpr const char* kNibName = "IDD_SHADOW_LAYER4";
  // The undo label, the corner kinds' texts.
  static constexpr int kStepText = 4081;
  static constexpr int kCornerTexts[3] = {1010, 1175, 1176};
  // Refused values: the alert's title and text.
  static constexpr int kValueAlertTitle = 10001;
  static constexpr int kValueRefusedText = 4086;

  // Opens the undo step (items only) and numbers the page's objects. The host and the page must
  // outlive the dialog; either may be null (nothing to offset, nothing to place).
  CDW_KoltShadowLayerDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page);
  // Deletes an undo step and a result still held.
  ~CDW_KoltShadowLayerDialog() override;

  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Unit kind 0 inches, 1 millimetres, 2 centimetres; any other keeps the factor.
  virtual void SetUnits(std::int32_t unitKind);
  void LoadControls();
  // A box was left or stepped: answers whether it is one of the four boxes.
  bool OnEditChanged(CDW_ControlEditBox* box);

  // The shadow layer of the current values (caller owns it), or null.
  CDW_KoltObject* BuildShadow(bool final);
  // Shows a fresh preview; the canvas keeps the last one when nothing can be built.
  void ShowPreview();
  // 'ok  ': false (dialog open) when a box is refused or nothing could be placed.
  bool Commit();
  void Cancel();

  void SizeSliderMoved();
  void SizeEdited();
  void MitreEdited();
  void CountEdited();
  void GapEdited();
  void BlackoutChanged();
  void InsideChanged();
  void TypeChanged();
  void OutlineChanged();
  void FirstColorChanged();
  void SecondColorChanged();

  const TDW_ShadowLayerSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }
  // The last built result the dialog still refers to (owned by the canvas overlay), or null.
  CDW_KoltObject* GetResult() const { return result_; }
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlSlider sizeSlider;
  CDW_ControlEditBoxMeasure sizeBox;
  CDW_ControlCheckBox blackoutBox;
  CDW_ControlCheckBox insideBox;
  CDW_ControlCheckBox printCutBox;
  CDW_ControlDropList typeList;
  CDW_ControlStaticText mitreLabel;
  CDW_ControlEditBox mitreBox;
  CDW_ControlCheckBox outlineBox;
  CDW_ControlEditBox countBox;
  CDW_ControlEditBox gapBox;
  CDW_ControlColorButton firstColorButton;
  CDW_ControlColorButton secondColorButton;

 private:
  void SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum, double maximum, double step);
  void ShowSize();
  void EnableLayerControls();
  void RefuseValue();
  void Close(std::int32_t code);

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_ShadowLayerSettings settings_;
  double unitFactor_ = 1.0;
  CDW_KoltObject* result_ = nullptr;  // shown by the canvas, which owns it; owned here before that
  bool resultOwned_ = false;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  CDW_KoltObjectUtilsOffset sources_;
  int previewCount_ = 0;
};
