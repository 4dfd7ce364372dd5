// The image effect dialogs: black and white, brightness and contrast, grayscale and halftone. Each
// filters the placed images of the current page's selection with its effect into a preview that can
// be zoomed and panned, follows every edit when the shared live-update setting is on, and on OK
// gives the images their filtered pictures inside one page-snapshot undo step "FX". Cancel leaves
// the document and its undo history as they were. Made with the main window and the selection, run
// by kind on its nib, deleted afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "raster/filters/CDW_KoltImageFx.h"
#include "raster/ui/CDW_KoltControlImageFxPreview.h"

class CDW_KoltRasterUIHost;
class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;

class CDW_KoltImageFxDialog : public CDW_Dialog {
 public:
  enum : std::int32_t {
    kKindNone = 0,
    kKindBlackWhite = 1,
    kKindBrightness = 2,
    kKindGrayscale = 3,
    kKindHalftone = 4,
  };
  // The dialog id of the four windows.
  static constexpr std::int32_t kDialogId = 2215;
  static constexpr double kZoomStep = 0.1;

  // "IDD_IMAGE_FX_BLACKWHITE" ... for kinds 1 to 4; null for another kind.
  static const char* NibNameOfKind(std::int32_t kind);

  // Opens the undo step "FX" on the host's current page and writes the page into it. The host and
  // the selection (may be null: no images) must outlive the dialog.
  CDW_KoltImageFxDialog(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection);
  // Deletes the effect and an undo step still held.
  ~CDW_KoltImageFxDialog() override;

  // Runs the dialog modally on the nib of its kind over parent; the answer of DoModal.
  std::int32_t RunByKind(WindowRef parent);

  virtual void Close(std::int32_t code);
  // Takes in the edit box's text as leaving it does.
  virtual void CommitEdit(CDW_ControlEditBox* box);
  virtual void WriteControls();
  virtual bool ValidateControls() { return true; }
  // Unit kind 0 inches, 1 millimetres, 2 centimetres.
  virtual void SetUnits(std::int32_t unitKind);
  virtual void UpdateControlStates(int decimals) { (void)decimals; }
  virtual void StorePreviewFlag();
  virtual bool Apply();
  virtual bool RestoreCanvas();
  virtual bool UpdatePreviewIfValid();
  virtual void UpdatePreview();
  // Stores a changed setting; when live the preview follows.
  void TakeSetting(std::int32_t& field, int value);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnFocusChange(ControlRef, ControlRef) override { return false; }

  std::int32_t GetKind() const { return kind_; }
  CDW_KoltImageFx* GetEffect() const { return effect_.get(); }
  CDW_UndoAction_Kolt* GetUndoAction() const { return undoAction_; }
  double GetUnitFactor() const { return unitFactor_; }
  CDW_KoltControlImageFxPreview& Preview() { return preview_; }
  CDW_KoltControlImageFxPreviewScrollView& PreviewScrollView() { return previewScroll_; }
  CDW_ControlCheckBox& LiveUpdateBox() { return liveBox_; }
  // Preview updates made so far (each runs the effect once).
  int GetPreviewUpdateCount() const { return previewUpdates_; }

  // When live: the shared setting is on at the moment of the change.
  static bool IsLive();

 protected:
  // The slider's value held to its range and written into the paired box.
  static int TakeSlider(CDW_ControlSlider& slider, CDW_ControlEditBox& box, int minimum, int maximum);
  // The box's text as an integer: false for an empty box; refused (false, valid false) for text
  // that is no number.
  static bool ReadBox(CDW_ControlEditBox& box, int& value, bool& valid);
  // The edit protocol for one box: empty keeps the stored value (shown again); a value the setter
  // refuses puts the stored value back into box and slider and answers false; an accepted one
  // moves the slider. When live the preview follows. stored is read after the setter ran.
  template <class Setter>
  bool TakeBox(CDW_ControlEditBox& box, CDW_ControlSlider& slider, Setter setter, const std::int32_t& stored);
  // The edit box set-up shared by every dialog: filter, arrows, key filter and step event.
  void SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, int minimum, int maximum);
  void OnBoxStepped(CDW_ControlEditBox* box);
  // Makes the effect and hands it the selection's objects.
  void TakeEffect(std::unique_ptr<CDW_KoltImageFx> effect);

  CDW_KoltControlImageFxPreview preview_;
  CDW_KoltControlImageFxPreviewScrollView previewScroll_;
  CDW_ControlButton zoomInButton_;
  CDW_ControlButton zoomOutButton_;
  CDW_ControlButton zoomFitButton_;
  CDW_ControlCheckBox liveBox_;
  CDW_ControlButton updateButton_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;
  double unitFactor_ = 1.0;
  CDW_ControlLayout layout_;
  std::int32_t initialBounds_[4] = {0, 0, 0, 0};
  TDW_ObjectSelection* selection_ = nullptr;
  std::unique_ptr<CDW_KoltImageFx> effect_;
  CDW_UndoAction_Kolt* undoAction_ = nullptr;
  CDW_KoltRasterUIHost* host_ = nullptr;
  std::int32_t kind_ = kKindNone;
  bool committed_ = false;
  int previewUpdates_ = 0;
};

