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
// 6500 + i, custom mats 6900 + i) first, then calls one handler per four-character code. The items
// follow the edition's removals and the selection, the history and the page; the commands whose
// window this edition does not have keep their items disabled (IsAbsentCommand).
//
// Every edit made here is one page snapshot step on the current document's undo manager.
//
// Ownership: the window owns the front ends, the menus' wrappers, the clipboards and the trace
// settings; the registry entry and its documents belong to the registry (the window closes the
// entry's documents when it goes). Each runner takes over the dialog it is given and deletes it.
// Main thread only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_Clipboard.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/footer/CDW_KoltFooterHost.h"
#include "canvas/tools/CDW_KoltTextToolHost.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "engrave/ui/CDW_KoltEngraveUIHost.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_RecentFileList.h"
#include "library/managers/TDW_KoltLibraryManagerSet.h"
#include "printcut/ui/CDW_KoltPreviewOptionsDialog4.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"
#include "workspace/commands/TDW_DeviceOperationRecord.h"
#include "document/TDW_ObjectClipboard.h"

class CDW_KoltAutotraceDialog;
class CDW_KoltControlMatUI;
class CDW_KoltCutUI;
class CDW_KoltImageFxDialog;
class CDW_KoltObject;
class CDW_KoltEngraveUI;
class CDW_KoltCutter;
class CDW_UndoManager_Kolt;
class TDW_KoltWorkspace;
class TDW_LogFile;
struct TDW_AppData;
class TDW_ObjectSelection;
struct TDW_KoltOutputArea;
struct TDW_ExportOptions;

