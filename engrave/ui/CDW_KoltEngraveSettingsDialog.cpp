/*
 * Runs the engrave settings dialog: it binds the controls, fills the tabs with panes, keeps a
 * preview and turns the checked objects into one job when the user confirms. Edits are routed to
 * the manager's working preset, from which the preview can be rebuilt. Opening must bind the
 * controls, create the panes, match the field to the mat and then load the panes, in that order.
 * Commands that need a job go through ApplySettings before CloseWithAnswer ends the dialog.
 * matChanged_ records that the document's mat was altered, for undoing on cancel and for
 * refreshing the canvas.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"

#include <algorithm>
#include <limits>
#include <string>

#include "cutting/ui/CDW_KoltCutHost.h"
#include "cutting/ui/CDW_KoltCutterSaveCutDialog.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Advanced.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_General.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Paper.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Pens.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Raster.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Stamp.h"
#include "framework/Alerts.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"
#include "windowing/ControlDefinitions.h"

namespace {

// Being constexpr, it lets the codes serve as case labels in OnCommand. The array type takes
// exactly four characters and the closing NUL, so a code of another length does not compile.
constexpr std::uint32_t EngraveDialogCode(const char (&text)[5]) { return FourCC(text); }
constexpr std::uint32_t kEngravePaneViewCode = FourCC("vCut");
// Document coordinates per inch.
constexpr double kEngraveDocumentUnitsPerInch = 96.0;
constexpr double kEngraveSettingsZoomStep = 0.1;

}  // namespace

CDW_KoltEngraveSettingsDialog::CDW_KoltEngraveSettingsDialog(CDW_KoltCutHost* mainWindow,
                                                             TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                                             CDW_KoltDevice* driver)
    : preview_(document), driver_(driver), document_(document), jobs_(jobs), mainWindow_(mainWindow) {
  preview_.SetScrollView(&previewScrollView_);
  previewData_.SetJobList(jobs);
  previewData_.SetDevice(driver);
}

CDW_KoltEngraveSettingsDialog::~CDW_KoltEngraveSettingsDialog() {
  // The layout refers to the preview controls; let it go first.
  layout_.Clear();
  // All six panes belong to the dialog, whichever of raster_ and stamp_ holds the shared tab at
  // the moment.
  delete general_;
  delete pens_;
  delete advanced_;
  delete paper_;
  delete raster_;
  delete stamp_;
}

// ---- the model's settings ----

CDW_KoltCutter* CDW_KoltEngraveSettingsDialog::GetCutter() const {
  return driver_ ? driver_->cutter : nullptr;
}

// The cast gives null when the cutter's settings are of another kind. The getters below build on
// this one and pass the null on, so their callers have to test the result.
CDW_KoltCutterSettings_Engrave* CDW_KoltEngraveSettingsDialog::GetEngraveSettings() const {
  CDW_KoltCutter* cutter = GetCutter();
  return cutter ? dynamic_cast<CDW_KoltCutterSettings_Engrave*>(cutter->GetSettings()) : nullptr;
}

CDW_KoltEngravePresetManager* CDW_KoltEngraveSettingsDialog::GetPresetManager() const {
  CDW_KoltCutterSettings_Engrave* settings = GetEngraveSettings();
  return settings ? settings->GetEngravePresetManager() : nullptr;
}

// Despite its name, the manager's GetCurrentPresetIndex yields the preset itself, not a number.
CDW_KoltEngravePreset* CDW_KoltEngraveSettingsDialog::GetCurrentPreset() const {
  CDW_KoltEngravePresetManager* manager = GetPresetManager();
  return manager ? manager->GetCurrentPresetIndex() : nullptr;
}

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsDialog::GetWorkingPreset() const {
  CDW_KoltEngravePresetManager* manager = GetPresetManager();
  return manager ? manager->GetWorkingPreset() : nullptr;
}

// Makes the working preset a copy of the current one, ready to take an edit, and returns it, or
// null without a manager. When the working preset is already current nothing is copied, so earlier
// edits stay.
CDW_KoltEngravePreset* CDW_KoltEngraveSettingsDialog::CopyCurrentToWorkingPreset() {
  CDW_KoltEngravePreset* working = GetWorkingPreset();
  CDW_KoltEngravePreset* current = GetCurrentPreset();
  if (working && current && current != working) {
    // Assign may bring along the flag of a factory preset; the working preset keeps its own.
    const bool factory = working->isFactory;
    working->Assign(*current);
    working->isFactory = factory;
  }
  return working;
}

// ---- opening ----

bool CDW_KoltEngraveSettingsDialog::OnInitDialog() {
  // Cancel gives the document back the mat it had before the Paper pane changed it.
  if (document_) {
    document_->GetMatSizeRaw(openMatWidth_, openMatHeight_);
    document_->GetMaterialSizeThousandths(openMaterialWidth_, openMaterialHeight_);
  }
  // InitControls needs the bound tabs. FollowMatField comes after it because it reports through
  // the general pane, and before LoadPanes so that the panes and the preview start with the mat's
  // field.
  BindControls();
  InitControls();
  FollowMatField();
  LoadPanes();
  return true;
}

bool CDW_KoltEngraveSettingsDialog::BindControls() {
  previewData_.Clear();
  if (jobs_) {
    // The members of each group go in without a look at their check marks; RefreshPreview later
    // collects only the checked objects.
    for (const auto* group : jobs_->colorGroups.Groups()) previewData_.AddObjects(group->members);
  }
  BindControl(EngraveDialogCode("tCbt"), tabs_);
  BindControl(EngraveDialogCode("bZmi"), zoomIn_);
  BindControl(EngraveDialogCode("bZmo"), zoomOut_);
  BindControl(EngraveDialogCode("bZms"), zoomSelection_);
  BindControl(EngraveDialogCode("bZmf"), zoomFit_);
  BindControl(EngraveDialogCode("uPrv"), preview_);
  BindControl(EngraveDialogCode("bSav"), saveButton_);
  BindControl(EngraveDialogCode("not!"), cancelButton_);
  BindControl(EngraveDialogCode("uPrs"), previewScrollView_);
  preview_.SetScrollView(&previewScrollView_);
  BindControl(EngraveDialogCode("bCut"), engraveButton_);
  BindHintView();
  return true;
}

// The hint view is attached only when its area was bound, since it lives inside that control.
void CDW_KoltEngraveSettingsDialog::BindHintView() {
  if (BindControl(EngraveDialogCode("uHlp"), hintArea_)) hintView_.Attach(hintArea_.GetControl());
}

bool CDW_KoltEngraveSettingsDialog::InitControls() {
  // The hint pages ship with the program's resources.
  CDW_FilePath resources, hints;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  hintFolder_.SetToFolderItem("Engrave", hints);
  // hintFolder_ is set before the panes are created and before the first page is looked up in it.
  CreatePanes();
  zoomIn_.SetIconFile("zoomin.icns", 0);
  zoomOut_.SetIconFile("zoomout.icns", 0);
  zoomSelection_.SetIconFile("zoomselect.icns", 0);
  zoomFit_.SetIconFile("zoomfit.icns", 0);
  saveButton_.Show(true);
  SetUpLayout();
  // Loaded directly because OnTabChanged answers only to a change of tab, and opening the dialog
  // is none.
  ShowHintFile("general");
  return true;
}

// The content bounds at opening are the reference from which OnSize measures growth, so they are
// taken once, before any resizing.
void CDW_KoltEngraveSettingsDialog::SetUpLayout() {
  TDW_Rect bounds;
  if (GetContentBounds(bounds)) {
    initialLeft_ = bounds.left;
    initialTop_ = bounds.top;
    initialRight_ = bounds.right;
    initialBottom_ = bounds.bottom;
  }
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&previewScrollView_, false, false, true, true);
}

void CDW_KoltEngraveSettingsDialog::ShowHintFile(const char* pageName) {
  CDW_FilePath page;
  GetHintPagePath(pageName, hintFolder_, GetAppSettings(), page);
  // Without a page for the language the English one is shown.
  if (!page.Exists()) page.SetToFolderItem((std::string(pageName) + "_EN.html").c_str(), hintFolder_);
  hintView_.LoadFile(page);
}

// The first four tabs have fixed pages. Index 4 is shared by the raster and stamp panes, so the
// page there follows the current preset: MARK_MODE 3 shows "stamp", another mode or no preset
// shows "raster". An index outside 0 to 4 leaves the page as it is.
void CDW_KoltEngraveSettingsDialog::ShowTabHint(int tabIndex) {
  static const char* const kPages[] = {"general", "pen", "advanced", "paper"};
  if (tabIndex >= 0 && tabIndex < 4) {
    ShowHintFile(kPages[tabIndex]);
  } else if (tabIndex == 4) {
    CDW_KoltEngravePreset* preset = GetCurrentPreset();
    ShowHintFile(preset && preset->MARK_MODE == 3 ? "stamp" : "raster");
  }
}

void CDW_KoltEngraveSettingsDialog::OnTabChanged(CDW_ControlTab& tab) { ShowTabHint(tab.GetCurrentPane()); }

// ---- panes ----

void CDW_KoltEngraveSettingsDialog::CreateGeneralPane() {
  general_ = new CDW_KoltEngraveSettingsPane_General(this, document_, driver_);
}

void CDW_KoltEngraveSettingsDialog::EmbedPane(CDW_KoltEngraveSettingsPane* pane, const char* nibName,
                                              std::int32_t paneId, int titleId) {
  // A pane whose view cannot be created gets no tab; the object itself stays and is deleted with
  // the dialog.
  if (!pane->CreateEmbeddedIn(nullptr, nibName, kEngravePaneViewCode, nullptr, this, paneId, true)) return;
  tabs_.AddPane(pane, paneId, titleId);
}

void CDW_KoltEngraveSettingsDialog::EmbedGeneralPane() {
  EmbedPane(general_, "IDD_ENGRAVE_SETTINGS_GENERAL_QEL", kPaneGeneral, kTitleGeneral);
}

// Creates the six panes and embeds each once, so that both raster_ and stamp_ get a root view.
// ShowRasterTab then clears the tabs after the fourth and puts back the raster pane alone; later
// switches reuse the views made here.
void CDW_KoltEngraveSettingsDialog::CreatePanes() {
  CreateGeneralPane();
  pens_ = new CDW_KoltEngraveSettingsPane_Pens(this);
  advanced_ = new CDW_KoltEngraveSettingsPane_Advanced(this);
  paper_ = new CDW_KoltEngraveSettingsPane_Paper(this);
  raster_ = new CDW_KoltEngraveSettingsPane_Raster(this);
  stamp_ = new CDW_KoltEngraveSettingsPane_Stamp(this);
  EmbedGeneralPane();
  EmbedPane(pens_, "IDD_ENGRAVE_SETTINGS_PENS_QEL", kPanePens, kTitlePens);
  EmbedPane(advanced_, "IDD_ENGRAVE_SETTINGS_ADVANCED_QEL", kPaneAdvanced, kTitleAdvanced);
  EmbedPane(paper_, "IDD_ENGRAVE_SETTINGS_PAPER_QEL", kPanePaper, kTitlePaper);
  EmbedPane(raster_, "IDD_ENGRAVE_SETTINGS_RASTER_QEL", kPaneRaster, kTitleRaster);
  modeTabPane_ = raster_;
  EmbedPane(stamp_, "IDD_ENGRAVE_SETTINGS_STAMP_QEL", kPaneStamp, kTitleStamp);
  ShowRasterTab();
  // Subscribed last, so that pane changes made during the set-up do not reach OnTabChanged.
  tabs_.PaneChanged.Add(this, &CDW_KoltEngraveSettingsDialog::OnTabChanged);
}

// Takes away the tabs after the first four. Right after creation there can be two of them, raster
// and stamp, hence the loop; later there is normally one.
void CDW_KoltEngraveSettingsDialog::RemoveModeTab() {
  while (tabs_.GetPaneCount() > 4) {
    // The tab's user pane goes; the pane's own view stays with the pane, which disposes it.
    ControlRef tabPane = nullptr;
    // Subviews are counted from 1 and panes from 0, so subview 5 is looked up for pane 4. On
    // failure tabPane is null, and both the detaching and the disposing below are skipped.
    if (HIViewGetIndexedSubview(tabs_.GetControl(), 5, &tabPane) != noErr) tabPane = nullptr;
    for (CDW_KoltEngraveSettingsPane* pane : {static_cast<CDW_KoltEngraveSettingsPane*>(raster_),
                                              static_cast<CDW_KoltEngraveSettingsPane*>(stamp_)}) {
      // Disposing a control also disposes the views embedded in it. The pane's root view must
      // therefore leave tabPane first, or the pane would be left with a dead view and could not be
      // shown again.
      if (pane && pane->GetRootView() && tabPane && HIViewGetSuperview(pane->GetRootView()) == tabPane)
        pane->RemoveFromSuperview();
    }
    tabs_.RemovePane(4);
    if (tabPane) DisposeControl(tabPane);
  }
  modeTabPane_ = nullptr;
}

// Swaps the pane in the fifth tab. The old tab goes first, because RemoveModeTab would otherwise
// take the new one away as well. A pane without a root view gets no tab, and modeTabPane_ then
// stays null.
void CDW_KoltEngraveSettingsDialog::PutModeTab(CDW_KoltEngraveSettingsPane* pane, std::int32_t paneId,
                                               int titleId) {
  RemoveModeTab();
  if (pane && pane->GetRootView()) {
    tabs_.AddPane(pane, paneId, titleId);
    modeTabPane_ = pane;
  }
  // The tab that was showing may be the one just removed, so the first tab is brought to the
  // front.
  tabs_.ShowPane(0, true);
  if (pane) pane->UpdateFromSettings();
}

void CDW_KoltEngraveSettingsDialog::ShowRasterTab() { PutModeTab(raster_, kPaneRaster, kTitleRaster); }

void CDW_KoltEngraveSettingsDialog::ShowStampTab() { PutModeTab(stamp_, kPaneStamp, kTitleStamp); }

// Brings the preview and the four fixed panes in line with the current preset. The raster or stamp
// pane is not in the list, since PutModeTab updates it when it gets its tab.
void CDW_KoltEngraveSettingsDialog::LoadPanes() {
  if (jobs_) {
    CDW_KoltCutterSettings_Engrave* settings = GetEngraveSettings();
    // Without engrave settings the filter is switched off and the whole design counts.
    jobs_->SetSelectionOnly(settings && settings->cutSelectionOnly);
  }
  // The data must be in place before the build, which draws from it.
  preview_.SetData(&previewData_, false);
  preview_.BuildEngravePreview(GetCurrentPreset(), false);
  for (CDW_KoltEngraveSettingsPane* pane :
       {static_cast<CDW_KoltEngraveSettingsPane*>(general_), static_cast<CDW_KoltEngraveSettingsPane*>(pens_),
        static_cast<CDW_KoltEngraveSettingsPane*>(advanced_),
        static_cast<CDW_KoltEngraveSettingsPane*>(paper_)}) {
    if (pane) pane->UpdateFromSettings();
  }
}

void CDW_KoltEngraveSettingsDialog::FollowMatField() {
  CDW_KoltEngravePreset* preset = GetCurrentPreset();
  if (!preset || !document_) return;
  // The field follows the document's mat. A preset that holds another field is not changed: the
  // mat's field goes to the working preset like an edit, and the preset list shows that.
  double fieldX = 0, fieldY = 0;
  GetMatField(fieldX, fieldY);
  // When the field already matches, the method stops here; otherwise merely opening the dialog
  // would make the working preset current.
  if (preset->FIELD_X == fieldX && preset->FIELD_Y == fieldY) return;
  CDW_KoltEngravePreset* working = CopyCurrentToWorkingPreset();
  working->FIELD_X = fieldX;
  working->FIELD_Y = fieldY;
  NotifySettingChanged();
}

// The axes are swapped on purpose of the field's layout: FIELD_X takes the mat's height and
// FIELD_Y its width. The raw sizes are thousandths, so a mat with width 12000 and height 24000
// gives a field of 24.0 by 12.0. Without a document the outputs are left untouched.
bool CDW_KoltEngraveSettingsDialog::GetMatField(double& fieldX, double& fieldY) const {
  if (!document_) return false;
  std::int32_t width = 0, height = 0;
  document_->GetMatSizeRaw(width, height);
  fieldX = height / 1000.0;
  fieldY = width / 1000.0;
  return true;
}

// ---- services of the panes ----

void CDW_KoltEngraveSettingsDialog::NotifySettingChanged() {
  // Edits live in the working preset, so it has to become the current one. The general pane does
  // that when it exists; otherwise the manager is told directly.
  if (general_)
    general_->SelectWorkingPreset();
  else if (CDW_KoltEngravePresetManager* manager = GetPresetManager())
    manager->SelectPreset(manager->GetWorkingPreset());
}

// The flag makes OnCancel restore the old mat and CloseWithAnswer refresh the canvas. The layout
// is redone first, because the rebuild that follows has to use the new mat.
void CDW_KoltEngraveSettingsDialog::NotifyMatChanged() {
  matChanged_ = true;
  preview_.Relayout();
  preview_.Refresh(CDW_KoltControlCutPreview::kRefreshRebuild);
}

void CDW_KoltEngraveSettingsDialog::RedrawPreview(CDW_KoltEngravePreset* preset) {
  preview_.BuildEngravePreview(preset, true);
}

void CDW_KoltEngraveSettingsDialog::CheckPaperForModel() {
  // CheckModel returning true counts as a change of the mat, with the same effect on closing as
  // NotifyMatChanged.
  if (paper_ && paper_->CheckModel()) matChanged_ = true;
}

void CDW_KoltEngraveSettingsDialog::ReloadPanesForModel() {
  // The general pane reloads just its resolution list here, while the other three reload as a
  // whole.
  if (general_) general_->ReloadResolutionList();
  for (CDW_KoltEngraveSettingsPane* pane : {static_cast<CDW_KoltEngraveSettingsPane*>(pens_),
                                            static_cast<CDW_KoltEngraveSettingsPane*>(advanced_),
                                            static_cast<CDW_KoltEngraveSettingsPane*>(paper_)}) {
    if (pane) pane->ReloadForModel();
  }
  preview_.Relayout();
  // No display is asked for at this point, because RedrawPreview below renders and invalidates
  // once with the current preset.
  preview_.Refresh(CDW_KoltControlCutPreview::kRefreshRebuild |
                   CDW_KoltControlCutPreview::kRefreshNoInvalidate);
  RedrawPreview(GetCurrentPreset());
}

void CDW_KoltEngraveSettingsDialog::RefreshPreview(std::int32_t flags) {
  if ((flags & kPreviewRecollect) && jobs_) {
    // AddObjects adds to what is there, so without the clearing each recollection would repeat the
    // objects.
    previewData_.Clear();
    std::vector<CDW_KoltObject*> objects;
    jobs_->colorGroups.CollectCheckedObjects(objects);
    previewData_.AddObjects(objects);
  }
  preview_.Refresh((flags & kPreviewFit) ? std::uint32_t{CDW_KoltControlCutPreview::kRefreshRebuild} : std::uint32_t{0});
}

// ---- confirming ----

bool CDW_KoltEngraveSettingsDialog::FitsField(const CDW_KoltEngravePreset& preset) const {
  if (!jobs_) return true;
  std::vector<CDW_KoltObject*> objects;
  jobs_->colorGroups.CollectCheckedObjects(objects);
  // The edges start reversed, at the largest and lowest doubles, so that the first object replaces
  // all four. If no object is found they are meaningless, which is why the flag any is tested
  // before they are used.
  double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
  double top = left, bottom = right;
  bool any = false;
  for (CDW_KoltObject* object : objects) {
    if (!object) continue;
    double l = 0, r = 0, t = 0, b = 0;
    object->GetBoundsEdges(l, r, t, b);
    // Both edges enter each minimum and maximum, so an object whose left and right, or top and
    // bottom, come swapped is still measured correctly.
    left = std::min({left, l, r});
    right = std::max({right, l, r});
    top = std::min({top, t, b});
    bottom = std::max({bottom, t, b});
    any = true;
  }
  if (!any) return true;
  // Bounds of 960 by 480 units are 10 by 5 inches. With BORDER_CHECK and margins of 0.5 they grow
  // to 11 by 6, so a FIELD_X of 10.5 is too small.
  double width = (right - left) / kEngraveDocumentUnitsPerInch;
  double height = (bottom - top) / kEngraveDocumentUnitsPerInch;
  if (preset.BORDER_CHECK) {
    width += 2 * preset.BORDER_HORIZONTAL_MARGIN;
    height += 2 * preset.BORDER_VERTICAL_MARGIN;
  }
  // A design exactly as large as the field still fits.
  return !(width > preset.FIELD_X || height > preset.FIELD_Y);
}

bool CDW_KoltEngraveSettingsDialog::HasOutput() const { return jobs_ && jobs_->HasObjects(); }

// Validates the panes, matches the field to the mat and rebuilds the job list. False means that
// the dialog must stay open. The checks before jobs_->Clear() leave the job list as it was when
// they fail.
bool CDW_KoltEngraveSettingsDialog::ApplySettings() {
  for (CDW_KoltEngraveSettingsPane* pane :
       {static_cast<CDW_KoltEngraveSettingsPane*>(general_), static_cast<CDW_KoltEngraveSettingsPane*>(pens_),
        static_cast<CDW_KoltEngraveSettingsPane*>(advanced_),
        static_cast<CDW_KoltEngraveSettingsPane*>(paper_)}) {
    if (pane && !pane->ValidateControls()) return false;
  }
  // The job is made for the mat's field, also after a preset of another field was chosen.
  FollowMatField();
  // Read only after FollowMatField, which may just have made the working preset current.
  CDW_KoltEngravePreset* preset = GetCurrentPreset();
  if (!jobs_ || !preset || jobs_->colorGroups.CountChecked() == 0) {
    ErrorAlertById(nullptr, kAlertTitle, kAlertNothingToEngrave);
    return false;
  }
  // The size is tested only for USE_smartcenter with POSITION 3; other placements pass without
  // this check.
  if (preset->USE_smartcenter && preset->POSITION == 3 && !FitsField(*preset)) {
    ErrorAlertById(nullptr, kAlertTitle, kAlertDesignTooLarge);
    return false;
  }
  // Emptying the list first keeps a second confirmation from stacking jobs. The checked objects of
  // all colour groups then go into a single job, and since they are collected after the clearing,
  // the colour groups have to survive it.
  jobs_->Clear();
  auto* job = new TDW_CutColorJob(0);
  jobs_->colorGroups.CollectCheckedObjects(job->objects);
  jobs_->Add(job);
  if (!HasOutput()) {
    ErrorAlertById(nullptr, kAlertTitle, kAlertNothingToEngrave);
    return false;
  }
  return true;
}

// Common end of the dialog for the confirming commands and cancel. OK and 'bSav' are not among the
// codes that clean up the driver, so its connection is left alone for them.
void CDW_KoltEngraveSettingsDialog::CloseWithAnswer(std::int32_t code) {
  // These answers end the run like a cancel: the driver lets its connection go at once.
  if (driver_ &&
      (code == std::int32_t(EngraveDialogCode("bPct")) || code == std::int32_t(EngraveDialogCode("bSet")) ||
       code == std::int32_t(EngraveDialogCode("bOrg")) || code == std::int32_t(EngraveDialogCode("bLzr"))))
    driver_->Cleanup();
  EndDialog(code);
  // The canvas takes up the mat the Paper pane set.
  if (matChanged_ && mainWindow_) mainWindow_->RequestRefresh();
}

void CDW_KoltEngraveSettingsDialog::OnEngrave() {
  if (ApplySettings()) CloseWithAnswer(kDialogResultOk);
}

// The job has to be ready before the save dialog runs. If that dialog is cancelled this one stays
// open, and the next ApplySettings builds the job afresh.
void CDW_KoltEngraveSettingsDialog::OnSaveToFile() {
  if (!ApplySettings()) return;
  CDW_KoltCutterSaveCutDialog save(mainWindow_, driver_);
  if (save.DoModal(nullptr, "IDD_CUT_SAVE", GetWindow(), kSaveCutDialogId) == kDialogResultOk)
    CloseWithAnswer(std::int32_t(EngraveDialogCode("bSav")));
}

// Checks the general pane alone and makes no job, unlike the other confirming commands.
void CDW_KoltEngraveSettingsDialog::OnPrintCut() {
  if (general_ && !general_->ValidateControls()) return;
  CloseWithAnswer(std::int32_t(EngraveDialogCode("bPct")));
}

void CDW_KoltEngraveSettingsDialog::OnOrigin() {
  if (ApplySettings()) CloseWithAnswer(std::int32_t(EngraveDialogCode("bOrg")));
}

void CDW_KoltEngraveSettingsDialog::OnLaser() {
  if (ApplySettings()) CloseWithAnswer(std::int32_t(EngraveDialogCode("bLzr")));
}

void CDW_KoltEngraveSettingsDialog::OnCancel() {
  // Cleaned up here because CloseWithAnswer does not do it for the cancel code.
  if (driver_) driver_->Cleanup();
  // The material size is put back only after the mat size was accepted. Clearing matChanged_ then
  // spares the canvas a refresh, as the document is back at its opening mat.
  if (matChanged_ && document_ && document_->SetMatSizeThousandths(openMatWidth_, openMatHeight_)) {
    document_->SetMaterialSize(openMaterialWidth_, openMaterialHeight_);
    matChanged_ = false;
  }
  CloseWithAnswer(kDialogResultCancel);
}

void CDW_KoltEngraveSettingsDialog::OnTogglePickMode() {
  // Mode 1 goes to 0, and any other mode goes to 1.
  preview_.SetPickMode(preview_.GetPickMode() != 1 ? 1 : 0);
  preview_.Refresh(0);
}

// Maps each button's code to its action. True means the command was recognised, not that it
// succeeded: a refused ApplySettings still returns true and the dialog stays open.
bool CDW_KoltEngraveSettingsDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case EngraveDialogCode("bCut"):
      OnEngrave();
      return true;
    case EngraveDialogCode("bSav"):
      OnSaveToFile();
      return true;
    case EngraveDialogCode("bPct"):
      OnPrintCut();
      return true;
    case EngraveDialogCode("bOrg"):
      OnOrigin();
      return true;
    case EngraveDialogCode("bLzr"):
      OnLaser();
      return true;
    case EngraveDialogCode("not!"):
      OnCancel();
      return true;
    case EngraveDialogCode("bTgt"):
      OnTogglePickMode();
      return true;
    case EngraveDialogCode("bZmi"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomIn, kEngraveSettingsZoomStep);
      return true;
    case EngraveDialogCode("bZmo"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomOut, kEngraveSettingsZoomStep);
      return true;
    case EngraveDialogCode("bZms"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomFitDesign, kEngraveSettingsZoomStep);
      return true;
    case EngraveDialogCode("bZmf"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomFitMat, kEngraveSettingsZoomStep);
      return true;
    case EngraveDialogCode("bLod"):
      OnLoad();
      return true;
    case EngraveDialogCode("bUod"):
      OnUnload();
      return true;
    case EngraveDialogCode("bPrv"):
      OnPreviewButton();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltEngraveSettingsDialog::OnSize(int width, int height) {
  // Growth is measured from the opening size, not from the previous one, so repeated resizing adds
  // up no error. Opened 900 wide, a width of 1000 gives dx = 100, while 800 gives 0, so the layout
  // does not shrink below its first size.
  const int dx = std::max(0, width - (initialRight_ - initialLeft_));
  const int dy = std::max(0, height - (initialBottom_ - initialTop_));
  layout_.ResizeFromOrigin(dx, dy);
  // The zoom the user chose is kept while the preview adapts to the new size.
  preview_.Refresh(CDW_KoltControlCutPreview::kKeepZoom);
  return false;
}

bool CDW_KoltEngraveSettingsDialog::OnKeyUp(EventRef*) {
  // Called on each key release without a look at the event, so the general pane has to cope with
  // keys that did not touch its address field.
  if (general_) general_->OnAddressEdited();
  return false;
}
