// The Appearance section of the side bar (pane "IDD_PROPERTIES_APPEARANCE2"): how the selected
// objects are filled (none, colour, pattern, gradient, with an opacity) and stroked (none, colour,
// pen, with opacity, width, cap, join, miter limit and dash style). Every edit goes to all
// selected objects as one undo step and also into the drawing style new objects take; with
// nothing selected the pane shows and edits the drawing style alone.
//
// Lists that disagree over the selection get the extra item "---------" (fill kind 4, stroke kind
// 3: the values the object setters leave alone); swatch buttons show the mixed look. Colours are
// 0x00BBGGRR words as the objects keep them. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "document/TDW_ObjectSelection.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "properties/CDW_KoltControlColorPicker.h"
#include "properties/CDW_KoltControlFillButton4.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"

class CDW_KoltObject;
struct TDW_DashStyle;

class CDW_KoltPropertiesSectionUI4Appearance : public CDW_KoltPropertiesSectionUI4 {
 public:
  static constexpr int kPaneHeight = 218;
  // Undo labels.
  static constexpr int kStrokeColorText = 4027, kFillColorText = 4028, kFillText = 4029, kStrokeText = 4030,
                       kDashText = 4079;
  // List items (string ids) of the fill and stroke kinds, and the marker item of mixed kinds.
  static constexpr int kNoneText = 1131, kColorText = 1147, kPatternText = 1173, kPenText = 1174,
                       kGradientText = 1213;
  static constexpr const char* kMixedItem = "---------";
  static constexpr std::int32_t kFillMixedKind = 4, kStrokeMixedKind = 3;
  // The little arrows' ranges.
  static constexpr double kWidthMinimum = 0.1, kWidthMaximum = 100, kMiterMinimum = 0.1, kMiterMaximum = 10;

