// The device commands of the main window, the runners of the cut front end's dialogs and what a
// cut run asks of the main window.
#include "cutting/ui/CDW_KoltCutUI.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "cutting/ui/CDW_KoltCutterNotFoundDialog.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Links the main window with cutUI_, the front end of a cut run. The device commands look up the
// current cutter and start the front end; in the other direction, the runners receive finished
// dialogs, choose the nib, run them modally, and send the result code back through PassCutResult,
// mostly by way of RunAndPass. The remaining methods build the cut jobs from a page, start the
// progress worker and turn job error codes into messages.
constexpr std::int32_t kCutCommandsOriginCutterKind = 44;
constexpr std::int32_t kCutCommandsQelKind = 10;
// Cutter models with this capability use the cut window with its extra pane.
constexpr std::uint32_t kCutCommandsSpDialogFlag = 0x40;

struct CutCommandsErrorText {
  std::int32_t code;
  int textId;
};

// Codes 0, 6, 18 and 19 are left out because JobErrorTextId answers them before the search. Any
// other code without a row, such as 4 or 21, gets kCutCommandsUnknownErrorText.
constexpr CutCommandsErrorText kCutCommandsErrorTexts[] = {
    {1, 3002},  {2, 3004},  {3, 3003},  {5, 3002},  {7, 3006},  {8, 3007},  {9, 3012},
    {10, 3013}, {11, 3011}, {12, 3002}, {13, 3069}, {14, 3070}, {15, 3071}, {16, 3072},
    {17, 3073}, {20, 3082}, {22, 3093}, {23, 3094}, {24, 3092}, {25, 3095}, {26, 3153}, {27, 3463},
};
constexpr int kCutCommandsUnknownErrorText = 3083;

}  // namespace

// ---- device commands ----

std::int32_t CDW_KoltWorkspaceUI::StartCutJob(std::uint32_t mode) {
  // Without a cutter the user gets the manager window, and nothing is started after it closes; the
  // command has to be given again.
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) {
    ShowCutterManager();
    return 0;
  }
  cutUI_->Start(cutter, mode);
  // The settings mode starts the front end as well but is reported as 0, so 0 does not always mean
  // that nothing ran.
  return mode == kCutModeSettings ? 0 : 1;
}

// Unlike StartCutJob, this does not open the manager when there is no current cutter; it just
// returns 0.
std::int32_t CDW_KoltWorkspaceUI::CalibrateCutter() {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) return 0;
  cutUI_->StartCalibrate(cutter);
  return 1;
}

std::int32_t CDW_KoltWorkspaceUI::CalibrateOrigin() {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) return 0;
  if (cutter->makerCode != kCutCommandsOriginCutterKind) {
    MessageBoxMain(GetWindow(), "Calibrate Origin", "%s",
                   "Origin calibration is available only for cutters that set their origin by a camera.");
    return 0;
  }
  cutUI_->StartCalibrateOrigin(cutter);
  return 1;
}

bool CDW_KoltWorkspaceUI::ShowCutterManager() {
  RunCutterManagerDialog(NewCutterManagerDialog());
  return true;
}

// The caller owns the new dialog; ShowCutterManager passes it to RunCutterManagerDialog, which
// deletes it.
CDW_Dialog* CDW_KoltWorkspaceUI::NewCutterManagerDialog() {
  return new CDW_KoltCutterManagerDialog(static_cast<CDW_KoltCutterManagerOwner*>(this));
}

// Takes ownership, so the dialog must come from new. Its result code is dropped, since no step of
// a cut run waits for it.
bool CDW_KoltWorkspaceUI::RunCutterManagerDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return false;
  RunDialogModal(*dialog, "IDD_CUTTER_MANAGER", CDW_KoltCutterManagerDialog::kDialogId, GetWindow());
  delete dialog;
  return true;
}

// ---- dialog runners ----

std::int32_t CDW_KoltWorkspaceUI::RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                                                 WindowRef parent) {
  // Leaves ownership with the caller, which lets it serve heap dialogs and local ones, such as the
  // one in ShowCutterNotFound.
  return dialog.DoModal(GetMainNibRef(), nibName, parent, signature);
}

// Takes ownership of the dialog. With a null dialog it returns false and the front end gets no
// result.
bool CDW_KoltWorkspaceUI::RunAndPass(CDW_Dialog* dialog, const char* nibName, std::int32_t signature,
                                     CutResult which) {
  if (dialog == nullptr) return false;
  const std::int32_t code = RunDialogModal(*dialog, nibName, signature, GetWindow());
  delete dialog;
  // The code was copied out before the delete, and the result goes out after it, so a result
  // handler must not touch the dialog any more.
  PassCutResult(which, static_cast<std::uint32_t>(code));
  return true;
}