// The dithering controls of the black-and-white and grayscale dialogs: method, matrix size and
// ordered pattern, with the matrix and pattern shown only for the ordered method.
class CDW_KoltImageFxDialog_DitherBase {
 public:
  explicit CDW_KoltImageFxDialog_DitherBase(CDW_KoltImageFxDialog* owner) : owner_(owner) {}
  virtual ~CDW_KoltImageFxDialog_DitherBase() = default;

  // Matrix list item 0, 1, 2 and sizes 2, 4, 8; -1 for another value.
  static int MatrixItemOfSize(std::int32_t size);
  static std::int32_t MatrixSizeOfItem(int item);

  void BindDitherControls();
  void InitDitherControls();
  // True for 'mDit', 'mMat' and 'mPat'.
  bool OnDitherCommand(std::uint32_t id);
  void WriteDitherControls();
  bool ValidateDitherControls() { return true; }
  virtual void OnMethodChanged();
  virtual void OnMatrixChanged();
  virtual void OnPatternChanged();

  CDW_ControlDropList& MethodList() { return methodList_; }
  CDW_ControlDropList& MatrixList() { return matrixList_; }
  CDW_ControlDropList& PatternList() { return patternList_; }
  CDW_ControlStaticText& MatrixLabel() { return matrixLabel_; }
  CDW_ControlStaticText& PatternLabel() { return patternLabel_; }

 protected:
  // Method 1 shows the matrix and pattern controls, 0 and 2 to 4 hide them.
  void ShowForMethod(std::int32_t method);
  CDW_KoltImageFxDitherBaseSettings* Settings() const;

  CDW_ControlDropList methodList_;
  CDW_ControlDropList matrixList_;
  CDW_ControlDropList patternList_;
  CDW_ControlStaticText matrixLabel_;
  CDW_ControlStaticText patternLabel_;
  CDW_KoltImageFxDialog* owner_ = nullptr;
};

class CDW_KoltImageFxDialog_Brightness : public CDW_KoltImageFxDialog {
 public:
  CDW_KoltImageFxDialog_Brightness(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;

  CDW_KoltImageFxBrightnessSettings& Settings();
  CDW_ControlEditBox& BrightnessBox() { return brightnessBox_; }
  CDW_ControlEditBox& ContrastBox() { return contrastBox_; }
  CDW_ControlSlider& BrightnessSlider() { return brightnessSlider_; }
  CDW_ControlSlider& ContrastSlider() { return contrastSlider_; }

 private:
  CDW_ControlEditBox brightnessBox_;
  CDW_ControlEditBox contrastBox_;
  CDW_ControlSlider brightnessSlider_;
  CDW_ControlSlider contrastSlider_;
};

class CDW_KoltImageFxDialog_BlackWhite : public CDW_KoltImageFxDialog, public CDW_KoltImageFxDialog_DitherBase {
 public:
  CDW_KoltImageFxDialog_BlackWhite(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;

  CDW_KoltImageFxBlackWhiteSettings& Settings();
  CDW_ControlEditBox& ThresholdBox() { return thresholdBox_; }
  CDW_ControlSlider& ThresholdSlider() { return thresholdSlider_; }

 private:
  CDW_ControlEditBox thresholdBox_;
  CDW_ControlSlider thresholdSlider_;
};

class CDW_KoltImageFxDialog_Grayscale : public CDW_KoltImageFxDialog, public CDW_KoltImageFxDialog_DitherBase {
 public:
  CDW_KoltImageFxDialog_Grayscale(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;

  CDW_KoltImageFxGrayscaleSettings& Settings();
  CDW_ControlDropList& TypeList() { return typeList_; }
  CDW_ControlEditBox& LevelsBox() { return levelsBox_; }
  CDW_ControlSlider& LevelsSlider() { return levelsSlider_; }

 private:
  CDW_ControlDropList typeList_;
  CDW_ControlEditBox levelsBox_;
  CDW_ControlSlider levelsSlider_;
};

class CDW_KoltImageFxDialog_Halftone : public CDW_KoltImageFxDialog {
 public:
  CDW_KoltImageFxDialog_Halftone(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void WriteControls() override;

  CDW_KoltImageFxHalftoneSettings& Settings();
  CDW_ControlDropList& TypeList() { return typeList_; }
  CDW_ControlDropList& DiffusionList() { return diffusionList_; }
  CDW_ControlDropList& MatrixList() { return matrixList_; }
  CDW_ControlDropList& PatternList() { return patternList_; }
  CDW_ControlStaticText& DiffusionLabel() { return diffusionLabel_; }
  CDW_ControlStaticText& MatrixLabel() { return matrixLabel_; }
  CDW_ControlStaticText& PatternLabel() { return patternLabel_; }

 private:
  // Type 0 shows the matrix and pattern controls, type 1 the diffusion method.
  void ShowForType(std::int32_t type);

  CDW_ControlDropList typeList_;
  CDW_ControlStaticText diffusionLabel_;
  CDW_ControlDropList diffusionList_;
  CDW_ControlStaticText matrixLabel_;
  CDW_ControlDropList matrixList_;
  CDW_ControlStaticText patternLabel_;
  CDW_ControlDropList patternList_;
};

// The dialog of the kind (1 black and white, 2 brightness, 3 grayscale, 4 halftone); null for
// another kind. The caller runs it with RunByKind and deletes it.
CDW_KoltImageFxDialog* NewImageFxDialog(std::int32_t kind, CDW_KoltRasterUIHost* host,
                                        TDW_ObjectSelection* selection);
