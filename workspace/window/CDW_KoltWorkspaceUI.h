// The main window's logic: the window "IDD_WORKSPACE4" with its document, the device menu and the
// cutter submenu, the cut and engrave front ends it owns, and everything the cut front end asks of the main
// window (the dialog runners, the colour jobs of a run, the end of a run and its error reports).
// Quit, About and Preferences come from CDW_KoltMainWindow.
//
// The current cutter is the current cutter of the configured cutter list (list 0). Commands that
// need one open the cutter manager when there is none.
//
// Ownership: the window owns its document and both front ends for its whole life; each runner
// takes over the dialog it is given and deletes it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "engrave/ui/CDW_KoltEngraveUIHost.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/CDW_Menu.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"

class CDW_KoltAutotraceDialog;
class CDW_KoltCutUI;
class CDW_KoltImageFxDialog;
class CDW_KoltObject;
class CDW_KoltEngraveUI;
class CDW_KoltCutter;
struct TDW_KoltOutputArea;

class CDW_KoltWorkspaceUI : public CDW_KoltMainWindow,
                            public CDW_KoltEngraveUIHost,
                            public CDW_KoltCutterManagerOwner,
                            public CDW_KoltRasterUIHost {
 public:
  // Menu ids of the device menu and of its cutter submenu in the menu bar "IDR_MENU4_ENGRAVE".
  static constexpr MenuID kDeviceMenuId = 1006;
  static constexpr MenuID kCutterMenuId = 1106;
  // Command of configured cutter i: kFirstCutterCommand + i.
  static constexpr std::uint32_t kFirstCutterCommand = 6600;
  // Run modes of StartCutJob.
  static constexpr std::uint32_t kCutModePrintAndCut = 1;
  static constexpr std::uint32_t kCutModeByColor = 2;
  static constexpr std::uint32_t kCutModeSettings = 0x800;

  CDW_KoltWorkspaceUI();
  ~CDW_KoltWorkspaceUI() override;

  // The window's start-up: binds the menus, lists the configured cutters, applies the current one.
  bool OnInitDialog() override;
  // The cutter range first, then the device commands, then the base window's commands.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // ---- accessors ----
  TDW_KoltDocument* GetDocument() override;
  // Null without a document or a page.
  TDW_KoltPage* GetCurrentPage() override;
  WindowRef GetMainWindowRef() override { return GetWindow(); }
  CDW_KoltCutUI* GetCutUI() { return cutUI_.get(); }
  CDW_KoltEngraveUI* GetEngraveUI() { return engraveUI_.get(); }
  // The current cutter of the configured cutter list, or null.
  static CDW_KoltCutter* GetCurrentCutter();
  // The application-wide media importer registry: the platform's media framework first (unless the
  // preference disable_quicktime is set), then the still-image importers; nothing when it exists
  // already.
  static void RegisterMediaImporters();

  // ---- image commands ----
  // 'mTbm': the trace dialog "IDD_AUTOTRACE4" (2964) over the window; false whatever it answered.
  virtual bool ShowAutotrace();
  // 'mIbw' (1), 'mIbr' (2), 'mIgr' (3), 'mIhf' (4): the image effect dialog of the kind on the
  // current page's selection; 'mIsp' and other kinds do nothing.
  virtual void ShowImageFx(std::int32_t kind);
  // Runs the dialog on the window of its kind (2215) and deletes it; nothing for a null dialog.
  virtual void RunImageFxDialog(CDW_KoltImageFxDialog* dialog);
  // The older trace dialog on this window; no command shows it.
  virtual CDW_KoltAutotraceDialog* CreateAutotraceDialog();

  // ---- the raster dialogs' main window ----
  // The canvas's three overlay lists (the window owns what they hold until they are cleared).
  void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) override;
  void ClearPreviewObjects(bool deleteObjects) override;
  const std::vector<CDW_KoltObject*>& GetPreviewObjects(int list) const { return previewObjects_[list]; }
  TDW_TraceParams& GetTraceParams() override { return traceParams_; }
  TDW_TraceParams& GetBackupTraceParams() override { return traceParamsBackup_; }

  // ---- menus ----
  // Binds the device menu and the cutter submenu of the menu bar; false when the bar lacks them.
  bool LoadMenus();
  // 6600 + i below 6600 + the cutter item count: cutter i becomes current. True for every code of
  // the range, even when the cutter is gone; false outside it.
  bool HandleCutterCommand(std::uint32_t code);
  // One item per configured cutter after the submenu's fixed items, the current one checked.
  void RebuildCutterMenu() override;
  // Loads the current cutter's prefs, recomputes the document's cutting area from its output
  // margins and records its maker id on the document (0 without a cutter).
  void CurrentCutterChanged() override;
  int GetCutterItemCount() const { return cutterItemCount_; }
  CDW_Menu& DeviceMenu() { return deviceMenu_; }
  CDW_Menu& CutterMenu() { return cutterMenu_; }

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

 private:
  // Runs, deletes and hands the result on; false for a null dialog.
  bool RunAndPass(CDW_Dialog* dialog, const char* nibName, std::int32_t signature, CutResult which);
  void CheckCurrentCutterItem();

  std::unique_ptr<TDW_KoltDocument> document_;
  std::unique_ptr<CDW_KoltCutUI> cutUI_;
  std::unique_ptr<CDW_KoltEngraveUI> engraveUI_;
  CDW_Menu deviceMenu_;
  CDW_Menu cutterMenu_;
  // Not saved to the preferences: both trace dialogs share them while the window lives.
  TDW_TraceParams traceParams_;
  TDW_TraceParams traceParamsBackup_;
  std::array<std::vector<CDW_KoltObject*>, 3> previewObjects_;
  int cutterFixedItems_ = 0;
  int cutterItemCount_ = 0;
};