void CDW_KoltWorkspaceUI::PassCutResult(CutResult which, std::uint32_t code) {
  // Without a front end the result is dropped, yet RunAndPass still returns true.
  if (cutUI_ == nullptr) return;
  switch (which) {
    case CutResult::kCutDialog:
      cutUI_->OnCutDialogResult(code);
      break;
    case CutResult::kCutterSettings:
      cutUI_->OnCutterSettingsResult(code);
      break;
    case CutResult::kTestCut:
      cutUI_->OnTestCutResult(code);
      break;
    case CutResult::kPrintCut:
      cutUI_->OnPrintCutResult(code);
      break;
    case CutResult::kCalibrate:
      cutUI_->OnCalibrateResult(code);
      break;
    case CutResult::kCalibrateEdit:
      cutUI_->OnCalibrateEditResult(code);
      break;
    case CutResult::kCalibrateAuto:
      cutUI_->OnCalibrateAutoResult(code);
      break;
    case CutResult::kSetOrigin:
      cutUI_->OnSetOriginResult(code);
      break;
    case CutResult::kReplaceTool:
      cutUI_->OnReplaceToolResult(code);
      break;
  }
}

// The runners take the cutter of the run from the configured list: the front end runs with the
// current cutter.
bool CDW_KoltWorkspaceUI::RunCutDialog(CDW_Dialog* dialog) {
  const CDW_KoltCutter* cutter = GetCurrentCutter();
  // Only the one capability bit counts: flags of 0x41 choose the nib with the extra pane, 0x01 the
  // plain one. Both run under the same dialog id.
  const bool sp = cutter != nullptr && (cutter->capabilityFlags & kCutCommandsSpDialogFlag) != 0;
  return RunAndPass(dialog, sp ? "IDD_CUT_GENERIC_VINYL2_SP" : "IDD_CUT_GENERIC_VINYL2", 2914, CutResult::kCutDialog);
}

bool CDW_KoltWorkspaceUI::RunCutterSettingsDialog(CDW_Dialog* dialog) {
  const CDW_KoltCutter* cutter = GetCurrentCutter();
  // Without a cutter the kind is 0, which matches none of the special kinds and so keeps the MARK
  // nib.
  const std::int32_t kind = cutter != nullptr ? cutter->makerCode : 0;
  const char* nib = "IDD_CUTTER_SETTINGS_MARK";
  if (kind == kCutCommandsQelKind) nib = "IDD_CUTTER_SETTINGS4_QEL";
  else if (kind == 44) nib = "IDD_CUTTER_SETTINGS_ECLIPS2";
  else if (kind == 43) nib = "IDD_CUTTER_SETTINGS_ECLIPS";
  return RunAndPass(dialog, nib, 2948, CutResult::kCutterSettings);
}

bool CDW_KoltWorkspaceUI::RunTestCutDialog(CDW_Dialog* dialog) {
  // Tested here as well because the path for other kinds does not go through RunAndPass and would
  // report a result for a dialog that never existed.
  if (dialog == nullptr) return false;
  const CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter != nullptr && cutter->makerCode == kCutCommandsQelKind)
    return RunAndPass(dialog, "IDD_TEST_CUT4_QEL", 2971, CutResult::kTestCut);
  // Other kinds show no test cut window. The dialog is discarded and 0 is passed at once, so the
  // front end still gets its OnTestCutResult call.
  delete dialog;
  PassCutResult(CutResult::kTestCut, 0);
  return true;
}

bool CDW_KoltWorkspaceUI::RunPrintCutDialogSp2(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_PRINTCUT_HPGL_SP2", 2152, CutResult::kPrintCut);
}

bool CDW_KoltWorkspaceUI::RunPrintCutDialogSp4(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_PRINTCUT_HPGL_SP4", 2152, CutResult::kPrintCut);
}

bool CDW_KoltWorkspaceUI::RunCalibrateDialog(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_CALIBRATE_HPGL", 2155, CutResult::kCalibrate);
}

bool CDW_KoltWorkspaceUI::RunCalibrateEditDialog(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_CALIBRATE_EDIT_HPGL", 2175, CutResult::kCalibrateEdit);
}

bool CDW_KoltWorkspaceUI::RunCalibrateEditKnkDialog(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_CALIBRATE_EDIT_KNKORBIT", 2175, CutResult::kCalibrateEdit);
}

bool CDW_KoltWorkspaceUI::RunCalibrateEditMarvidDialog(CDW_Dialog* dialog) {
  // Shares its dialog id with the two edit dialogs, but the result goes to OnCalibrateAutoResult,
  // so the CutResult value is what tells them apart.
  return RunAndPass(dialog, "IDD_CALIBRATE_EDIT_MARVID", 2175, CutResult::kCalibrateAuto);
}

