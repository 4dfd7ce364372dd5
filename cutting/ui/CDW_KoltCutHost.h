// What the cut front end needs of the main window that owns it. The main window lies above this
// library, so the front end reaches it only through this interface: the current document and page,
// the dialog runners (each runs a dialog modally over the main window, deletes it and hands the
// result code to the front end's matching result operation; a null dialog runs nothing and
// answers false), building the colour jobs of a run, and the run's end and error reports.
// Main thread only.
#pragma once

#include <cstdint>

#include "devices/dialogs/CDW_KoltControllerOwner.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "windowing/CarbonTypes.h"

class CDW_Dialog;
class CDW_KoltCutter;
class TDW_CutJobList;
class TDW_KoltDocument;
class TDW_KoltPage;

// The controller dialogs (set origin, replace tool, the print-and-cut wizards) take it as their owner.
class CDW_KoltCutHost : public CDW_KoltProgressHost, public CDW_KoltControllerOwner {
 public:
  ~CDW_KoltCutHost() override = default;

  TDW_KoltDocument* GetDocument() override = 0;
  TDW_KoltPage* GetCurrentPage() override = 0;
  // The main window's window: the parent of the front end's alerts and modal windows.
  WindowRef GetMainWindowRef() override = 0;

  // Dialog runners; each takes ownership of the dialog.
  virtual bool RunCutDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunCutterSettingsDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunTestCutDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunPrintCutDialogSp2(CDW_Dialog* dialog) = 0;
  virtual bool RunPrintCutDialogSp4(CDW_Dialog* dialog) = 0;
  virtual bool RunCalibrateDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunCalibrateEditDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunCalibrateEditKnkDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunCalibrateAutoDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunSetOriginDialog(CDW_Dialog* dialog) = 0;
  virtual bool RunReplaceToolDialog(CDW_Dialog* dialog) = 0;

  // Colour jobs of the current page with the output margins (inches).
  virtual bool BuildColorJobs(TDW_KoltDocument* document, TDW_CutJobList& jobs, double left,
                              double top, double right, double bottom) = 0;
  // Called before the jobs of a run are prepared.
  virtual void PreSendHook() {}
  // A run has ended: the finished hook, then the progress object is let go.
  virtual bool FinishJob() = 0;
  // The alert for a driver error code of a run; 0 shows nothing.
  virtual void ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) = 0;
  virtual void ShowCutterNotFound(std::int32_t cutterKind, WindowRef parent) = 0;
  virtual bool ShowCutterManager() = 0;
  // The cut dialog's result asks for a refresh of the page and the properties panel.
  virtual void RequestRefresh() {}
  virtual void OnDialogClosed(std::uint32_t code) { (void)code; }
};
