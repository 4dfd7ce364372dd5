// The engrave settings window "IDD_ENGRAVE" (dialog ID 2207) shown before every engrave job: the
// laser settings of the current engraver model in six panes behind tabs (General, Pens, Advanced,
// Paper, and Raster or Stamp by the preset's mode), the engrave preview area with its zoom buttons
// and a hint view for the pane in front. Confirming checks the settings and turns the ticked colour
// groups into the one colour job the engrave front end sends; the answer code tells the front end
// what to do next.
//
// The dialog owns no settings: the panes read the current preset of the current model's preset
// manager, looked up again at every use since a model change replaces it, and write every change
// into the working preset, which then becomes current. Showing a preset never writes into it.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "engrave/ui/CDW_KoltControlEngravePreview.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlTab.h"
#include "framework/CDW_Dialog.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltCutHost;
class CDW_KoltCutter;
class CDW_KoltCutterSettings_Engrave;
class CDW_KoltDevice;
class CDW_KoltEngravePreset;
class CDW_KoltEngravePresetManager;
class CDW_KoltEngraveSettingsPane;
class CDW_KoltEngraveSettingsPane_Advanced;
class CDW_KoltEngraveSettingsPane_General;
class CDW_KoltEngraveSettingsPane_Paper;
class CDW_KoltEngraveSettingsPane_Pens;
class CDW_KoltEngraveSettingsPane_Raster;
class CDW_KoltEngraveSettingsPane_Stamp;
class CDW_KoltObject;
class TDW_CutJobList;
class TDW_KoltDocument;