// The front end asks for the automatic calibration by this name.
bool CDW_KoltWorkspaceUI::RunCalibrateAutoDialog(CDW_Dialog* dialog) { return RunCalibrateEditMarvidDialog(dialog); }

bool CDW_KoltWorkspaceUI::RunSetOriginDialog(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_SET_ORIGIN", 2206, CutResult::kSetOrigin);
}

bool CDW_KoltWorkspaceUI::RunReplaceToolDialog(CDW_Dialog* dialog) {
  return RunAndPass(dialog, "IDD_REPLACE_TOOL", 2217, CutResult::kReplaceTool);
}

// ---- run support ----

bool CDW_KoltWorkspaceUI::BuildColorJobs(TDW_KoltDocument* document, TDW_CutJobList& jobs, double left, double top,
                                         double right, double bottom) {
  const TDW_AppSettings& settings = GetAppSettings();
  TDW_KoltOutputArea area;
  area.left = left;
  area.right = right;
  area.top = top;
  area.bottom = bottom;
  area.simplify = settings.autoSimplify;
  // The setting is kept in hundredths: 25 gives a threshold of 0.25.
  area.simplifyThreshold = settings.autoSimplifyThresh / 100.0;
  area.includeImages = true;
  // A null document means the window's own one. That may be null too, and then the page is passed
  // as null.
  TDW_KoltDocument* source = document != nullptr ? document : GetDocument();
  if (BuildJobsFromPage(jobs, source, source != nullptr ? source->GetCurrentPage() : nullptr, area)) return true;
  // A page that needs an output step we cannot do yet is not sent at all; the user learns why.
  if (const int textId = MissingOutputStepTextId(jobs.GetMissingSteps()); textId != 0) {
    MessageBoxByIdMain(GetMainWindowRef(), 10000, textId);
  }
  // A failed build whose missing steps have no text ends here without a message, so the caller has
  // to go by the return value.
  return false;
}

bool CDW_KoltWorkspaceUI::BuildJobsFromPage(TDW_CutJobList& jobs, TDW_KoltDocument* document, TDW_KoltPage* page,
                                            const TDW_KoltOutputArea& area) {
  return jobs.BuildFromPage(document, page, area);
}

bool CDW_KoltWorkspaceUI::FinishJob() {
  JobFinishedHook();
  return true;
}

bool CDW_KoltWorkspaceUI::StartProgressWork(CDW_KoltProgressDialog* dialog) {
  // On this path the dialog is neither started nor deleted.
  if (dialog == nullptr || cutUI_ == nullptr) return false;
  return cutUI_->StartWorker(dialog);
}

int CDW_KoltWorkspaceUI::JobErrorTextId(std::int32_t errorCode) {
  // 0 means that no plain message box belongs to the code: 0 is no error, and ReportJobError shows
  // 6, 18 and 19 in its own way.
  if (errorCode == 0 || errorCode == 6 || errorCode == 18 || errorCode == 19) return 0;
  for (const CutCommandsErrorText& entry : kCutCommandsErrorTexts)
    if (entry.code == errorCode) return entry.textId;
  return kCutCommandsUnknownErrorText;
}

void CDW_KoltWorkspaceUI::ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) {
  // The cases here must match the codes for which JobErrorTextId returns 0; otherwise the default
  // branch would ask for text 0.
  switch (errorCode) {
    case 0:
      return;
    case 6:
      StandardAlertById(parent, kAlertFlagsNote, 3005, 3000);
      return;
    case 18:
      ShowCutterNotFoundDefault(parent);
      return;
    case 19:
      ShowCutterNotFound(cutterKind, parent);
      return;
    default:
      MessageBoxByIdMain(parent, 10000, JobErrorTextId(errorCode));
      return;
  }
}

void CDW_KoltWorkspaceUI::ShowCutterNotFound(std::int32_t cutterKind, WindowRef parent) {
  // For these two kinds error 19 ends without any window.
  if (cutterKind == 22 || cutterKind == 40) return;
  CDW_KoltCutterNotFoundDialog dialog(cutterKind);
  RunDialogModal(dialog, "IDD_CUTTER_NOT_FOUND", CDW_KoltCutterNotFoundDialog::kDialogId, parent);
}

// Used for error 18, where the cutter kind given to ReportJobError is ignored and 43 stands in for
// it.
void CDW_KoltWorkspaceUI::ShowCutterNotFoundDefault(WindowRef parent) { ShowCutterNotFound(43, parent); }
