// The main window's logic: the window "IDD_WORKSPACE4" with the current document set, the menus
// and their command dispatch, the undo entry points and the edit menu, the device menu and the
// cutter submenu, the cut and engrave front ends it owns, and everything the cut front end and the
// raster dialogs ask of the main window. Quit, About and Preferences come from CDW_KoltMainWindow.
// The concrete window, with the canvas, is CDW_KoltWorkspaceDialog.
//
// The documents live in the workspace registry's entry 0 (TDW_KoltWorkspace): the window creates
// it as its very last construction step, or takes it over (emptied) when an earlier window of the
// process made it. The current cutter is the current cutter of the configured cutter list (list
// 0). Commands that need one open the cutter manager when there is none.
//
// Menu commands: OnCommand offers the numeric ranges (configured cutters 6600 + i, page list
// 6500 + i, custom mats 6900 + i) first, then calls one handler per four-character code. Handlers
// of operations this window does not offer yet keep their base behaviour (nothing) and their menu
// items stay disabled (IsCommandOffered).
//
// Every edit made here is one page snapshot step on the current document's undo manager.
//
// Ownership: the window owns the front ends, the menus' wrappers, the clipboards and the trace
// settings; the registry entry and its documents belong to the registry (the window closes the
// entry's documents when it goes). Each runner takes over the dialog it is given and deletes it.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_Clipboard.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "engrave/ui/CDW_KoltEngraveUIHost.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_RecentFileList.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"
#include "workspace/window/TDW_KoltObjectClipboard.h"

class CDW_KoltAutotraceDialog;
class CDW_KoltControlMatUI;
class CDW_KoltCutUI;
class CDW_KoltImageFxDialog;
class CDW_KoltObject;
class CDW_KoltEngraveUI;
class CDW_KoltCutter;
class CDW_UndoManager_Kolt;
class TDW_KoltWorkspace;
class TDW_ObjectSelection;
struct TDW_KoltOutputArea;