class CDW_KoltEngraveSettingsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2207;
  static constexpr std::int32_t kSaveCutDialogId = 2973;
  enum : std::int32_t {
    kPaneGeneral = 2208,
    kPanePens = 2209,
    kPaneAdvanced = 2210,
    kPanePaper = 2211,
    kPaneRaster = 2212,
    kPaneStamp = 2213,
  };
  // Tab titles.
  enum : int {
    kTitleGeneral = 1192,
    kTitlePens = 1200,
    kTitleAdvanced = 1345,
    kTitlePaper = 1346,
    kTitleRaster = 1314,
    kTitleStamp = 1315,
  };
  // Messages: nothing ticked or nothing to send; the design does not fit the field.
  enum : int { kAlertTitle = 10000, kAlertNothingToEngrave = 3093, kAlertDesignTooLarge = 3095 };
  // Preview refresh flags of RefreshPreview.
  enum : std::int32_t { kPreviewRecollect = 1, kPreviewFit = 2 };

  // All borrowed; the main window may be null (tests), the others are the run's.
  CDW_KoltEngraveSettingsDialog(CDW_KoltCutHost* mainWindow, TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                CDW_KoltDevice* driver);
  ~CDW_KoltEngraveSettingsDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  // Typing reaches the window: a changed IP address is kept at once.
  bool OnKeyUp(EventRef* event) override;

  virtual void CloseWithAnswer(std::int32_t code);
  virtual void LoadPanes();
  virtual bool ApplySettings();
  virtual void CreatePanes();
  virtual void CreateGeneralPane();
  virtual void EmbedGeneralPane();
  virtual void OnEngrave();
  virtual void OnCancel();
  virtual void OnPrintCut();
  virtual void OnSaveToFile();
  virtual void OnOrigin();
  virtual void OnLoad() {}
  virtual void OnUnload() {}
  virtual void OnPreviewButton() {}
  virtual void OnLaser();
  virtual void OnTogglePickMode();
  virtual double UnitsToMm(double a, double b) { return a / b * 25.4; }
  virtual double MmToUnits(double a, double b) { return a / 25.4 * b; }
  virtual void BindHintView();
  virtual void ShowHintFile(const char* pageName);
  virtual void Hook() {}
  virtual void SetUpLayout();

  // When the current preset's field is not the document's mat (height along X, width along Y),
  // the working preset takes the preset's values with the mat's field and becomes current. Runs
  // when the dialog opens and before a job is built; the presets shown meanwhile stay as they are.
  void FollowMatField();

  // ---- services of the panes ----
  // A pane wrote into the working preset: the preset list shows it as the current preset.
  void NotifySettingChanged();
  // The Paper pane changed the document's mat.
  void NotifyMatChanged();
  void CheckPaperForModel();
  void ReloadPanesForModel();
  // Flag 1 collects the ticked groups' objects again; flag 2 fits the preview.
  void RefreshPreview(std::int32_t flags);
  // Redraws the engrave preview from a preset.
  virtual void RedrawPreview(CDW_KoltEngravePreset* preset);
  void ShowRasterTab();
  void ShowStampTab();
  void RemoveModeTab();
  // The hint page of a tab index; other indexes show nothing new.
  void ShowTabHint(int tabIndex);

  // The current model's settings, preset manager and current preset (null without an engraver).
  CDW_KoltCutter* GetCutter() const;
  CDW_KoltCutterSettings_Engrave* GetEngraveSettings() const;
  CDW_KoltEngravePresetManager* GetPresetManager() const;
  CDW_KoltEngravePreset* GetCurrentPreset() const;
  // Where every edit goes; null without an engraver. After writing, a pane calls
  // NotifySettingChanged.
  CDW_KoltEngravePreset* GetWorkingPreset() const;
  // For changes that showing a preset needs (the mat's field, rules between values): the working
  // preset takes every value of the current preset, keeping its own name and kind, so the change
  // can go there and the shown preset stays as it is. Null without an engraver.
  CDW_KoltEngravePreset* CopyCurrentToWorkingPreset();

  // The field the job is laid out on, inches: the document's mat, its height along X and its width
  // along Y. False without a document.
  bool GetMatField(double& fieldX, double& fieldY) const;

  TDW_KoltDocument* GetDocument() const { return document_; }
  TDW_CutJobList* GetJobList() const { return jobs_; }
  CDW_KoltDevice* GetDriver() const { return driver_; }
  CDW_KoltCutHost* GetMainWindow() const { return mainWindow_; }
  const std::vector<CDW_KoltObject*>& GetPreviewObjects() { return previewData_.GetObjects(); }
  CDW_KoltControlCutEngravePreview& Preview() { return preview_; }
  bool IsMatChanged() const { return matChanged_; }

  CDW_ControlTab& Tabs() { return tabs_; }
  CDW_WebBrowserControl& HintView() { return hintView_; }
  const CDW_FilePath& HintFolder() const { return hintFolder_; }
  CDW_KoltEngraveSettingsPane_General* GeneralPane() const { return general_; }
  CDW_KoltEngraveSettingsPane_Pens* PensPane() const { return pens_; }
  CDW_KoltEngraveSettingsPane_Advanced* AdvancedPane() const { return advanced_; }
  CDW_KoltEngraveSettingsPane_Paper* PaperPane() const { return paper_; }
  CDW_KoltEngraveSettingsPane_Raster* RasterPane() const { return raster_; }
  CDW_KoltEngraveSettingsPane_Stamp* StampPane() const { return stamp_; }
  // The pane behind the fifth tab, null when there is none.
  CDW_KoltEngraveSettingsPane* ModeTabPane() const { return modeTabPane_; }

 private:
  void EmbedPane(CDW_KoltEngraveSettingsPane* pane, const char* nibName, std::int32_t paneId, int titleId);
  void PutModeTab(CDW_KoltEngraveSettingsPane* pane, std::int32_t paneId, int titleId);
  void OnTabChanged(CDW_ControlTab& tab);
  bool FitsField(const CDW_KoltEngravePreset& preset) const;
  bool HasOutput() const;

  CDW_ControlTab tabs_;
  CDW_KoltEngraveSettingsPane_General* general_ = nullptr;
  CDW_KoltEngraveSettingsPane_Pens* pens_ = nullptr;
  CDW_KoltEngraveSettingsPane_Advanced* advanced_ = nullptr;
  CDW_KoltEngraveSettingsPane_Paper* paper_ = nullptr;
  CDW_KoltEngraveSettingsPane_Raster* raster_ = nullptr;
  CDW_KoltEngraveSettingsPane_Stamp* stamp_ = nullptr;
  CDW_KoltEngraveSettingsPane* modeTabPane_ = nullptr;
  CDW_KoltControlCutPreviewScrollView previewScrollView_;
  CDW_KoltControlCutEngravePreview preview_;
  CDW_Control hintArea_;  // 'uHlp'
  CDW_WebBrowserControl hintView_;
  CDW_ControlButton engraveButton_;
  CDW_ControlButton cancelButton_;
  CDW_ControlButton saveButton_;
  CDW_ControlButton zoomIn_, zoomOut_, zoomSelection_, zoomFit_;
  CDW_KoltDevice* driver_;
  TDW_KoltDocument* document_;
  TDW_CutJobList* jobs_;
  CDW_KoltControlCutEngravePreviewData previewData_;
  CDW_ControlLayout layout_;
  std::int32_t initialLeft_ = 0, initialTop_ = 0, initialRight_ = 0, initialBottom_ = 0;
  CDW_FilePath hintFolder_;
  CDW_KoltCutHost* mainWindow_;
  bool matChanged_ = false;
  // The document's mat and material when the dialog opened (thousandths of an inch).
  std::int32_t openMatWidth_ = 0, openMatHeight_ = 0, openMaterialWidth_ = 0, openMaterialHeight_ = 0;
};