  explicit CDW_KoltPropertiesSectionUI4Appearance(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Appearance() override;

  void ShowPane() override {}
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A box losing the focus (or finished with Return, Enter or Tab) commits its value.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool AttachControls() override;
  bool PrepareControls() override;
  void UpdateFromSelection() override;
  bool OnDocumentChanged() override { return true; }
  void SpareHookC() override {}

  virtual void OnEditCommitted(CDW_ControlEditBox* box);
  // The pen colour dialog, the gradient dialog: not reachable from the side bar's library, so
  // they answer false and the buttons' clicks do nothing.
  virtual bool ShowPenColorDialog();
  // The fill-pattern chooser through the main window; restoreFlag bit 0: a cancelled chooser puts
  // the fill controls back as they were before it opened. True when a pattern was applied.
  virtual bool ShowPatternsDialog(CDW_UndoAction_Kolt* undoStep, std::int32_t restoreFlag);
  virtual void OnPatternsDialogClosed(std::uint32_t result);
  virtual bool ShowGradientDialog();
  virtual void RestoreFillControls();
  // The eye dropper: flags bit 1 shows the selection again, bit 0 applies the object's fill or
  // stroke to the selection (items into undoStep when given), neither only shows it.
  virtual bool ApplyFillFrom(CDW_KoltObject* object, Point where, std::uint32_t flags, CDW_UndoAction_Kolt* undoStep);
  virtual bool ApplyStrokeFrom(CDW_KoltObject* object, std::uint32_t flags, CDW_UndoAction_Kolt* undoStep);
  virtual void FillDashStyleList();
  virtual void UpdateFillFromSelection(TDW_ObjectSelection& selection);
  virtual void UpdateStrokeFromSelection(TDW_ObjectSelection& selection);
  virtual void OnFillKindChanged();
  virtual void OnStrokeKindChanged();
  virtual void OnDashStyleChanged();
  virtual void EditDashStyle();
  virtual void ApplyFillColor();
  virtual void ApplyStrokeColor();
  virtual void ShowFillKindMixed(bool mixed);
  virtual void ShowStrokeKindMixed(bool mixed);
  virtual void EnableSelectionControls(bool enable);

  CDW_ControlDropList& FillKindList() { return fillKind_; }
  CDW_ControlDropList& StrokeKindList() { return strokeKind_; }
  CDW_ControlDropList& DashStyleList() { return dashList_; }
  CDW_KoltControlFillButton4& FillButton() { return fillButton_; }
  CDW_KoltControlStrokeButton4& StrokeButton() { return strokeButton_; }
  CDW_ControlButton& EditDashButton() { return editDash_; }
  CDW_ControlButtonSticky& CapButton(int cap) { return *caps_[cap]; }
  CDW_ControlButtonSticky& JoinButton(int join) { return *joins_[join]; }
  CDW_ControlEditBox& MiterBox() { return miterBox_; }
  CDW_ControlEditBox& WidthBox() { return widthBox_; }
  CDW_ControlSlider& FillSlider() { return fillSlider_; }
  CDW_ControlSlider& StrokeSlider() { return strokeSlider_; }
  CDW_ControlEditBoxMeasure& FillAlphaBox() { return fillAlphaBox_; }
  CDW_ControlEditBoxMeasure& StrokeAlphaBox() { return strokeAlphaBox_; }
  CDW_KoltControlColorPickerFill& FillPicker() { return fillPicker_; }
  CDW_KoltControlColorPickerStroke& StrokePicker() { return strokePicker_; }
  // The dash style the preview shows; null for none.
  const TDW_DashStyle* GetShownDashStyle() const { return shownDash_; }
  // A black sample line of the style from (left, y) to (right, y); lengths are taken as pixels.
  static void DrawDashSample(cairo_t* context, const TDW_DashStyle& style, double left, double right, double y);
  // The dash style list's drawer: item n shows entry n - 1 of the dash style list.
  static void DrawDashItem(cairo_t* context, MenuItemIndex item, const Rect& textBounds, int height, void* data);

 private:
  using Change = std::function<void(TDW_ObjectSelection& selection)>;
  // One undo step labelled labelId: the fill (which 1) or stroke (2) appearance recorded, change
  // run on the selection, kept only when an object changed. True when committed.
  bool Edit(int labelId, int which, const Change& change, bool refreshLayers = true);
  TDW_ObjectSelection* PageSelection() const;
  void ApplyCap(std::int32_t cap);
  void ApplyJoin(std::int32_t join);
  void ApplyFillAlpha();
  void ApplyStrokeAlpha();
  void CommitAlphaBox(CDW_ControlEditBoxMeasure& box, CDW_ControlSlider& slider, bool fill);
  void CommitWidth();
  void CommitMiter();
  void ShowCap(std::int32_t cap);
  void ShowJoin(std::int32_t join);
  void ShowAlpha(CDW_ControlEditBoxMeasure& box, CDW_ControlSlider& slider, double alpha);
  // The opacity box shows the whole percentage; remembered as what the box was given.
  void ShowPercent(CDW_ControlEditBoxMeasure& box, int percent);
  void ShowDecimal(CDW_ControlEditBox& box, double value, int decimals, std::string& shown);
  // The number typed into the box; false for an empty box or no number, and for one too large to
  // hold unless allowHuge (then it is infinite, for a caller that clamps).
  static bool ReadNumber(CDW_ControlEditBox& box, double& value, bool allowHuge = false);
  // The fill button shows the fill kind of the selection (button shown, marker off). colours: the
  // common colour from a walk the caller made already; without it the selection is asked.
  void ShowFillKind(TDW_ObjectSelection& selection, std::int32_t kind,
                    const TDW_ObjectSelection::CommonAnswer<std::uint32_t>* colours = nullptr);
  void ShowStrokeKind(TDW_ObjectSelection& selection, std::int32_t kind,
                      const TDW_ObjectSelection::CommonAnswer<std::uint32_t>* colours = nullptr);
  // The fill or stroke controls from values gathered over the selection.
  void ShowFillValues(TDW_ObjectSelection& selection, const TDW_ObjectSelection::FillStrokeValues& values);
  void ShowStrokeValues(TDW_ObjectSelection& selection, const TDW_ObjectSelection::FillStrokeValues& values);
  void ShowDrawStyle();
  void AttachArrows();
  void SetMarker(CDW_ControlDropList& list, int realItems, bool mixed);

  CDW_ControlDropList fillKind_, strokeKind_, dashList_;
  CDW_KoltControlFillButton4 fillButton_;
  CDW_KoltControlStrokeButton4 strokeButton_;
  CDW_ControlButton editDash_;
  CDW_Control dashPreview_;
  CDW_ControlButtonSticky capButt_, capRound_, capSquare_, joinMiter_, joinRound_, joinBevel_;
  CDW_ControlButtonSticky* caps_[3] = {&capButt_, &capRound_, &capSquare_};
  CDW_ControlButtonSticky* joins_[3] = {&joinMiter_, &joinRound_, &joinBevel_};
  CDW_ControlEditBox miterBox_, widthBox_;
  CDW_ControlSlider fillSlider_, strokeSlider_;
  CDW_ControlEditBoxMeasure fillAlphaBox_, strokeAlphaBox_;
  CDW_KoltControlColorPickerFill fillPicker_;
  CDW_KoltControlColorPickerStroke strokePicker_;
  const TDW_DashStyle* shownDash_ = nullptr;
  // Kept while the pattern chooser is open.
  bool fillKindWasMixed_ = false;
  std::int32_t previousFillKind_ = 1;
  std::int32_t restoreFlag_ = 0;
  // What the width and miter boxes were given last (shown again when an edit is refused).
  std::string shownWidth_, shownMiter_, shownFillAlpha_, shownStrokeAlpha_;
};