class CDW_KoltWorkspaceUI : public CDW_KoltMainWindow,
                            public CDW_KoltEngraveUIHost,
                            public CDW_KoltCutterManagerOwner,
                            public CDW_KoltRasterUIHost,
                            public CDW_KoltMatOwner,
                            public CDW_KoltFooterHost,
                            public CDW_KoltToolHost,
                            public CDW_KoltTextToolHost,
                            public CDW_KoltPreviewOptionsOwner,
                            public CDW_KoltPropertiesOwner {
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
  static constexpr std::uint32_t kCutModeCut = 4;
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

  // The start steps that need no canvas or panel: folders, markers, importers, pens, presets, the
  // Undo labels, the menus with the cutter submenu and the current cutter, the object flavour.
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
  CDW_KoltControlMatUI* GetCanvas() override { return nullptr; }
  CDW_Clipboard& GetClipboard() { return clipboard_; }
  TDW_ObjectClipboard& GetObjectClipboard() { return objectClipboard_; }
  // The current cutter of the configured cutter list, or null.
  static CDW_KoltCutter* GetCurrentCutter();
  // The application-wide media importer registry: the platform's media framework first (unless the
  // preference disable_quicktime is set), then the still-image importers; nothing when it exists
  // already.
  static void RegisterMediaImporters();
  // Whether the command only answers in this edition (no window, no operation); its items and
  // buttons stay disabled.
  static bool IsAbsentCommand(std::uint32_t code);

  // ---- undo entry points ----
  // A new step labelled with the text id's text on the current document's undo manager; null
  // without a document. Owned by the caller until CommitUndoAction (or deleted).
  CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) override;
  CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags) override;
  // Puts the step on the current document's history and brings the menus up to date.
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override;
  // Ends a page snapshot step and commits it when changed, else deletes it; answers whether it was
  // committed. Takes the step (null is fine).
  bool CommitUndoActionIfChanged(CDW_UndoAction_Kolt* step, bool changed);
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
  void SendCanvasKey() override;
  // Clipboard text (line breaks of any system become line breaks of the text): the single selected
  // text comes to read exactly that text as one step labelled kPasteStepText, keeping the glyphs
  // that already match; without a selected text the characters are typed as a new text. The caret
  // ends after the last character. 1, or 0 without a page.
  virtual int PasteText(const CDW_String& text);
  // Paste is offered while the system clipboard holds copied objects or text.
  void UpdatePasteFromClipboard();
  // 'mPsf': a folder "<Fill>" of copies of the copied objects laid over the cutting area, one step
  // labelled kPasteSpecialStepText; nothing without a page.
  virtual void PasteSpecial();
  static constexpr int kPasteSpecialStepText = 4037;

  // ---- redrawing (the window's versions act) ----
  void RefreshCanvas(std::uint32_t flags) override { (void)flags; }
  // The Layers section's list follows the document (rows rebuilt, redrawn).
  void RefreshLayersList(bool redraw) override;
  void RefreshLayersPanel(bool reset) override;
  virtual void RefreshPropertiesPanel();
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
  void UpdatePathMenuFor(CDW_Menu& menu) override;
  virtual void UpdateLayerMenu();
  // The object, path, layer and image menus from the current page's selection.
  void UpdateSelectionMenus();
  // Trace and the image effects: enabled while the selection holds an image.
  void UpdateImageMenu();
  void UpdateAlignMenu() override;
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
  CDW_Menu& TextMenu() { return textMenu_; }
  CDW_Menu& ImageMenu() { return imageMenu_; }
  CDW_Menu& WindowMenu() { return windowMenu_; }
  CDW_Menu& LanguageMenu() { return languageMenu_; }
  TDW_RecentFileList& GetRecentList() { return recentList_; }

  // ---- command handlers of the table; the base versions of later operations do nothing ----
  virtual void CloseCommand() {}
  virtual void NewCommand();
  virtual void OpenCommand();
  virtual bool Save();
  virtual bool SaveAs();
  virtual bool ImportFile(CDW_FilePath* path = nullptr);
  virtual bool ImportImage();
  virtual bool ExportFile();
  // 'm2s2': hands the current page over to a running version 2 (SendPageToVersion2); what went
  // wrong is shown in an alert.
  virtual void SendToVersion2();
  virtual void ShowStore() {}
  // Runs the batch FCM converter "IDD_BATCH_FCM" modally.
  virtual void ShowBatchFcm();
  // The PLT export: an options record (resolution from svg_dpi), the window
  // "IDD_EXPORT_PLT_OPTIONS" on it (true for OK), and the current page written as a PLT file.
  virtual bool RunPltExportOptions(TDW_ExportOptions& options);
  static void InitPltExportOptions(TDW_ExportOptions& options);
  bool WritePltExport(const CDW_FilePath& path, TDW_ExportOptions& options);
  // 'mS2C': the scan-and-cut dialog "IDD_SCANCUT" on the current page; nothing without one.
  virtual void ShowScanAndCut();
  virtual void ShowPublishLogin() {}
  virtual void ShowMissingDesignsDialog() {}
  // 'mWif': the Wi-Fi server window "IDD_WIFI_SERVER" (2955) over the window.
  virtual void ShowWifiServer();
  // The current page written as an image or SVG file by the path's extension (case ignored):
  // "svg", "svgz", "jpg", "png", "bmp", "tiff"; options as the export dialog left them. A write
  // that fails, or an unknown extension, shows text 10508 under title 10000 and answers false.
  // With flags 0x40, a written file is announced through FileSaved(path, 1).
  virtual bool ExportImageFile(const CDW_FilePath& path, const struct TDW_ExportImageOptions& options,
                               std::uint32_t flags);
  // The current page as an SVG file at the "svg_dpi" resolution (0: 72, 1: 90, else 72); false
  // without a page or when it was not written.
  virtual bool ExportSvgFile(const CDW_FilePath& path);
  // The information alert (title 11067, text 11068) over the window.
  virtual void ShowInfoAlert();
  // 'mFPv': the font preview dialog on the current page's selection, through RunFontPreviewDialog;
  // nothing without a page. Its apply button gives the font to the selected text as one step.
  virtual void ShowFontPreview();
  virtual void RunFontPreviewDialog(class CDW_KoltFontPreviewDialog* dialog);
  virtual void ShowGridOptions();
  void ToggleGrid() override;
  virtual void ToggleRulers();
  virtual void ToggleMatCircles();
  virtual void ToggleOutlinesOnly();
  virtual void ToggleLibrary();
  virtual void ToggleSnapOption(std::uint32_t code);
  virtual void SetUnitsCommand(std::uint32_t code);
  // The document takes the zoom (or keeps its own when it refuses); the canvas zooms about the
  // document point (x, y) in inches.
  void ApplyZoom(double zoom, double x, double y);
  void SetZoom(double zoom, double x, double y) override { ApplyZoom(zoom, x, y); }
  virtual void ZoomActualSize();
  virtual void ZoomToFit();
  // Steps of 0.1; zooming out stops at 0.1.
  void ZoomIn() override;
  void ZoomOut() override;
  // The selection grown by half an inch; a selection without width or height fits the mat.
  virtual void ZoomToSelection();
  void AddPage() override;
  void DeletePageAsk() override;
  void ShowPageProperties() override;
  // 'mPrv': the output preview, with nodes as the preference "show_preview_nodes" says.
  virtual void ShowPreview();
  // Device operation 0, 1 or 2 on a worker thread ('mMTl', 'mMTu', 'mMTt'; the flag argument
  // repeats what the operation says).
  virtual void RunDeviceCommand(std::int32_t operation, std::int32_t argument);
  // The layers menu's commands, carried out by the Layers section on the current page.
  virtual void SetAllLayersVisible(std::int32_t visible);
  virtual void SetAllLayersLocked(std::int32_t locked);
  virtual void ToggleAllLayersVisible();
  virtual void ToggleAllLayersLocked();
  virtual void LayerCommandHook() {}
  // 'mLxE': the empty folders of the page go.
  virtual void ApplyLayerOperation();
  virtual void DuplicateLayers();
  virtual void DeleteLayers();
  // 'mLyf': a new folder.
  virtual void NewLayer();
  // A layers menu command chosen on the Layers section's menu button: the window's own command.
  void RunLayersMenuCommand(std::uint32_t code) override;
  // 'mLyp': RunLayerPropertiesDialog for the selection.
  virtual void ShowLayerProperties();
  // The layer properties dialog for the object (null: the selected objects); only with an object
  // or a selection. OK refreshes the canvas and the layers panel.
  void RunLayerPropertiesDialog(CDW_KoltObject* object = nullptr) override;
  // 'mLyv': the send-to-page dialog, only for a document of two pages or more.
  virtual void RunSendToPageDialog();
  // The layer properties dialog for the object (null: the selection) and the send-to-page dialog.
  virtual CDW_Dialog* NewLayerPropertiesDialog(CDW_KoltObject* object);
  virtual CDW_Dialog* NewSendLayerDialog();
  virtual void BringToFront();
  virtual void BringForward();
  virtual void SendBackward();
  virtual void SendToBack();
  virtual void SubtractBackFromFront();
  virtual void SubtractFrontFromBack();
  virtual void CloseSelectedPaths();
  virtual void ExcludeSelection();
  virtual void IntersectSelection();
  // 'mNjn': joins the selected open strokes whose ends meet, one undo step (kJoinStepText) when
  // something was joined. 'mNst': each selected shape's stroke becomes a filled outline beside it
  // in a folder, one undo step (kStrokeStepText) when something changed. Nothing without a page.
  virtual void JoinPaths();
  virtual void StrokePaths();
  static constexpr int kJoinStepText = 4131;
  static constexpr int kStrokeStepText = 4132;
  // 'mNof': the path offset dialog on the current page; nothing without one.
  virtual void ShowPathOffset();
  virtual void RunPathOffsetDialog(class CDW_KoltPathOffsetDialog* dialog);
  virtual void ReverseSelectedPaths();
  // 'mNsm': the simplify dialog on the current page's selected objects; nothing without a page.
  virtual void ShowSimplify();
  virtual void RunSimplifyDialog(class CDW_KoltSimplifyDialog* dialog);
  virtual void SeparatePaths();
  virtual void ConvertToPath();
  virtual void WeldSelection();
  // 'mO3d': the extrude dialog "IDD_FX_EXTRUDE" on the current page; nothing without one.
  virtual void ShowExtrude();
  // The warp effects ('mO3r', 'mOAr', 'mOBr', 'mOBl', 'mOPr', 'mOWv', 'mORe', 'mOWr', 'mOSm', 'mOTc',
  // 'mOTu'): each makes its dialog on the current page's selection and runs it through RunFxDialog;
  // nothing without a current page.
  virtual void OpenFx3dRotate();
  virtual void OpenFxArch();
  virtual void OpenFxBarrelDistortion();
  virtual void OpenFxBulge();
  virtual void OpenFxPerspective();
  virtual void OpenFxWave();
  virtual void OpenFxRandomEdge();
  virtual void OpenFxWrapper();
  virtual void OpenFxSphericalMap();
  virtual void OpenFxTitleCrawl();
  virtual void OpenFxTunaCan();
  // Makes a warp dialog with the maker on the current page's selection (host and selection live
  // until the dialog is deleted) and runs it; nothing without a current page.
  using FxDialogMaker = class CDW_KoltFxDialog* (*)(class CDW_KoltDesignToolsUIHost* host,
                                                     TDW_ObjectSelection* selection);
  void OpenFxDialog(FxDialogMaker make);
  // Runs the warp effect dialog on the window of its kind (2982) over the main window and deletes
  // it; nothing for a null dialog.
  virtual void RunFxDialog(class CDW_KoltFxDialog* dialog);
  // 'mOBg': the stencil bridge dialog on the current page's selected objects, through
  // RunBridgeDialog; nothing without a current page.
  virtual void ShowStencilBridge();
  // Runs the stencil bridge dialog modally over the window and deletes it; nothing for null.
  virtual void RunBridgeDialog(class CDW_KoltStencilBridgeDialog* dialog);
  // 'mODp' (0, the mat), 'mODs' (1, the selection's bounds), 'mODB' (2, the backmost object).
  virtual void SelectDistributeMode(std::int32_t mode);
  // The align commands' reference (read by the position section) and the distribute reference;
  // process-wide, selection and mat when the program starts.
  enum : std::int32_t { kAlignToPage = 0, kAlignToSelection = 1 };
  static std::int32_t GetAlignReference();
  bool IsAlignToPage() override { return GetAlignReference() == kAlignToPage; }
  static std::int32_t GetDistributeReference();
  // The transform dialogs of 'mOtm', 'mOts' and 'mOtr': run over the window and deleted; nothing
  // for null.
  virtual void RunMoveDialog(CDW_Dialog* dialog);
  virtual void RunScaleDialog(CDW_Dialog* dialog);
  virtual void RunRotateDialog(CDW_Dialog* dialog);
  // 'mSz5': the custom mat size window over the main window.
  virtual void ShowCustomMatSize();
  virtual void DistributeBottom();
  virtual void DistributeHorizontalCenters();
  virtual void DistributeLeft();
  virtual void DistributeRight();
  virtual void DistributeTop();
  virtual void DistributeVerticalCenters();
  virtual void DistributeHorizontally();
  virtual void DistributeVertically();
  // 'mOKn': renumbers the page, then the knockout dialog on its selection; nothing without a page.
  virtual void ShowKnockout();
  // 'mOLt': the lattice dialog on the current page's selection, through RunLatticeDialog.
  virtual void ShowLattice();
  // Run the dialog modally over the window and delete it; nothing for null.
  virtual void RunLatticeDialog(class CDW_KoltLatticeDialog* dialog);
  virtual void RunShadowLayerDialog(class CDW_KoltShadowLayerDialog* dialog);
  // 'mOOp': numbers the page and runs the object on path dialog on its selection; nothing without
  // a current page.
  virtual void ShowObjectOnPath();
  virtual void RunObjectOnPathDialog(class CDW_KoltObjectOnPathDialog* dialog);
  // 'mOPz': the puzzle dialog "IDD_PUZZLE" (2983) over the window.
  virtual void ShowPuzzle() { OpenPuzzleGenerator(); }
  virtual void OpenPuzzleGenerator();
  virtual void TilingCommand() {}
  // No tiling dialog exists yet: a dialog handed over is deleted unrun.
  virtual void RunTilingDialog(CDW_Dialog* dialog);
  // 'mOWd': the weeding dialog on the current page's selection; its shape is placed as one undo
  // step labelled kWeedStepText. Cancelled, or nothing to place: no step.
  virtual void ShowWeed();
  static constexpr int kWeedStepText = 4052;
  virtual void BreakApartSelection();
  virtual void GroupSelection();
  virtual void HideSelection();
  virtual void UnlockAllObjects();
  virtual void LockSelection();
  virtual void ShowAllObjects();
  virtual void UngroupSelection();
  // 'mOdr': ends any tool action, then the rotated duplicate dialog on the current page through
  // RunRotatedDuplicateDialog; nothing without a page.
  virtual void ShowRotatedDuplicate() { OpenRotatedDuplicate(); }
  virtual void OpenRotatedDuplicate();
  virtual void RunRotatedDuplicateDialog(class CDW_KoltRotatedDuplicateDialog* dialog);
  // 'mOdu': ends any tool action, then the duplicate dialog on the current page; nothing without one.
  virtual void ShowDuplicate();
  virtual void RunDuplicateDialog(class CDW_KoltDuplicateDialog* dialog);
  virtual void AlignBottom();
  virtual void AlignCenters();
  virtual void AlignHorizontalCenters();
  virtual void AlignLeft();
  void AlignToPage() override;
  virtual void AlignRight();
  void AlignToSelection() override;
  virtual void AlignTop();
  virtual void AlignVerticalCenters();
  // 'mOlf' and 'mOpc': the line fill and pierce dialogs on the current page's selection.
  virtual void ShowLineFill();
  // Run the dialog modally over the window and delete it; nothing for null.
  virtual void RunLineFillDialog(class CDW_KoltLineFillDialog* dialog);
  virtual void RunPierceDialog(class CDW_KoltPierceDialog* dialog);
  virtual void RunKnockoutDialog(class CDW_KoltKnockoutDialog* dialog);
  virtual void MergeSelection();
  virtual void ShowPierce();
  // 'mOrh': the rhinestone dialog on the current page's selection, through RunRhinestoneDialog.
  virtual void ShowRhinestone();
  virtual void RunRhinestoneDialog(class CDW_KoltRhinestoneDialog* dialog);
  virtual void RemoveEffects();
  // The node kind (CDW_KoltPathNode::kCusp .. kSymmetric) for the selected nodes as one step
  // labelled by the kind; no step when no node changed.
  virtual void SetSelectedNodeKind(std::int32_t kind);
  static constexpr int kCornerNodesStepText = 4038;
  static constexpr int kCuspNodesStepText = 4039;
  static constexpr int kSmoothNodesStepText = 4040;
  static constexpr int kSymmetricNodesStepText = 4041;
  // The style section's clip groups: the selected objects become one clip path or mask group,
  // selected, as one step (kClipGroupStepText); release marks the selected clip groups plain again.
  virtual void MakeClipPath();
  virtual void MakeClipMask();
  virtual void ReleaseClipping();
  static constexpr int kClipGroupStepText = 4002;
  // Clears the selection inside a step labelled kDeselectStepText (kept only when the page changed).
  virtual void DeselectAllWithUndo();
  static constexpr int kDeselectStepText = 4042;
  // The layers panel's delete: DeleteSelection, then the selection report and the refreshes.
  void DeleteSelectedLayers() override;
  // 'mOsh': the shadow layer dialog on the current page, through RunShadowLayerDialog.
  virtual void ShowShadowLayer();
  virtual void FitSelectionToMat();
  void FlipSelectionHorizontal() override;
  void FlipSelectionVertical() override;
  virtual void ShowMove();
  virtual void ShowRotate();
  virtual void ShowScale();
  // 'pref': the preferences window (the main window's).
  virtual bool ShowPreferences() { return ShowPreferences(0); }
  // The preferences window "IDD_PREFS4" (2109) opening on the pane, with the document's unit; OK
  // applies the settings to the window and redraws the canvas. True.
  virtual bool ShowPreferences(int page);
  // A page of the document becomes current (page list commands).
  void SelectPage(int index) override;

  // ---- device commands ----
  // 'mCtS' (0x800), 'mP2c' (1), 'mClz' (2, outer contours only), 'mCtP' (4, every contour): the cut
  // front end with the current cutter. Answers 0 for 0x800, else 1 when a cutter was found; without
  // one the cutter manager opens (0).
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

  // ---- documents: actions, the save-changes question, the recent list, file dialogs ----
  // Pending actions of RequestDocumentAction.
  enum : std::int32_t {
    kActionNone = 0,
    kActionOpenDialog = 1,
    kActionOpenPath = 2,
    kActionQuit = 3,
    kActionNewDocument = 4,
    kActionCloseDocument = 6
  };
  // Open flags of OpenFile and LoadProject.
  enum : std::int32_t {
    kOpenKeepHistory = 0x1,  // no recent entry, no history reset, the document stays "Untitled"
    kOpenMerge = 0x2,        // into the current document, as one undo step
    kOpenAsk = 0x4,          // through the save-changes question
    kOpenReplaceEmpty = 0x8  // with kOpenMerge: a single empty page may be replaced
  };
  // Write flags of WriteProject.
  enum : std::int32_t {
    kWriteCopy = 0x1,        // write only: path, saved mark, recent list and title stay
    kWriteSavedFlag = 0x2,   // passed on to FileSaved
    kWriteStateCopy = 0x4,   // the state form; write only
    kWriteNoPreview = 0x20,  // write only
    kWriteAnnounce = 0x40    // FileSaved for a path of kind 1 or 2
  };
  // Answers of the save-changes question.
  static constexpr std::uint32_t kAnswerGoOn = FourCC("ok  ");
  static constexpr std::uint32_t kAnswerNotYet = FourCC("No!!");
  static constexpr std::uint32_t kAnswerCancelled = FourCC("not!");
  // Texts of the documents' alerts and of the window title.
  static constexpr int kErrorTitleText = 10000;
  static constexpr int kSaveChangesTitleText = 10500;
  static constexpr int kSaveChangesText = 10501;
  static constexpr int kOpenMissingText = 10503;
  static constexpr int kOpenFailedText = 10505;
  static constexpr int kSaveFailedText = 10507;
  static constexpr int kExportFailedText = 10508;
  static constexpr int kWindowTitleText = 1317;
  static constexpr int kImportTitleText = 1013;
  static constexpr int kImageImportTitleText = 2172;
  static constexpr int kMergeStepText = 4100;
  static constexpr int kTraceFailedText = 3096;
  // "The picture is larger than the program takes...", for a picture beyond the image limits.
  static constexpr int kPictureTooLargeText = 5120;
  // The alert of the save-changes question: a sheet with a caution icon and three buttons.
  static constexpr std::uint32_t kSaveChangesAlertFlags = 0x10210;
  // Remembers the action and asks on a sheet when the document is modified (true); otherwise the
  // action runs at once (false). path may be null.
  bool RequestDocumentAction(std::int32_t action, const CDW_FilePath* path, std::int32_t flags);
  // The sheet's answer: 'not!' runs nothing, 'ok  ' saves first, any other answer goes on.
  void AnswerSaveChanges(std::uint32_t answer);
  // Runs the pending action once and forgets it.
  void PerformPendingAction();
  // Something to undo that was not saved.
  bool IsDocumentModified();
  std::int32_t GetPendingAction() const { return pendingAction_; }
  std::int32_t GetPendingOpenFlags() const { return pendingOpenFlags_; }
  const CDW_FilePath& GetPendingPath() const { return pendingPath_; }
  std::uint32_t GetSaveAnswer() const { return saveAnswer_; }
  void SetSaveAnswer(std::uint32_t answer) { saveAnswer_ = answer; }
  // With kOpenAsk through the question (true); otherwise LoadProject's answer.
  virtual bool OpenFile(const CDW_FilePath& path, std::int32_t flags);
  // Reads the project into the current document (or merges it); false, with an alert and the
  // document as it was, when the file is missing or cannot be read.
  virtual bool LoadProject(const CDW_FilePath& path, std::int32_t flags);
  // Starts the read LoadProject(path, 0) makes on a worker thread, where the path names a project
  // that LoadProject can read; the next LoadProject takes it up. Only for the time the open
  // dialog is taken down: nothing else may touch the document before LoadProject.
  void StartEarlyProjectRead(const CDW_FilePath& path);
  // Writes the current document; a failed write keeps the previous file and shows text 10507.
  virtual bool WriteProject(const CDW_FilePath& path, std::int32_t flags);
  // Whether the document may be saved (always, in this edition).
  virtual bool CanSaveDocument() { return true; }
  // A saved file of kind 1 or 2 is announced here; the base does nothing.
  virtual void FileSaved(const CDW_FilePath& path, bool flag) {
    (void)path;
    (void)flag;
  }
  // The 'new ' action: the current document emptied to one page, "Untitled", no history.
  virtual void ResetDocument();
  // The current document leaves the registry entry; a new one takes its place.
  virtual void CloseDocument();
  // 'ok  ' reloads the document's file; any other answer starts a new document.
  virtual void RevertAnswer(std::uint32_t answer);
  // Stores what the next start takes over, writes the settings and, with endLoop, ends the
  // event loop. Each call stores again.
  virtual bool Quit(bool endLoop);
  using CDW_KoltMainWindow::Quit;
  // Closing the main window is the quit command.
  bool OnClose() override;
  // The path goes to the front of the recent projects and the submenu is rebuilt.
  bool AddRecentProject(const CDW_FilePath& path);
  // The list from the settings record, and its submenu.
  void ReloadRecentMenu();
  void RebuildRecentMenu();
  // Text 1317 followed by the document's name.
  void SetTitle();
  using CDW_Dialog::SetTitle;
  // The recent list into the settings record (not yet written).
  void StoreRecentProjects();
  // The project open dialog; whether a project was opened.
  virtual bool ShowOpenDialog();
  // The project save dialog with the prepared name; whether the project was written. A cancelled
  // dialog sets the answer to 'not!', so a waiting close or quit does not go on.
  virtual bool RunSaveDialog(class CDW_KoltSaveFileUI& prepared);
  // The export dialog (kind 0 SVG, 1 BMP, 2 JPEG, 3 PNG, 4 TIFF, 5 FCM, 6 PLT by its format pop-up):
  // answers the chosen format (-1 for none) and path; false when cancelled.
  virtual bool RunExportFileDialog(std::int32_t& format, CDW_FilePath& path);
  // Writes the current page in the format; false when it could not be written.
  virtual bool WriteExport(std::int32_t format, const CDW_FilePath& path);
  // ---- opening files by extension, previews and importers, drops ----
  // A preview of the file fitted into the context's rectangle: an SVG drawing, the picture a
  // project (.vrun2 to .vrun4) stores, else the first image a media importer reads. True when
  // drawn; the context is left untouched otherwise.
  virtual bool DrawFilePreview(const CDW_FilePath& path, class CDW_DrawContext& context);
  // Projects open and drawings are placed by the file's extension (case ignored); the answer of
  // the route taken, false when none applies.
  virtual bool OpenFileByExtension(const CDW_FilePath& path);
  // The importers: each places what it read on the current page with AddObject (one selected undo
  // step); false when nothing was placed (no page, unreadable file, no importer for the format).
  virtual bool ImportPdfFirstPage(const CDW_FilePath& path);
  // Also sets the page's frame from a page rectangle the file gives (cleared without one).
  virtual bool ImportSvgFile(const CDW_FilePath& path);
  // GSD and FCM files: no reader of these formats is in the program yet, so they place nothing
  // (false).
  virtual bool ImportGsdFile(const CDW_FilePath& path);
  virtual bool ImportFcmFile(const CDW_FilePath& path);
  // An unreadable image shows text 3096 under title 10000, one larger than the program takes
  // text 5120.
  virtual bool ImportImageFiles(const CDW_FilePath& path);
  // After a drawing's import (notices: the bits its importers gave): when nothing was placed and
  // the user did not stop the reading, the alert that says why (text 5122 for a file larger than
  // the program takes, else 5121); when something was placed, one alert for each kind of content
  // left out (texts 3100 and 5123).
  void TellImportOutcome(bool placed, std::uint32_t notices);
  // One page is placed at once; more open the page chooser (true).
  virtual bool ImportPdfFile(const CDW_FilePath& path);
  // The page chooser "IDD_IMPORT_PDF" of a file with several pages, which imports the pages chosen.
  // The base has no chooser window: it places the first page, as for a file of one page.
  virtual bool ChoosePdfPages(const CDW_FilePath& path, int pageCount);
  virtual bool ImportPostScriptFile(const CDW_FilePath& path);
  // A digital design file read as the library reads it; its design (when it has one) goes to the
  // placement point as one step. True once the file was read, placed or not; false, with the
  // reader's error code kept (GetDigitalImportError), when it cannot be read.
  virtual bool ImportDigitalDesign(const CDW_FilePath& path);
  std::int32_t GetDigitalImportError() const { return digitalImportError_; }
  // Base versions of the operations the main window replaces: nothing, false.
  virtual bool IsWorkspaceWindow() { return false; }
  virtual bool OpenLibraryProject(const CDW_FilePath& path, bool asProject) {
    (void)path;
    (void)asProject;
    return false;
  }
  virtual bool TraceImageForPrintAndCut(const CDW_FilePath& path, std::int32_t flag) {
    (void)path;
    (void)flag;
    return false;
  }
  virtual bool ImportMdsFile(const CDW_FilePath& path) {
    (void)path;
    return false;
  }
  virtual bool ChooseImportFiles(FilePathList& list, std::uint32_t flags) {
    (void)list;
    (void)flags;
    return false;
  }
  virtual bool ImportZipFile(const CDW_FilePath& path) {
    (void)path;
    return false;
  }
  virtual bool ImportWpcFile(const CDW_FilePath& path);
  virtual bool ImportAiFile(const CDW_FilePath& path) {
    (void)path;
    return false;
  }
  // A library drag record (kind 1) hands its entries to DropLibraryEntries; false for other kinds
  // and for a record whose list is not a live drag of this process.
  bool DropLibraryData(const struct TDW_KoltDragRecord& record, int x, int y);
  // Places or merges dropped library entries at the pointer: false without a list, true with an
  // empty one. The base places nothing (the library's entries come with the library window).
  virtual bool DropLibraryEntries(class TDW_KoltDragList* list, int x, int y);
  // AddObject for an importer's result; the object is deleted when nothing took it.
  bool PlaceImportedObject(class CDW_KoltObject* object, std::uint32_t flags);
  // Runs a reader of an outside file off the interface thread (CDW_KoltImportRun) and answers
  // what it read; records whether the user cancelled it (WasReadCancelled), so that a road that
  // reports an unreadable file says nothing of a cancelled one.
  class CDW_KoltObject* ReadOffInterfaceThread(const std::function<class CDW_KoltObject*(const std::atomic<bool>&)>& reader);
  bool WasReadCancelled() const { return readCancelled_; }
  // ---- start-up ----
  // The kinds of command the local-network receiver hands over.
  static constexpr std::int32_t kLocalCommandCutJob = 1;
  static constexpr std::int32_t kLocalCommandPairing = 2;
  // The cut front end's run flag of a job received over the local network.
  static constexpr std::uint32_t kLocalCutJobFlags = 4096;
  // Splash texts of the window's own start steps.
  static constexpr int kSplashControlsText = 1072;
  static constexpr int kSplashToolsText = 1073;
  static constexpr int kSplashWorkspaceText = 1074;
  // A start step's text on the log, nothing without one; timed first writes the seconds since the
  // previous mark.
  static void WriteStartupStep(TDW_LogFile* log, const char* text, bool timed = false);
  // The Desktop markers and the keys held at launch (StartupLog.h); the base answers true.
  virtual bool CheckStartupMarkers() { return true; }
  // The front ends' services of the window: colour jobs with their preview, machine pictures.
  virtual bool PrepareStart();
  // Each start step writes its log texts through log when it is not null.
  // The folder set filled and made, the document's undo limit, the default shadow size; true.
  virtual bool InitUserFolders(TDW_LogFile* log);
  // Importers, pens, old presets and the cutter presets; a failed load leaves its list empty.
  virtual bool InitSetupAndPresets(TDW_LogFile* log);
  virtual bool AfterSetup() { return true; }
  // The application's media importer registry (RegisterMediaImporters).
  virtual bool InitMediaImporters();
  // The menu bar's menus bound and configured, the cutter submenu, the current cutter, Undo/Redo.
  virtual bool InitMenus();
  virtual void InitFooter() {}
  // Installs OnLocalNetworkCommand as the receiver's callback. No listener is opened yet, so
  // startNow changes nothing; true.
  virtual bool StartLocalServer(bool startNow);
  // A command of the local-network receiver: pairing (kind 2) compares its data with the stored
  // link password; a cut job (kind 1) is taken only on a paired connection. False when refused.
  virtual bool OnLocalNetworkCommand(std::int32_t kind, const void* data, std::size_t size);
  // Hands a received cut job to the cut front end; false while received jobs are not read.
  virtual bool RunLocalCutJob(const void* data, std::size_t size) {
    (void)data;
    (void)size;
    return false;
  }
  bool IsLocalPeerPaired() const { return localPeerPaired_; }
  // The local-network link: the mobile-link server is made and the link's session takes its
  // events (pairing, the hold of failed peers), handing paired cut jobs to OnLocalLinkCommand;
  // with start set the server starts, but only when a link password is stored. True.
  virtual bool StartLocalNetworkServer(bool start);
  // A command the link's session handed on (the window owns it): a cut job goes to the cut front
  // end only on a paired connection.
  virtual void HandleLocalLinkCommand(class CDW_KoltLocalNetworkCommand* command);
  // The link's session and loop timer; null until StartLocalNetworkServer.
  struct TDW_LocalLinkHost* GetLocalLinkHost() const { return localLink_.get(); }
  bool IsLocalReceiverInstalled() const { return localReceiverInstalled_; }
  virtual void LoadFontMenu() {}
  // Looks for autosaves of ended runs and asks (3098, 3099) whether to recover them.
  virtual void OfferRecovery();
  // 'ok  ' loads file i into document i (appending documents as needed); every answer then
  // removes the ended runs' folders of the list, never the root nor a live run's folder. The list
  // is freed; NewDocument (2). A folder whose autosave did not come back whole stays until the
  // user has answered what AnswerKeepUnrecovered gets (3104, 3105 or 3106).
  virtual void AnswerRecoverDocuments(std::int32_t answer, FilePathList* list);
  // Removes the stale temporaries that killed saves left beside the recent projects.
  void RemoveStaleSaveTemporaries();
  // 'ok  ' removes the folders of the list (autosaves that could not be read whole); any other
  // answer keeps them for the next start. The list is freed.
  void AnswerKeepUnrecovered(std::int32_t answer, FilePathList* list);
  // The layout the settings name and, for the standard layouts, the remembered mat.
  virtual void ShowWorkspace();
  // Applies the settings' current workspace layout; true when it was a saved one.
  virtual bool ApplyCurrentWorkspaceLayout() { return false; }
  // Orientation and units of the remembered mat ("remember_last_mat_size").
  virtual void ApplyRememberedMat();
  // The start's zoom: the mat fitted to the window when it follows the window
  // ("auto_scale_mat_to_fit_window"), else the zoom it was left at ("last_mat_zoom").
  void ApplyStartZoom();
  virtual void ApplySettings(bool full);
  // A splash status text by id; the window's splash shows it.
  virtual void SetSplashStatus(int textId) { (void)textId; }
  virtual bool InitDataAndServices();
  virtual void FinishStart();
  // The default font found in the font list (its index logged) becomes the typing font.
  void StartWithDefaultFont(class TDW_LogFile* log);
  // Documents + "Tarn Welde", created when missing; true when it exists afterwards.
  static bool GetMakerDocumentsFolder(CDW_FilePath& out);
  // The application folder set (the data record of the default id), created on first use.
  static TDW_AppData* GetAppFolders();
  // The old shared "Presets" folder's XML files into the user's "Presets" folder; the old folder
  // goes only when it is empty afterwards. The number of files moved.
  static int MoveOldPresets(const CDW_FilePath& oldFolder, const CDW_FilePath& presetsFolder);
  // The window reference the front ends' alerts use.
  void KeepWindowRef() { windowRef_ = GetWindow(); }
  // ---- placing objects, deleting and typing text ----
  // Placement flags of AddObject. Only one position flag applies, tested in the order 0x20,
  // 0x40, 0x100, 0x200; with none the object keeps its position. Other bits are ignored.
  static constexpr std::uint32_t kPlaceCopy = 0x1;              // place a copy; the caller keeps the object
  static constexpr std::uint32_t kPlaceAtOrigin = 0x20;         // top-left corner to (0, 0)
  static constexpr std::uint32_t kPlaceAtPlacementPoint = 0x40;  // to the canvas's placement point
  static constexpr std::uint32_t kPlaceNoUndo = 0x80;
  static constexpr std::uint32_t kPlaceStartRow = 0x100;  // to (x, y), starting a placement row
  static constexpr std::uint32_t kPlaceNextInRow = 0x200;  // right of the row, tops on the row's
  static constexpr std::uint32_t kPlaceQuiet = 0x400;      // no canvas refresh, no selection report
  static constexpr int kAddObjectStepText = 4009;
  static constexpr int kTextEditStepText = 4032;
  // Puts the object on the current page, selected alone, in one step labelled 4009 (unless
  // kPlaceNoUndo). The page owns the object (or its copy) from then on. 0 for a null object or
  // without a page (the object stays the caller's), else 1.
  virtual int AddObject(CDW_KoltObject* object, std::uint32_t flags, double x, double y);
  // A trace dialog's result placed by the raster dialogs' placing, then reported as the new
  // selection, so the side bar and the menus follow it.
  bool AddObject(CDW_KoltObject* object, std::uint32_t flags) override;
  // The placement row: origin x, y and extent x, y in inches.
  void GetPlacementRow(double& originX, double& originY, double& extentX, double& extentY) const;
  // Deletes the glyph before the caret (backward) or after it in the selected text, one step
  // labelled 4032 when something went; 1, or 0 without a page.
  int DeleteTextAtCaret(bool backward) override;
  static constexpr int kTypingStepText = 4043;
  // A glyph of the default text font for the character, laid out as the tool id's text, at the
  // caret of the selected text or as a new text at the insert point; one step labelled 4043 when
  // something was added. 1, or 0 without a page.
  int TypeCharacter(char32_t character, int toolId) override;
  void SetDefaultTextFont(const TDW_TextFont* font) override;
  void UseTextFontAsDefault(const TDW_TextFont& font) override;
  // The first selected object's text with every character code of 32 or below or above 125 as
  // "_" (empty for an object that is no text); 1, or 0 without document, page or selection.
  virtual int GetSelectedText(CDW_String& out);
  // ---- mat, page, material, units and view operations ----
  // The current page goes when the user answers 'ok  ' (ResetTools, one step labelled 4001); the
  // step is kept only when it holds the page, so that Undo never offers a step that restores
  // nothing. Other answers change nothing.
  virtual void DeletePageAnswer(std::int32_t answer);
  // to is an insertion index; answers whether the page moved.
  bool MovePage(int from, int to) override;
  // The window's page menu: its fixed items, then one item per page (6500 + index).
  virtual void RebuildPageMenu();
  // Null in the logic alone.
  virtual CDW_Menu* GetPageMenu() { return nullptr; }
  // The page dialog ("IDD_PAGE") for the page (null: a new page); the caller owns it.
  virtual CDW_Dialog* NewPageDialog(TDW_KoltPage* page);
  // Runs the page dialog over the window and deletes it; nothing for null.
  virtual void RunPageDialog(CDW_Dialog* dialog);
  virtual void RefreshPageBar() {}
  virtual void OnPageDialogClosed() {}
  int GetPageListCount() const { return pageListCount_; }
  // The open document at index becomes current (NewDocument brings the window up to date); null
  // for an index out of range.
  virtual TDW_KoltDocument* SelectDocument(int index);
  // 0 when from equals to, else 1 (see TDW_KoltWorkspace::MoveDocument).
  virtual int MoveDocument(int from, int to);
  // Brings the window up to date with the current document (mode 2: another open document).
  virtual void NewDocument(std::int32_t mode) { (void)mode; }
  // Check marks of the snap submenu from the settings; 'mVSc' and 'mVSl' need "snap_obj".
  virtual void UpdateSnapMenu();
  // Makes the size (thousandths of an inch) the document's mat and lays the canvas out again.
  virtual void SelectCustomMat(std::int32_t width, std::int32_t height);
  // Inches, the document's mat height first. Flags bit 0 repaints the mat, bit 1 fits the zoom.
  virtual void MatSizeChanged(double first, double second, int flags);
  // Thousandths of an inch, as the document keeps them.
  virtual void MaterialSizeChanged(std::int32_t first, std::int32_t second, bool rebuild);
  void OrientationChanged(std::int32_t orientation) override;
  void UnitsChanged(std::int32_t unit) override;
  // The answer to the question whether the objects turn with the mat: 'ok  ' turns them, 'No!!'
  // only turns the mat, anything else changes nothing.
  virtual void AnswerOrientationQuestion(std::int32_t answer, std::int32_t requested);
  // The side bar's Document section shows the document's mat, units and grid again.
  virtual void RefreshDocumentSection();
  // The Position and size section shows the selection's bounds in the document's unit again (the
  // canvas's drags and the arrow keys report here).
  void RefreshPositionSection() override;
  // The window's submenus; the canvas's context menus are passed in.
  void UpdateMatSizeMenu(CDW_Menu& menu) override;
  void UpdateMaterialSizeMenu(CDW_Menu& menu) override;
  void UpdateUnitsMenu(CDW_Menu& menu) override;
  void UpdateMatSizeMenu() { UpdateMatSizeMenu(matSizeMenu_); }
  void UpdateMaterialSizeMenu() { UpdateMaterialSizeMenu(materialSizeMenu_); }
  void UpdateUnitsMenu() { UpdateUnitsMenu(viewSubmenuB_); }
  // The custom sizes at the end of the mat size submenu (6900 + index), then 'mSz5'.
  virtual void RebuildCustomMatMenu();
  int GetCustomMatItemCount() const { return customMatItemCount_; }
  // The canvas's scroll range changed: the scroll view asks again.
  virtual void UpdateScrollRange();
  // Flips a flag of the settings that is not stored and redraws the mat.
  virtual void ToggleViewFlag(bool& flag);
  virtual void RedrawMatBackground() { RefreshCanvas(1); }
  CDW_Menu& SnapMenu() { return viewSubmenuA_; }
  CDW_Menu& UnitsMenu() { return viewSubmenuB_; }
  CDW_Menu& MatSizeMenu() { return matSizeMenu_; }
  CDW_Menu& WorkspaceMenu() { return workspaceMenu_; }
  CDW_Menu& OrientationMenu() { return orientationMenu_; }
  CDW_Menu& MaterialSizeMenu() { return materialSizeMenu_; }
  // ---- preview and device operations ----
  // The output preview of the current page: the canvas shows the first preview set built on the
  // cutting area (turned with the mat), the registration marks when the current cutter has a set
  // (flag 2), nodes with the flag (1); preview mode begins.
  virtual void ShowPreview(bool showNodes);
  // Hides the visible floating windows (remembering which), disables the panels and opens a new
  // preview options window over the main window. Called again during preview mode, the windows
  // it hid stay remembered.
  virtual void EnterPreviewMode();
  // Deletes the preview options window (its window destroyed first when asked), ends the canvas
  // preview, shows again the windows preview mode hid and enables the panels.
  void LeavePreviewMode(bool destroyWindowFirst) override;
  // The canvas's preview flags from the settings; registration marks only when the current cutter
  // has a set.
  std::uint32_t GetPreviewFlags() override;
  // The canvas takes the flags and redraws.
  void ApplyPreviewFlags(std::uint32_t flags) override;
  // The preview options window while preview mode lasts, else null.
  CDW_KoltPreviewOptionsDialog4* GetPreviewOptionsDialog() { return previewOptions_.get(); }
  // Bits of the windows preview mode hid: 1 library, 2 store, 4 download manager.
  std::uint32_t GetPreviewHiddenWindows() const { return previewHiddenWindows_; }
  static constexpr std::uint32_t kPreviewHidesLibrary = 1;
  static constexpr std::uint32_t kPreviewHidesStore = 2;
  static constexpr std::uint32_t kPreviewHidesDownloads = 4;
  // The window preview mode hides for the bit, or null while it does not exist.
  virtual WindowRef GetPreviewHidableWindow(std::uint32_t bit) {
    (void)bit;
    return nullptr;
  }
  // The footer, the properties panel, the side bar, the tool palette and the quick toolbar.
  virtual void EnablePreviewPanels(bool enable) { (void)enable; }
  // The canvas's output sets of the preview (0 and 1); the window owns them, the canvas reads them.
  TDW_KoltOutputSet& GetPreviewOutputSet(int index) { return previewSets_[index == 0 ? 0 : 1]; }
  // Device operation 0, 1 or 2: the current cutter's driver opened for control and the operation
  // run on a worker behind the please-wait window. 1 once it ran; 0 without a cutter (the cutter
  // manager opens), for another number, while an operation is pending or without a driver.
  // Operation 2 is Test Connection: the model's test exchange, whose outcome a message then tells.
  virtual std::int32_t RunDeviceOperation(std::int32_t operation);
  // The message of a connection test over the main window: the machine on port answered (with its
  // reply when it gave text), did not answer, was sent the test, or was not found.
  virtual void ReportConnectionTest(std::int32_t probe, const std::string& answer, const std::string& port);
  static constexpr int kConnectionTestTitleText = 3471;
  static constexpr int kConnectionAnsweredWithText = 3472;
  static constexpr int kConnectionAnsweredText = 3473;
  static constexpr int kConnectionNoAnswerText = 3474;
  static constexpr int kConnectionNotFoundText = 3475;
  static constexpr int kConnectionSentText = 3476;
  // Whether a device operation's driver or worker is still about.
  bool IsDeviceOperationPending();
  // Asked by a progress window no engrave front end owns: keep running.
  virtual bool ProgressKeepRunning() { return true; }
  // "IDD_CALIBRATE_EDIT_MARVID" (2175); the result goes to the front end's calibrate-auto result.
  virtual bool RunCalibrateEditMarvidDialog(CDW_Dialog* dialog);

  // ---- side bar and properties ----
  // The side bar's parts; null until "Properties" made them.
  CDW_Dialog* GetPropertiesHost() override { return this; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return propSideBar_.get(); }
  // What the Document and Text sections ask of the window (WorkspaceView.cpp, WorkspaceFonts.cpp).
  void RunWindowCommand(std::uint32_t code) override { OnCommand(code, nullptr); }
  int GetCustomMatCount() override;
  bool GetCustomMat(int index, CDW_String& name, std::int32_t& unit, std::int32_t& width,
                    std::int32_t& height) override;
  class CDW_KoltFontManager* GetFontLists() override { return GetFontManager(); }
  const struct TDW_DigiKeyStore* GetFontSampleContext() override;
  class CDW_KoltPropertiesUI4* GetPropertiesUI() { return propertiesUI_.get(); }
  class CDW_KoltControlPropertiesSplitBar* GetPropertiesSplitBar() { return propSplitBar_.get(); }
  class CDW_KoltPropertiesParentView* GetPropertiesView() { return propView_.get(); }
  // "Properties": the tab strip, the sections host and the split bar, then the panel with its
  // panes on their tabs. Once; true when the panel exists.
  virtual bool CreatePropertiesPanel();
  // A new properties panel for this window (the window owns it).
  virtual CDW_KoltPropertiesUI4* MakePropertiesPanel();
  // "Prop Splitter": the host to 'vhPr', the strip to 'uPrb', the split bar to 'uPsp' with its
  // limits; a view missing from the window stays unbound. True when all three are bound.
  virtual bool BindSideBarViews();
  // The split bar's range from the strip's left edge L: max(L - 300, 50) to L - 7; the strip lays
  // its groups out again.
  void UpdatePropertiesSplitLimits();
  // The tab switch of a selection change (only while "auto_prop_tabs" is on).
  void FollowSelectionInSideBar(bool empty, bool allText);
  // The split bar moved left by delta: the window's views follow.
  void MovePropertiesBoundary(int delta) override { ResizeSideBar(delta); }
  // The sections host widens by delta (its left edge moves left); the window also narrows the
  // canvas. True.
  virtual bool ResizeSideBar(int delta);
  // The panel's panes, the strip and the host as a whole; nothing before they exist.
  void EnablePropertiesPanels(bool enable);
  // The strip's groups into and from a saved workspace layout.
  void SaveSideBarLayout(struct TDW_WorkspaceLayout* record) const;
  void RestoreSideBarLayout(const struct TDW_WorkspaceLayout* record);
  // The saved workspaces as the items 6000 + i at the top of the workspaces submenu.
  void UpdateWorkspaceMenu();
  // Deletes the parts where their classes are complete.
  struct SideBarPartDeleter {
    void operator()(CDW_KoltPropSideBarUI* part) const;
    void operator()(class CDW_KoltControlPropertiesSplitBar* part) const;
    void operator()(class CDW_KoltPropertiesParentView* part) const;
    void operator()(class CDW_KoltPropertiesUI4* part) const;
  };
  // ---- design library ----
  // The window's side of the library (its managers' owner, the library views' host).
  class LibraryHost;
  // Deletes the library members, whose classes the window's users need not see.
  struct LibraryDeleter {
    void operator()(class CDW_KoltFontManager* p) const;
    void operator()(class TDW_KoltCatalogueSet* p) const;
    void operator()(class CDW_KoltMyLibraryManager_MyLibrary* p) const;
    void operator()(class CDW_KoltMyLibraryManager_Fonts* p) const;
    void operator()(class CDW_KoltMyLibraryManager_Projects* p) const;
    void operator()(class CDW_KoltMyLibraryManager_Patterns* p) const;
    void operator()(class CDW_KoltMyLibraryManager_Canvas* p) const;
    void operator()(class CDW_KoltFileEntryFolder* p) const;
    void operator()(LibraryHost* p) const;
    void operator()(class CDW_KoltMyLibraryDialog* p) const;
    void operator()(class CDW_KoltFont* p) const;
    void operator()(class CDW_KoltPublishHelpDialog* p) const;
  };
  // The start step "Library": the five managers made, the catalogues and the managers asked to
  // open at their first use, the library root; true.
  bool InitDesignLibrary(TDW_LogFile* log);
  TDW_KoltCatalogueSet* GetCatalogueSet() const { return libraryCatalogues_.get(); }
  CDW_KoltMyLibraryManager_MyLibrary* GetDesignLibraryManager() const { return designLibrary_.get(); }
  CDW_KoltMyLibraryManager_Fonts* GetFontLibraryManager() const { return fontLibrary_.get(); }
  CDW_KoltMyLibraryManager_Projects* GetProjectLibraryManager() const { return projectLibrary_.get(); }
  CDW_KoltMyLibraryManager_Patterns* GetPatternLibraryManager() const { return patternLibrary_.get(); }
  CDW_KoltMyLibraryManager_Canvas* GetMatLibraryManager() const { return matLibrary_.get(); }
  class CDW_KoltMyLibraryManager* GetCurrentLibraryManager() const { return librarySet_.GetCurrent(); }
  CDW_KoltFileEntryFolder* GetLibraryRoot() const { return libraryRoot_.get(); }
  // What the library windows and managers are handed as the main window.
  class CDW_KoltMyLibraryHost* GetLibraryHost();
  // The library window; null in the logic.
  virtual class CDW_KoltMyLibraryUI* GetLibraryUI() { return nullptr; }
  // The library window's projects view lists its folders again (a project was saved).
  virtual void RefreshLibraryView();
  // Places a library design on the current page as one selected undo step (AddObject with the
  // host's placement flags); without 0x1 the page takes the object or it is deleted.
  virtual bool AddLibraryObject(CDW_KoltObject* object, std::uint32_t placementFlags);
  // Opens a project through the save-changes question (open flag kOpenAsk).
  virtual bool OpenProjectAskingToSave(const CDW_FilePath& path);
  // Flags of ApplyFont: 8 the all-text selection takes the font as one step labelled 4044, 2 the
  // font menu's mark, 1, 4 and 16 refresh the properties panel. The font always becomes the
  // default text font. False without a font.
  static constexpr std::uint32_t kApplyFontToSelection = 0x8;
  static constexpr std::uint32_t kApplyFontRefreshText = 0x10;
  static constexpr int kApplyFontStepText = 4044;
  bool ApplyFont(class CDW_KoltFont* font, int rowIndex, std::uint32_t flags) override;
  // A new glyph object of the glyph's character in its font, at the default text size, in a text
  // of its own placed at the canvas's placement point as one step; false without a page or an
  // outline.
  virtual bool InsertGlyph(const class CDW_KoltObjectGlyph* glyph);
  // After a read: each font the project names that the font lists do not hold is offered to the
  // missing-font dialog; a replacement chosen there goes to every glyph drawn with the missing
  // font, as one step. The entries of missing keep the fonts chosen.
  void OfferMissingFonts(std::map<std::string, class CDW_KoltFont*>& missing);
  // The font the text tools and inserted glyphs use (created on first use).
  class CDW_KoltFont* GetDefaultTextFont();
  // The program's font lists; null before "Library".
  class CDW_KoltFontManager* GetFontManager() const { return libraryFonts_.get(); }
  // Asks for font files ("*.ttf", "*.otf", "*.opf") and installs them (InstallFontFiles).
  virtual void AddFontFiles();
  // Copies each font file that reads as a font into the user's font folder (an identical copy
  // already there is kept, a different file of that name is never replaced) and adds the copies to
  // the font lists; the font view shows them. Any file that fails shows text 3028; true when all
  // were installed.
  static constexpr int kFontInstallFailedText = 3028;
  bool InstallFontFiles(const FilePathList& paths);
  // Fills the all-fonts list: the font download folder (replacing), the user's font folder, the
  // installed fonts, the shared data folder's "Fonts", the font files installed in this run, then
  // sorted without repeated names. The start-up fills it once; false without a font manager.
  bool FillFontLists();
  // The favourites named in the settings that the all-fonts list holds.
  void LoadFavoriteFonts();
  // The font lists read again; the font menu, the Text section (all fonts) and the library's font
  // view follow. True.
  virtual bool ReloadFonts();
  bool ReloadFontsCommand() { return ReloadFonts(); }
  void RescanFonts() override { ReloadFonts(); }
  // Font files installed in this run, scanned on every reload.
  bool AddUserFontFile(const CDW_FilePath& path);
  // The help page window "IDD_PUBLISH_HELP", made on first use and kept; null when it cannot be
  // made.
  virtual class CDW_KoltPublishHelpDialog* GetHelpPageWindow();
  // Loads the local page into the help page window and brings it to the front; false (nothing
  // shown) without the window or when the page is no local file.
  virtual bool ShowHelpPage(const CDW_FilePath& page);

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
  // Sets a menu item's enabling, never enabling an absent command.
  static void EnableCommand(CDW_Menu& menu, std::uint32_t code, bool enable);
  // A paste into the current page in one snapshot step; offset: the stepped paste.
  void PasteObjects(int labelId, bool withOffset);
  // After undo or redo: menus, panels and the canvas follow the document. move: the move step
  // just undone or redone, whose other side the canvas may hold a picture of.
  void AfterHistoryChange(const CDW_UndoAction_Kolt* move = nullptr);
  // Says once per document that older undo steps were dropped for a full disk.
  void TellDroppedUndoSteps();

 private:
  // Runs, deletes and hands the result on; false for a null dialog.
  bool RunAndPass(CDW_Dialog* dialog, const char* nibName, std::int32_t signature, CutResult which);
  void CheckCurrentCutterItem();
  void BindSubmenu(CDW_Menu& parent, int index, CDW_Menu& target);
  void DisableAbsentCommands();
  void PutObjectMarkerOnClipboard();
  // Deletes the page's selection in one page-snapshot step with the label; false (no step) when
  // nothing changed.
  bool DeleteSelectionInStep(TDW_KoltPage& page, int labelId);

  // Members in construction order.
  std::int32_t pendingAction_ = 0;
  CDW_FilePath pendingPath_;
  struct EarlyProjectRead;
  std::shared_ptr<EarlyProjectRead> earlyRead_;
  std::int32_t pendingOpenFlags_ = 0;
  std::uint32_t saveAnswer_ = 0;
  TDW_KoltWorkspace* documentEntry_ = nullptr;  // not owned; set last by the constructor
  std::unique_ptr<CDW_KoltCutUI> cutUI_;
  std::unique_ptr<CDW_KoltEngraveUI> engraveUI_;
  CDW_Clipboard clipboard_;
  TDW_ObjectClipboard objectClipboard_;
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
  // -- members: documents --
  // -- members: opening and drops --
  std::int32_t digitalImportError_ = 0;
  bool readCancelled_ = false;
  // -- members: start-up --
  bool localReceiverInstalled_ = false;
  bool localPeerPaired_ = false;
  // -- the local-network link (LocalLinkCommands.cpp) --
  std::unique_ptr<struct TDW_LocalLinkHost, void (*)(struct TDW_LocalLinkHost*)> localLink_{nullptr, nullptr};
  // -- members: placing --
  double placementRow_[4] = {0, 0, 0, 0};  // origin x, y, extent x, y (inches)
  // -- members: mat and view --
  int customMatItemCount_ = 0;
  // -- members: preview and devices --
  // -- members: side bar --
  // The strip comes before the panel and goes after it.
  std::unique_ptr<CDW_KoltPropSideBarUI, SideBarPartDeleter> propSideBar_;
  std::unique_ptr<CDW_KoltControlPropertiesSplitBar, SideBarPartDeleter> propSplitBar_;
  std::unique_ptr<CDW_KoltPropertiesParentView, SideBarPartDeleter> propView_;
  std::unique_ptr<CDW_KoltPropertiesUI4, SideBarPartDeleter> propertiesUI_;
  // -- members: library --
  std::unique_ptr<CDW_KoltFontManager, LibraryDeleter> libraryFonts_;
  std::unique_ptr<TDW_KoltCatalogueSet, LibraryDeleter> libraryCatalogues_;
  std::unique_ptr<LibraryHost, LibraryDeleter> libraryHost_;
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary, LibraryDeleter> designLibrary_;
  std::unique_ptr<CDW_KoltMyLibraryManager_Fonts, LibraryDeleter> fontLibrary_;
  std::unique_ptr<CDW_KoltMyLibraryManager_Projects, LibraryDeleter> projectLibrary_;
  std::unique_ptr<CDW_KoltMyLibraryManager_Patterns, LibraryDeleter> patternLibrary_;
  std::unique_ptr<CDW_KoltMyLibraryManager_Canvas, LibraryDeleter> matLibrary_;
  // The five managers above by library kind, and the current one; points at them only.
  TDW_KoltLibraryManagerSet librarySet_;
  std::unique_ptr<CDW_KoltFileEntryFolder, LibraryDeleter> libraryRoot_;
  std::unique_ptr<CDW_KoltFont, LibraryDeleter> defaultTextFont_;
  std::vector<CDW_FilePath> userFontFiles_;
  std::unique_ptr<CDW_KoltPublishHelpDialog, LibraryDeleter> helpPageWindow_;
  std::unique_ptr<CDW_KoltPreviewOptionsDialog4> previewOptions_;
  std::uint32_t previewHiddenWindows_ = 0;
  TDW_KoltOutputSet previewSets_[2];
  TDW_DeviceOperationRecord deviceOperation_;
};