class CDW_KoltWorkspaceUI : public CDW_KoltMainWindow,
                            public CDW_KoltEngraveUIHost,
                            public CDW_KoltCutterManagerOwner,
                            public CDW_KoltRasterUIHost,
                            public CDW_KoltMatOwner,
                            public CDW_KoltToolHost {
 public:
  // Menu ids of the menu bar "IDR_MENU4_ENGRAVE".
  static constexpr MenuID kAppMenuId = 1;
  static constexpr MenuID kFileMenuId = 1000;
  static constexpr MenuID kEditMenuId = 1001;
  static constexpr MenuID kObjectMenuId = 1002;
  static constexpr MenuID kLayerMenuId = 1003;
  static constexpr MenuID kImageMenuId = 1004;
  static constexpr MenuID kViewMenuId = 1005;
  static constexpr MenuID kDeviceMenuId = 1006;
  static constexpr MenuID kWindowMenuId = 1007;
  static constexpr MenuID kPathMenuId = 1008;
  static constexpr MenuID kTextMenuId = 1009;
  static constexpr MenuID kEffectsMenuId = 1010;
  static constexpr MenuID kHelpMenuId = 9999;
  static constexpr MenuID kCutterMenuId = 1106;
  static constexpr MenuID kRecentMenuId = 3000;
  // Item 23 of the file menu carries the recent projects.
  static constexpr int kRecentMenuItem = 23;
  // Numeric command ranges.
  static constexpr std::uint32_t kFirstRecentCommand = 5000;
  static constexpr std::uint32_t kFirstWorkspaceCommand = 6000;
  static constexpr std::uint32_t kFirstPageCommand = 6500;
  static constexpr std::uint32_t kFirstCutterCommand = 6600;
  static constexpr std::uint32_t kFirstCustomMatCommand = 6900;
  static constexpr std::uint32_t kFirstFontCommand = 7000;
  // Run modes of StartCutJob.
  static constexpr std::uint32_t kCutModePrintAndCut = 1;
  static constexpr std::uint32_t kCutModeByColor = 2;
  static constexpr std::uint32_t kCutModeSettings = 0x800;
  // Texts of the edit menu and of the steps it records.
  static constexpr int kUndoLabelText = 4011;
  static constexpr int kRedoLabelText = 4012;
  static constexpr int kCutStepText = 4033;
  static constexpr int kDeleteStepText = 4010;
  static constexpr int kPasteStepText = 4034;
  static constexpr int kPasteInPlaceStepText = 4035;
  // The longest Undo or Redo item text, in bytes with its terminating NUL.
  static constexpr int kUndoItemTextSize = 128;
  // The undo history keeps this many steps.
  static constexpr std::int32_t kUndoMaximum = 50;
  // The private clipboard flavour of copied objects and the marker put under it.
  static constexpr const char* kObjectFlavor = "com.tarnwelde.kolt.obj";
  static constexpr std::uint32_t kObjectFlavorCode = FourCC("Kot4");
  static constexpr std::int32_t kObjectFlavorMarker = 1234;

  CDW_KoltWorkspaceUI();
  ~CDW_KoltWorkspaceUI() override;

  // The window's start-up: media importers, pens, the menus (bound and configured), the cutter
  // submenu and the current cutter, the Undo labels and the object flavour.
  bool OnInitDialog() override;
  // Numeric ranges, then one handler per code of the command table; false for other codes.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Paste is offered while the system clipboard holds copied objects; answers false.
  bool OnActivate(bool active) override;

  // ---- accessors (they never create anything) ----
  TDW_KoltDocument* GetDocument() override;
  // Null without a document or a page.
  TDW_KoltPage* GetCurrentPage() override;
  // Null without a document.
  CDW_UndoManager_Kolt* GetUndoManager();
  TDW_KoltWorkspace* GetDocumentEntry() const { return documentEntry_; }
  WindowRef GetMainWindowRef() override { return GetWindow(); }
  CDW_KoltCutUI* GetCutUI() { return cutUI_.get(); }
  CDW_KoltEngraveUI* GetEngraveUI() { return engraveUI_.get(); }
  // The canvas; null in the logic alone (the window has one).
  virtual CDW_KoltControlMatUI* GetCanvas() { return nullptr; }
  CDW_Clipboard& GetClipboard() { return clipboard_; }
  TDW_KoltObjectClipboard& GetObjectClipboard() { return objectClipboard_; }
  // The current cutter of the configured cutter list, or null.
  static CDW_KoltCutter* GetCurrentCutter();
  // The application-wide media importer registry: the platform's media framework first (unless the
  // preference disable_quicktime is set), then the still-image importers; nothing when it exists
  // already.
  static void RegisterMediaImporters();
  // Whether the window offers the command yet; the items of the others stay disabled.
  static bool IsCommandOffered(std::uint32_t code);

  // ---- undo entry points ----
  // A new step labelled with the text id's text on the current document's undo manager; null
  // without a document. Owned by the caller until CommitUndoAction (or deleted).
  CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) override;
  CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags) override;
  // Puts the step on the current document's history and brings the menus up to date.
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override;
  // Undo and Redo item texts ("Undo (label)", cut to whole characters within 127 bytes) and
  // enabling.
  virtual void UpdateUndoMenu();
  virtual void LoadUndoLabels();
  // "%s (%s)" of the two texts within kUndoItemTextSize bytes, never ending inside a character.
  static CDW_String FormatUndoItemText(const CDW_String& itemLabel, const CDW_String& stepLabel);
  const CDW_String& GetUndoLabel() const { return undoLabel_; }
  const CDW_String& GetRedoLabel() const { return redoLabel_; }

  // ---- edit commands ----
  virtual void Undo();
  virtual void Redo();
  virtual void CopySelection();
  virtual void CutSelection();
  virtual void Paste();
  virtual void PasteInPlace();
  virtual void SelectAll();
  virtual void DeselectAll();
  // The selection changed: the properties panel and the object, path and layer menus follow it;
  // redraw also refreshes the layers panel. (Typing into selected text comes with the text tool.)
  void SelectionChanged(TDW_ObjectSelection* selection, bool redraw) override;
  // Deletes the current page's selection in one step labelled 4010 (a page snapshot until the
  // undo items exist); 1, or 0 without a page.
  int DeleteSelection() override;
  // Character 127 (Delete) to the canvas's key handling.
  virtual void SendCanvasKey();
  // Text from the clipboard for the text being edited (typing comes later).
  virtual void PasteText(const CDW_String& text) { (void)text; }

  // ---- redrawing (the window's versions act) ----
  void RefreshCanvas(std::uint32_t flags) override { (void)flags; }
  void RefreshLayersList(bool redraw) override { (void)redraw; }
  virtual void RefreshLayersPanel(bool reset) { (void)reset; }
  virtual void RefreshPropertiesPanel() {}
  // The canvas's key-up after each command of the table, so that a tool held by a key returns.
  virtual void SendCanvasKeyUp() {}
  // Tells the canvas that the tools start over (undo and redo).
  virtual void ResetCanvasTools() {}

  // ---- image commands ----
  // 'mTbm': the trace dialog "IDD_AUTOTRACE4" (2964) over the window; false whatever it answered.
  virtual bool ShowAutotrace();
  // 'mIbw' (1), 'mIbr' (2), 'mIgr' (3), 'mIhf' (4): the image effect dialog of the kind on the
  // current page's selection; 'mIsp' (0) and other kinds do nothing.
  virtual void ShowImageFx(std::int32_t kind);
  // Runs the dialog on the window of its kind (2215) and deletes it; nothing for a null dialog.
  virtual void RunImageFxDialog(CDW_KoltImageFxDialog* dialog);
  // The older trace dialog on this window; no command shows it.
  virtual CDW_KoltAutotraceDialog* CreateAutotraceDialog();
  virtual CDW_KoltAutotraceDialog* NewAutotraceDialog() { return CreateAutotraceDialog(); }

  // ---- the raster dialogs' main window ----
  // The canvas's three overlay lists: the canvas takes the object; without a canvas (or for a
  // list it does not have) the object is deleted.
  void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) override;
  void ClearPreviewObjects(bool deleteObjects) override;
  // The canvas's list; empty without a canvas.
  const std::vector<CDW_KoltObject*>& GetPreviewObjects(int list);
  TDW_TraceParams& GetTraceParams() override { return traceParams_; }
  TDW_TraceParams& GetBackupTraceParams() override { return traceParamsBackup_; }

  // ---- menus ----
  // Binds the menu wrappers to the menu bar's menus and submenus, attaches the recent projects
  // submenu and records the item counts; false when the device menu or the cutter submenu is
  // missing.
  bool LoadMenus();
  // Removes what this edition does not offer, sets check marks from the settings, disables the
  // commands not offered yet and brings the object, path and layer menus up to date.
  virtual void ConfigureMenus();
  // 6600 + i below 6600 + the cutter item count: cutter i becomes current. True for every code of
  // the range, even when the cutter is gone; false outside it.
  bool HandleCutterCommand(std::uint32_t code);
  // 6500 + i below 6500 + the page list count: page i becomes current.
  virtual bool HandleListCommand(std::uint32_t code);
  // 6900 + i: custom mat i (the custom mat list comes later; the range is answered).
  virtual bool HandleCustomMatCommand(std::uint32_t code);
  // Always false.
  virtual bool HandleExtraCommand(std::uint32_t code);
  // One item per configured cutter after the submenu's fixed items, the current one checked.
  void RebuildCutterMenu() override;
  // Loads the current cutter's prefs, recomputes the document's cutting area from its output
  // margins and records its maker id on the document (0 without a cutter); the engrave item
  // names the cutter.
  void CurrentCutterChanged() override;
  int GetCutterItemCount() const { return cutterItemCount_; }
  void SetPageListCount(int count) { pageListCount_ = count; }
  // Number of selected objects of the current page; 0 without a document or page.
  virtual int GetSelectionCount();
  virtual void UpdateObjectMenu(bool enabled, TDW_ObjectSelection* selection);
  virtual void UpdatePathMenu(bool enabled, TDW_ObjectSelection* selection);
  virtual void UpdatePathMenuFor(CDW_Menu& menu);
  virtual void UpdateLayerMenu();
  virtual void UpdateAlignMenu();
  virtual void UpdateDistributeMenu();
  virtual void EnableUndo(bool enable);
  virtual void EnableRedo(bool enable);
  virtual void EnableCut(bool enable);
  virtual void EnableCopy(bool enable);
  virtual void EnableDelete(bool enable) { (void)enable; }
  virtual void EnablePaste(bool enable);
  virtual void EnableSelectAll(bool enable);
  CDW_Menu& FileMenu() { return fileMenu_; }
  CDW_Menu& EditMenu() { return editMenu_; }
  CDW_Menu& ObjectMenu() { return objectMenu_; }
  CDW_Menu& PathMenu() { return pathMenu_; }
  CDW_Menu& LayerMenu() { return layerMenu_; }
  CDW_Menu& ViewMenu() { return viewMenu_; }
  CDW_Menu& DeviceMenu() { return deviceMenu_; }
  CDW_Menu& CutterMenu() { return cutterMenu_; }
  CDW_Menu& EffectsMenu() { return effectsMenu_; }
  CDW_Menu& HelpMenu() { return helpMenu_; }
  CDW_Menu& LanguageMenu() { return languageMenu_; }
  TDW_RecentFileList& GetRecentList() { return recentList_; }

  // ---- command handlers of the table; the base versions of later operations do nothing ----
  virtual void CloseCommand() {}
  virtual void NewCommand() {}
  virtual void OpenCommand() {}
  virtual void Save() {}
  virtual void SaveAs() {}
  virtual void ImportFile() {}
  virtual void ImportImage() {}
  virtual void ExportFile() {}
  virtual void SendToOlderVersion() {}
  virtual void ShowStore() {}
  virtual void ShowBatchFcm() {}
  virtual void ShowScanAndCut() {}
  virtual void ShowPublishLogin() {}
  virtual void ShowMissingDesignsDialog() {}
  virtual void ShowWifiServer() {}
  virtual void ShowFontPreview() {}
  virtual void ShowGridOptions() {}
  virtual void ToggleGrid() {}
  virtual void ToggleRulers() {}
  virtual void ToggleMatCircles() {}
  virtual void ToggleOutlinesOnly() {}
  virtual void ToggleLibrary() {}
  virtual void ToggleSnapOption(std::uint32_t code) { (void)code; }
  virtual void SetUnitsCommand(std::uint32_t code) { (void)code; }
  // The document takes the zoom (or keeps its own when it refuses); the canvas zooms about the
  // document point (x, y) in inches.
  void ApplyZoom(double zoom, double x, double y);
  virtual void SetZoom(double zoom, double x, double y) { ApplyZoom(zoom, x, y); }
  virtual void ZoomActualSize();
  virtual void ZoomToFit();
  // Steps of 0.1; zooming out stops at 0.1.
  virtual void ZoomIn();
  virtual void ZoomOut();
  // The selection grown by half an inch; a selection without width or height fits the mat.
  virtual void ZoomToSelection();
  virtual void AddPage() {}
  virtual void DeletePageAsk() {}
  virtual void ShowPageProperties() {}
  virtual void ShowPreview() {}
  // Device operation 0, 1 or 2 on a worker thread.
  virtual void RunDeviceCommand(std::int32_t operation, std::int32_t argument) {
    (void)operation;
    (void)argument;
  }
  virtual void SetAllLayersVisible(std::int32_t visible) { (void)visible; }
  virtual void SetAllLayersLocked(std::int32_t locked) { (void)locked; }
  virtual void ToggleAllLayersVisible() {}
  virtual void ToggleAllLayersLocked() {}
  virtual void LayerCommandHook() {}
  virtual void ApplyLayerOperation() {}
  virtual void DuplicateLayers() {}
  virtual void DeleteLayers() {}
  virtual void NewLayer() {}
  virtual void ShowLayerProperties() {}
  virtual void RunSendToPageDialog() {}
  virtual void BringToFront() {}
  virtual void BringForward() {}
  virtual void SendBackward() {}
  virtual void SendToBack() {}
  virtual void SubtractBackFromFront() {}
  virtual void SubtractFrontFromBack() {}
  virtual void CloseSelectedPaths() {}
  virtual void ExcludeSelection() {}
  virtual void IntersectSelection() {}
  virtual void JoinPaths() {}
  virtual void ShowPathOffset() {}
  virtual void ReverseSelectedPaths() {}
  virtual void ShowSimplify() {}
  virtual void SeparatePaths() {}
  virtual void ConvertToPath() {}
  virtual void WeldSelection() {}
  virtual void ShowExtrude() {}
  // The warp effect of the command's code.
  virtual void ShowFxDialog(std::uint32_t code) { (void)code; }
  virtual void ShowStencilBridge() {}
  virtual void SelectDistributeMode(std::int32_t mode) { (void)mode; }
  virtual void DistributeBottom() {}
  virtual void DistributeHorizontalCenters() {}
  virtual void DistributeLeft() {}
  virtual void DistributeRight() {}
  virtual void DistributeTop() {}
  virtual void DistributeVerticalCenters() {}
  virtual void DistributeHorizontally() {}
  virtual void DistributeVertically() {}
  virtual void ShowKnockout() {}
  virtual void ShowLattice() {}
  virtual void ShowObjectOnPath() {}
  virtual void ShowPuzzle() {}
  virtual void TilingCommand() {}
  virtual void ShowWeed() {}
  virtual void BreakApartSelection() {}
  virtual void GroupSelection() {}
  virtual void HideSelection() {}
  virtual void UnlockAllObjects() {}
  virtual void LockSelection() {}
  virtual void ShowAllObjects() {}
  virtual void UngroupSelection() {}
  virtual void ShowRotatedDuplicate() {}
  virtual void ShowDuplicate() {}
  virtual void AlignBottom() {}
  virtual void AlignCenters() {}
  virtual void AlignHorizontalCenters() {}
  virtual void AlignLeft() {}
  virtual void AlignToPage() {}
  virtual void AlignRight() {}
  virtual void AlignToSelection() {}
  virtual void AlignTop() {}
  virtual void AlignVerticalCenters() {}
  virtual void ShowLineFill() {}
  virtual void MergeSelection() {}
  virtual void ShowPierce() {}
  virtual void ShowRhinestone() {}
  virtual void RemoveEffects() {}
  virtual void ShowShadowLayer() {}
  virtual void FitSelectionToMat() {}
  virtual void FlipSelectionHorizontal() {}
  virtual void FlipSelectionVertical() {}
  virtual void ShowMove() {}
  virtual void ShowRotate() {}
  virtual void ShowScale() {}
  // 'pref': the preferences window (the main window's).
  virtual bool ShowPreferences() { return CDW_KoltMainWindow::ShowPreferences(); }
  // A page of the document becomes current (page list commands).
  virtual void SelectPage(int index);

  // ---- device commands ----
  // 'mCtS' (0x800), 'mP2c' (1), 'mClz' (2): the cut front end with the current cutter. Answers 0
  // for 0x800, else 1 when a cutter was found; without one the cutter manager opens (0).
  virtual std::int32_t StartCutJob(std::uint32_t mode);
  // 'mCut': the engrave front end with the current cutter (mode 0); answers 1. Without a cutter
  // the cutter manager opens (0). A cutter that is no laser engraver does nothing.
  virtual std::int32_t SendToEngraver();
  // The engrave front end with the given cutter (mode 0); answers 1.
  virtual std::int32_t EngraveWithCutter(CDW_KoltCutter* cutter);
  // "IDD_ENGRAVE" (2207) over the main window; the answer goes to the engrave front end.
  bool RunEngraveDialog(CDW_Dialog* dialog) override;
  // 'mClb': calibration with the current cutter (1); without one nothing (0).
  virtual std::int32_t CalibrateCutter();
  // 'mClo': origin calibration, only for a cutter of kind 44 (1); another kind shows why (0).
  virtual std::int32_t CalibrateOrigin();
  // 'mMgC': the cutter manager over the main window; true.
  bool ShowCutterManager() override;
  virtual CDW_Dialog* NewCutterManagerDialog();
  // "IDD_CUTTER_MANAGER" (2941); the manager tells the window when the list has changed.
  virtual bool RunCutterManagerDialog(CDW_Dialog* dialog);

  // ---- dialog runners of the cut front end ----
  bool RunCutDialog(CDW_Dialog* dialog) override;
  bool RunCutterSettingsDialog(CDW_Dialog* dialog) override;
  // Only Qel cutters (kind 10) have a test cut window; for others the dialog is deleted unrun and
  // the front end gets 0.
  bool RunTestCutDialog(CDW_Dialog* dialog) override;
  bool RunPrintCutDialogSp2(CDW_Dialog* dialog) override;
  bool RunPrintCutDialogSp4(CDW_Dialog* dialog) override;
  bool RunCalibrateDialog(CDW_Dialog* dialog) override;
  bool RunCalibrateEditDialog(CDW_Dialog* dialog) override;
  bool RunCalibrateEditKnkDialog(CDW_Dialog* dialog) override;
  bool RunCalibrateAutoDialog(CDW_Dialog* dialog) override;
  bool RunSetOriginDialog(CDW_Dialog* dialog) override;
  bool RunReplaceToolDialog(CDW_Dialog* dialog) override;

  // ---- run support ----
  // The colour jobs of the document's current page with the output area of the run: its edges
  // (inches) in this order, as the cut front end takes them from the document's cutting area;
  // simplify from the preferences, images included. True.
  bool BuildColorJobs(TDW_KoltDocument* document, TDW_CutJobList& jobs, double left, double top, double right,
                      double bottom) override;
  bool FinishJob() override;
  virtual void JobStartedHook() {}
  virtual void JobFinishedHook() {}
  // The progress window of a run starts the cut front end's worker.
  bool StartProgressWork(CDW_KoltProgressDialog* dialog) override;
  void ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) override;
  // "IDD_CUTTER_NOT_FOUND" for the kind over the parent; nothing for kinds 22 and 40.
  void ShowCutterNotFound(std::int32_t cutterKind, WindowRef parent) override;
  void OnDialogClosed(std::uint32_t code) override { (void)code; }
  // The same window for kind 43.
  virtual void ShowCutterNotFoundDefault(WindowRef parent);
  // The text id ReportJobError shows for an error code: 0 for none (code 0) and for the codes
  // that show a window of their own (6, 18, 19).
  static int JobErrorTextId(std::int32_t errorCode);

 protected:
  // Which result operation of the cut front end a runner hands its code to.
  enum class CutResult {
    kCutDialog,
    kCutterSettings,
    kTestCut,
    kPrintCut,
    kCalibrate,
    kCalibrateEdit,
    kCalibrateAuto,
    kSetOrigin,
    kReplaceTool
  };
  // Runs the dialog modally from the interface file over the main window; its result code.
  virtual std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                                      WindowRef parent);
  virtual void PassCutResult(CutResult which, std::uint32_t code);
  // Has the colour-job list build its jobs from the page with the area.
  virtual bool BuildJobsFromPage(TDW_CutJobList& jobs, TDW_KoltDocument* document, TDW_KoltPage* page,
                                 const TDW_KoltOutputArea& area);
  // The code's handler of the command table; false for a code the table does not list.
  bool DispatchTableCommand(std::uint32_t code);
  // Sets a menu item's enabling, never enabling a command that is not offered yet.
  static void EnableCommand(CDW_Menu& menu, std::uint32_t code, bool enable);
  // A paste into the current page in one snapshot step; offset: the stepped paste.
  void PasteObjects(int labelId, bool withOffset);
  // After undo or redo: menus, panels and the canvas follow the document.
  void AfterHistoryChange();

 private:
  // Runs, deletes and hands the result on; false for a null dialog.
  bool RunAndPass(CDW_Dialog* dialog, const char* nibName, std::int32_t signature, CutResult which);
  void CheckCurrentCutterItem();
  void BindSubmenu(CDW_Menu& parent, int index, CDW_Menu& target);
  void DisableCommandsNotOffered();
  void PutObjectMarkerOnClipboard();
  // Deletes the page's selection in one page-snapshot step with the label; false (no step) when
  // nothing changed.
  bool DeleteSelectionInStep(TDW_KoltPage& page, int labelId);

  // Members in construction order.
  std::int32_t pendingAction_ = 0;
  CDW_FilePath pendingPath_;
  std::int32_t pendingOpenFlags_ = 0;
  std::uint32_t saveAnswer_ = 0;
  TDW_KoltWorkspace* documentEntry_ = nullptr;  // not owned; set last by the constructor
  std::unique_ptr<CDW_KoltCutUI> cutUI_;
  std::unique_ptr<CDW_KoltEngraveUI> engraveUI_;
  CDW_Clipboard clipboard_;
  TDW_KoltObjectClipboard objectClipboard_;
  int menu1004Items_ = 0;
  int pageListCount_ = 0;
  int cutterFixedItems_ = 0;
  TDW_MenuBar menuBar_;
  CDW_Menu appMenu_;
  CDW_Menu fileMenu_;
  CDW_Menu editMenu_;
  CDW_Menu objectMenu_;
  CDW_Menu objectSubmenuA_;
  CDW_Menu objectSubmenuB_;
  CDW_Menu alignMenu_;
  CDW_Menu distributeMenu_;
  CDW_Menu pathMenu_;
  CDW_Menu layerMenu_;
  CDW_Menu imageMenu_;
  CDW_Menu viewMenu_;
  CDW_Menu viewSubmenuA_;
  CDW_Menu viewSubmenuB_;
  CDW_Menu viewSubmenuC_;
  CDW_Menu deviceMenu_;
  CDW_Menu matSizeMenu_;
  CDW_Menu orientationMenu_;
  CDW_Menu materialSizeMenu_;
  CDW_Menu cutterMenu_;
  CDW_Menu deviceSubmenu_;
  CDW_Menu windowMenu_;
  CDW_Menu workspaceMenu_;
  CDW_Menu textMenu_;
  CDW_Menu textSizeMenu_;
  CDW_Menu effectsMenu_;
  CDW_Menu helpMenu_;
  CDW_Menu languageMenu_;
  CDW_Menu recentMenu_;
  TDW_RecentFileList recentList_;
  CDW_String undoLabel_;
  CDW_String redoLabel_;
  // Not saved to the preferences: both trace dialogs share them while the window lives.
  TDW_TraceParams traceParams_;
  TDW_TraceParams traceParamsBackup_;
  int cutterItemCount_ = 0;
  WindowRef windowRef_ = nullptr;
};
