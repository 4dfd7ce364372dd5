// The lattice dialog ("IDD_LATTICE"): edits the lattice settings of the selected objects with a
// preview of the bars at real size; 'bPrv' shows the lattices on the canvas; OK makes one undo
// step "Lattice" whose undo puts every object's former settings back; Cancel puts them back and
// leaves the history as it was. A box that holds no usable number is reported and keeps its value.
// Made with the main window and the current page's selection, run modally, deleted afterwards.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "designtools/ui/CDW_KoltControlLatticePreview.h"
#include "document/TDW_LatticeSettings.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;

class CDW_KoltLatticeDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2139;
  static constexpr const char* kNibName = "IDD_LATTICE";
  static constexpr const char* kStepLabel = "Lattice";
  // The pop-up's texts: both, horizontal, vertical.
  static constexpr int kLineKindTexts[3] = {1370, 1371, 1372};
  static constexpr int kValueAlertTitle = 10001;
  static constexpr int kValueRefusedText = 4102;

  // Opens the undo step with an appearance item for every selected object. The host and the
  // selection must outlive the dialog; either may be null.
  CDW_KoltLatticeDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);
  // Deletes the preview shapes and an undo step still held.
  ~CDW_KoltLatticeDialog() override;

  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  virtual void CloseWith(std::int32_t code);
  virtual CDW_KoltControlLatticePreview& GetPreviewControl() { return preview; }
  virtual void LoadControls();
  // Controls to settings; false (after telling the user) when a box holds no usable value, whose
  // field then keeps its value.
  virtual bool ReadControls();
  virtual void SetUnits(std::int32_t unitKind);
  virtual void UpdatePreview(bool rebuild);
  virtual void ClearPreviewObjects();
  virtual void WidthEdited();
  virtual void GapEdited();
  virtual void AngleEdited();
  virtual void RotationEdited();
  virtual void WidthSliderMoved();
  virtual void GapSliderMoved();
  virtual void AngleSliderMoved();
  virtual void RotationSliderMoved();
  virtual void SetWidth(double value);
  virtual void SetGap(double value);
  virtual void SetAngle(double value);
  virtual void SetRotation(double value);
  // Gives every selected object the settings; false when a box is refused.
  virtual bool ApplySettings();
  virtual bool PreviewSettings();
  virtual void InverseChanged();
  virtual void LineKindChanged();

  const TDW_LatticeSettings& GetSettings() const { return settings_; }
  double GetUnitFactor() const { return unitFactor_; }
  const std::vector<CDW_KoltObject*>& GetPreviewShapes() const { return previewShapes_; }
  int GetRefusals() const { return refusals_; }

  CDW_ControlDropList lineList;
  CDW_ControlStaticText widthLabel;
  CDW_ControlStaticText gapLabel;
  CDW_KoltControlLatticePreview preview;
  CDW_ControlEditBoxMeasure widthBox;
  CDW_ControlSlider widthSlider;
  CDW_ControlEditBoxMeasure gapBox;
  CDW_ControlSlider gapSlider;
  CDW_ControlEditBox angleBox;
  CDW_ControlSlider angleSlider;
  CDW_ControlEditBox rotationBox;
  CDW_ControlSlider rotationSlider;
  CDW_ControlCheckBox inverseBox;

 private:
  void OnBoxChanged(CDW_ControlEditBox* box);
  // A box's length in inches: false for no number, a negative, infinite or zero-width value.
  bool ReadLength(CDW_ControlEditBoxMeasure& box, bool positive, double& inches);
  // A box's whole number of degrees: false for anything else.
  static bool ReadDegrees(CDW_ControlEditBox& box, int& degrees);
  void Refuse();

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  TDW_ObjectSelection* selection_ = nullptr;
  TDW_LatticeSettings settings_;
  double unitFactor_ = 1.0;
  CDW_KoltObjectShape* previewRect_ = nullptr;  // owned
  std::vector<CDW_KoltObject*> previewShapes_;  // owned
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  int refusals_ = 0;
  bool refusing_ = false;
};
