// The Style section of the side bar (pane "IDD_PROPERTIES_STYLE2"): how the selected objects are
// output rather than how they look. The object style (normal, shadow, blackout, blackout with
// shadow) with the shadow's corners, size and detail, the weld flag, vector or raster output for
// the laser, the tool of the current machine, and the two mirror buttons. Every edit is one undo
// step on the whole selection; an edit that changes nothing leaves none.
//
// Mixed selections show the item "---------" at the end of a list; so does a value that has no
// item of its own (an output type other than vector or raster, a tool the machine does not have),
// so that a list never pretends to show a value the objects do not hold. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlStaticText.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"

class TDW_ObjectSelection;

class CDW_KoltPropertiesSectionUI4Style : public CDW_KoltPropertiesSectionUI4 {
 public:
  static constexpr int kPaneHeight = 218;
  // Undo labels.
  static constexpr int kWeldOrToolText = 4025, kShadowSizeText = 4026, kStyleText = 4031, kOutputText = 4094,
                       kShadowDetailText = 4045;
  // The real items of the two fixed lists; the marker follows them when present.
  static constexpr int kStyleItems = 8, kOutputItems = 2;
  static constexpr const char* kMixedMarker = "---------";

  explicit CDW_KoltPropertiesSectionUI4Style(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Style() override;

  void ShowPane() override {}
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The shadow size and detail boxes commit when they lose the focus (or with Return, Enter, Tab).
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool AttachControls() override;
  bool PrepareControls() override;
  void UpdateFromSelection() override;
  bool OnDocumentChanged() override { return true; }
  void UpdateUnits() override;
  // The tool list follows the current machine's tools.
  void OnCutterChanged() override;
  void SpareHookC() override {}

  // The change event of the two boxes' little arrows.
  virtual void OnEditCommitted(CDW_ControlEditBox* box);
  // 0 inches, 1 millimetres, 2 centimetres; another unit shows inches and keeps range and factor.
  virtual void SetSizeUnit(std::int32_t unit);
  // Output list index <-> cut/draw type: 0 vector, 1 raster; other indices leave the type alone
  // (the mixed value 6). A type without an item maps past them (2 to 4).
  virtual std::int32_t ListIndexToCutDrawType(int index);
  virtual int CutDrawTypeToListIndex(std::int32_t type);
  virtual void ApplyShadowSize();
  virtual void ApplyShadowDetail();
  virtual void FlipHorizontal();
  virtual void FlipVertical();
  virtual void OnWeldChanged();
  virtual void OnCutDrawTypeChanged();
  virtual void OnStyleChanged();
  // Add or remove the list's "---------" item; a list never holds two.
  virtual void ShowCutDrawTypeMixed(bool mixed);
  virtual void ShowStyleMixed(bool mixed);
  virtual void ShowToolMixed(bool mixed);
  virtual void OnToolChanged();
  // The style list, shadow size box, weld box, mirror buttons, output and tool lists.
  virtual void EnableControls(bool enable);

  double GetSizeFactor() const { return sizeFactor_; }
  std::int32_t GetToolCount() const { return toolCount_; }
  CDW_ControlDropList& StyleList() { return styleList_; }
  CDW_ControlDropList& OutputList() { return outputList_; }
  CDW_ControlDropList& ToolList() { return toolList_; }
  CDW_ControlEditBoxMeasure& SizeBox() { return sizeBox_; }
  CDW_ControlEditBox& DetailBox() { return detailBox_; }
  CDW_ControlCheckBox& WeldBox() { return weldBox_; }
  CDW_ControlStaticText& SizeLabel() { return sizeLabel_; }
  CDW_ControlStaticText& DetailLabel() { return detailLabel_; }
  CDW_ControlStaticText& ToolLabel() { return toolLabel_; }

 private:
  // The current page's selection when it holds an object; null otherwise.
  TDW_ObjectSelection* CurrentSelection() const;
  // Size label and box for the shadow styles, detail label and box only for mitred shadows.
  void ShowShadowControls(std::int32_t style, std::int32_t shadowType);
  // The size box (in the shown unit) and the detail box from the selection, "?" where they differ.
  void ShowShadowValues(TDW_ObjectSelection& selection);
  void ShowShadowValues(double size, bool sizeMixed, double detail, bool detailMixed);
  // The list shows item index, or the marker when index names no real item of the list.
  void SelectOrMarker(CDW_ControlDropList& list, int realItems, int index, bool& marker);
  void SetMarker(CDW_ControlDropList& list, int realItems, bool mixed, bool& marker);
  // The box's number: false for an empty box, "?", no number or one that is not finite.
  bool ReadSize(double& inches);
  bool ReadDetail(double& value);
  // The little arrows are views of the window: made once the pane is in one.
  void AttachArrows();

  CDW_ControlDropList styleList_, outputList_, toolList_;
  CDW_ControlStaticText sizeLabel_, detailLabel_, toolLabel_;
  CDW_ControlEditBoxMeasure sizeBox_;
  CDW_ControlEditBox detailBox_;
  CDW_ControlBevelButton flipH_, flipV_;
  CDW_ControlCheckBox weldBox_;
  double sizeFactor_ = 1.0;
  std::int32_t toolCount_ = 1;
  bool styleMarker_ = false, outputMarker_ = false, toolMarker_ = false;
  // The arrows' range and step of the shadow size box, in the shown unit.
  double sizeMaximum_ = 10, sizeStep_ = 0.05;
};
