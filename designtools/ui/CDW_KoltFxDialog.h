// The base of the warp effect dialogs and the wave dialog. A dialog owns its effect, shows the
// effect's result as a live preview on the canvas (overlay list 2) while the parameters are
// edited, puts the result into the page as one undo step "FX" on OK and leaves the page and its
// history as they were on Cancel. The live-preview box is the shared application setting that
// the image effect dialogs use too. Made with the main window and the current page's selection,
// run by kind on its nib, deleted afterwards. Main thread only; OK's computation runs on a worker
// thread of its own while the dialog waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "designtools/CDW_KoltFx.h"
#include "designtools/CDW_KoltFxWave.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;
class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;

class CDW_KoltFxDialog : public CDW_Dialog {
 public:
  // Which dialog this is; the runner picks the nib by it.
  enum : std::int32_t {
    kKindNone = 0,
    kKind3DRotate = 1,
    kKindArch = 2,
    kKindBarrelDistortion = 3,
    kKindBulge = 5,
    kKindPerspective = 8,
    kKindRandomEdge = 10,
    kKindSphericalMap = 11,
    kKindTitleCrawl = 12,
    kKindTunaCan = 13,
    kKindWave = 14,
    kKindWrapper = 15,
  };
  static constexpr std::int32_t kDialogId = 2982;
  // The canvas overlay list the previews go to.
  static constexpr std::int32_t kPreviewList = 2;

  // The nib of a kind ("IDD_TOOLS_FX_WAVE" for kKindWave); null for a kind without one.
  static const char* NibNameOfKind(std::int32_t kind);

  // Opens the undo step "FX" on the host's current page and writes the page into it. The host and
  // the selection (may be null: no sources) must outlive the dialog.
  CDW_KoltFxDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);
  // Deletes the effect and an undo step still held.
  ~CDW_KoltFxDialog() override;

  // Makes a dialog of the class on the host and selection (a maker for the main window's entry
  // points).
  template <typename Dialog>
  static CDW_KoltFxDialog* Make(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection) {
    return new Dialog(host, selection);
  }

  // Runs the dialog modally on the nib of its kind over parent; the answer of DoModal, -1 for a
  // kind without a nib.
  std::int32_t RunByKind(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // 'ok  ' puts the undo step on the history; any other answer discards it (taking back a commit
  // already made). Then the dialog ends with the code.
  virtual void EndWithResult(std::int32_t code);
  // A parameter box changed (arrows stepped): read as if the box lost the focus.
  virtual void OnEditBoxChanged(CDW_ControlEditBox* box);
  virtual void WriteControls() {}
  // Reads every box into the effect's settings; false when a value is refused.
  virtual bool ValidateControls() { return true; }
  // Unit kind 0 inches, 1 millimetres, 2 centimetres.
  virtual void SetUnits(std::int32_t unitKind);
  virtual void ApplyUnitCode(std::int32_t unitCode) { (void)unitCode; }
  virtual void StorePreviewFlag();
  virtual bool Apply();
  virtual bool RestoreCanvas();
  virtual bool UpdatePreviewIfValid();
  virtual void UpdatePreview();

  // Whether previews follow every edit (the shared application setting).
  static bool IsLive();
  // OK computes the result on a worker thread; when that takes longer than this (seconds), a
  // progress window shows how far it got and its Cancel stops it, the dialog staying open.
  static void SetQuietComputeSeconds(double seconds);
  // For tests: called on the computation's thread as each stage of OK's computation ends, with the
  // stage's status text, before the next stage begins. A test holds the computation there until it
  // has seen the stage in the progress window. Empty (the default): the work goes straight on.
  using StageEndGate = std::function<void(int statusTextId)>;
  static void SetTestStageEndGate(StageEndGate gate);
  // Status texts of the progress window's two stages.
  static constexpr int kApplyingText = 3490;
  static constexpr int kSmoothingText = 3491;

  std::int32_t GetKind() const { return kind_; }
  CDW_KoltFx* GetEffect() const { return effect_.get(); }
  CDW_UndoAction_Kolt* GetUndoAction() const { return undoAction_; }
  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlCheckBox& PreviewBox() { return previewBox_; }
  // Previews shown so far.
  int GetPreviewCount() const { return previewCount_; }

 protected:
  // Reads a decimal number in the classic locale: false for an empty box (value kept, valid
  // true) and for text that is no finite number (valid false).
  static bool ReadNumber(CDW_ControlEditBox& box, double& value, bool& valid);
  // A box read into set (a callable bool(double)): true for an empty box (setting kept) and for a
  // number set takes; false for text that is no number and for a refusal.
  template <typename Setter>
  static bool TakeNumber(CDW_ControlEditBox& box, Setter set) {
    double value = 0;
    bool valid = true;
    if (!ReadNumber(box, value, valid)) return valid;
    return set(value);
  }
  // The same for a length box: its number (typed units converted) in inches through the unit
  // factor.
  template <typename Setter>
  bool TakeInches(CDW_ControlEditBoxMeasure& box, Setter set) const {
    if (IsBlank(box)) return true;
    double inches = 0;
    return ToInches(box, inches) && set(inches);
  }
  static bool IsBlank(CDW_ControlEditBox& box);
  bool ToInches(CDW_ControlEditBoxMeasure& box, double& inches) const;
  // SetUnits with the ruler unit of the host's document (inches without one).
  void ApplyDocumentUnits();
  // The preview, when previews follow every edit.
  void PreviewIfLive();
  // Filter, key filter, arrows and change event of a parameter box.
  void SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum, double maximum, double step);
  // Takes the effect and hands it the selection's objects as sources (polyline copies).
  void TakeEffect(std::unique_ptr<CDW_KoltFx> effect);
  // The effect's update and smoothing for OK, watched by a progress window when slow; false when
  // the user cancelled it (the results are then incomplete).
  bool ComputeResult();

  CDW_ControlCheckBox previewBox_;
  double unitFactor_ = 1.0;
  CDW_ControlLayout layout_;
  std::int32_t initialBounds_[4] = {0, 0, 0, 0};
  TDW_ObjectSelection* selection_ = nullptr;
  std::unique_ptr<CDW_KoltFx> effect_;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  std::int32_t kind_ = kKindNone;
  bool committed_ = false;
  int previewCount_ = 0;
};

class CDW_KoltFxDialog_Wave : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_Wave(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFxWave* Wave() const { return static_cast<CDW_KoltFxWave*>(effect_.get()); }
  CDW_ControlEditBox& CyclesBox() { return cyclesBox_; }
  CDW_ControlEditBox& AmplitudeBox() { return amplitudeBox_; }

 private:
  // Reads one box into the settings: false for a refused value.
  bool TakeCycles();
  bool TakeAmplitude();

  CDW_ControlEditBox cyclesBox_;
  CDW_ControlEditBox amplitudeBox_;
};
