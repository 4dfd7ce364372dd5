/*
 * Drives a cut run through a table of member-function pointers chosen by maker code. A filled slot
 * builds a dialog and hands it to the host, or drops it unshown. Answers come back as
 * four-character codes to the result handlers, which run another slot, re-enter Continue with
 * changed run flags, or send the colour jobs. The table must be configured first and the driver
 * made next, because the phases and prompts work on the shared cutter, document and driver. The
 * run flags persist between dialogs and tell a handler how the run began.
 */
#include "cutting/ui/CDW_KoltCutUI.h"

#include "cutting/ui/CDW_KoltCutColorJobDialog.h"
#include "cutting/ui/CDW_KoltCutHost.h"
#include "cutting/ui/CDW_KoltCutterTestCutDialog.h"
#include "cutting/ui/CDW_KoltHpglReplaceToolDialog.h"
#include "cutting/ui/CDW_KoltHpglSetOriginDialog.h"
#include "cutting/ui/CDW_KoltInsertBladeDialog4.h"
#include "cutting/ui/CDW_KoltInsertPenSpDialog4.h"
#include "cutting/ui/CutRunSupport.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "document/TDW_KoltDocument.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/InterfaceBundle.h"

namespace {

// The step sequences of the cutter families, by maker code.
enum class CutUiFamily { kStandard, kJogBased, kDieCutterA, kDieCutterB, kRollFed, kCompact, kPlain, kNone };

// The listed codes are sorted out first; whatever remains between 2 and 55 counts as standard. A
// new code in that range therefore gets the full standard table unless it is given a case here.
CutUiFamily CutUiFamilyOf(std::int32_t makerCode) {
  switch (makerCode) {
    case 40:
    case 41:
    case 42:
    case 51:
      return CutUiFamily::kJogBased;
    case 43:
      return CutUiFamily::kDieCutterA;
    case 44:
    case 45:
      return CutUiFamily::kDieCutterB;
    case 14:
      return CutUiFamily::kRollFed;
    case 37:
      return CutUiFamily::kCompact;
    case 7:
      return CutUiFamily::kPlain;
    case 5:
    case 6:
    case 11:
    case 13:
    case 15:
    case 49:
    case 53:
      return CutUiFamily::kNone;
    default:
      break;
  }
  // Code 22 has no case and lies in the range, so it is standard; 1 and 56 fall outside and get no
  // family. Code 5 is inside the range but never gets here, because its case has already returned
  // kNone.
  return makerCode < 2 || makerCode > 55 ? CutUiFamily::kNone : CutUiFamily::kStandard;
}

// The runner of the dialogs this edition does not show: the dialog is let go unseen.
bool CutUiShowNothing(CDW_Dialog* dialog) {
  // The dialog factories can return null, which delete accepts, so callers need no check.
  delete dialog;
  return false;
}

}  // namespace

CDW_KoltCutUI::CDW_KoltCutUI(CDW_KoltCutHost* host) : host_(host) {}

CDW_KoltCutUI::~CDW_KoltCutUI() {
  // The worker must end before the driver goes, since its block holds a pointer to that driver.
  // Destroying a std::thread that is still joinable would also terminate the program.
  JoinWorker();
  DeleteDriver();
}

// ---- entries ---------------------------------------------------------------------------------

bool CDW_KoltCutUI::MakeDriver(CDW_KoltCutter* cutter) {
  // The old driver goes before the document is looked up, so each failure below leaves driver_
  // null and not tied to an earlier run. The cutter is not stored here; callers set cutter_
  // themselves.
  DeleteDriver();
  if (!TakeCurrentDocument()) return false;
  driver_ = cutter->CreateDevice();
  if (driver_ == nullptr) return false;
  // The driver keeps no log of its own making: it is given the address of a member, which outlives
  // it because the destructor deletes the driver before members are torn down.
  driver_->SetLog(&log_);
  return true;
}

bool CDW_KoltCutUI::Start(CDW_KoltCutter* cutter, std::uint32_t flags) {
  if (cutter == nullptr) return false;
  runFlags_ = flags;
  ConfigurePhases(cutter);
  // A network job takes only the fresh table from here; no document is looked up and no driver is
  // made.
  if (flags & kRunNetworkJob) return true;
  if (flags & kRunSettingsOnly) {
    cutter_ = cutter;
    if (!MakeDriver(cutter)) return false;
    // Families without a settings slot, such as code 40, go on to the start phase, where
    // MakeDriver replaces the driver just made.
    if (phases_.cutterSettingsPhase) {
      RunPhase(phases_.cutterSettingsPhase);
      return true;
    }
  }
  // Null here means the maker code has no family, as every other family gets StartRun.
  if (phases_.startPhase == nullptr) return false;
  return (this->*phases_.startPhase)(cutter, flags);
}

bool CDW_KoltCutUI::StartCalibrate(CDW_KoltCutter* cutter) {
  if (cutter == nullptr) return false;
  ConfigurePhases(cutter);
  cutter_ = cutter;
  runFlags_ = kRunCalibrate;
  if (!MakeDriver(cutter)) return false;
  CDW_KoltCutterSettings* settings = Settings();
  // Device family 2 uses the automatic calibration slot. Either slot may be empty for the cutter's
  // family; RunPhase then does nothing.
  RunPhase(settings && settings->GetDeviceFamily() == 2 ? phases_.calibrateAutoPhase
                                                        : phases_.calibratePhase);
  return false;
}

bool CDW_KoltCutUI::StartCalibrateOrigin(CDW_KoltCutter* cutter) {
  if (cutter == nullptr) return false;
  ConfigurePhases(cutter);
  cutter_ = cutter;
  runFlags_ = kRunCalibrateOrigin;
  if (!MakeDriver(cutter)) return false;
  RunPhase(phases_.originCalibratePhase);
  return false;
}

// ---- the phase table -------------------------------------------------------------------------

void CDW_KoltCutUI::ConfigurePhases(CDW_KoltCutter* cutter) {
  // State of the previous run is cleared even when no cutter is given, so a remembered pen, a
  // "skip pens" answer or old job counts cannot reach the next run.
  currentJob_ = nullptr;
  lastPen_.reset();
  skipPenJobs_ = false;
  // Every slot starts as null, so a step that the switch leaves out is simply not run.
  phases_ = Phases();
  outputLeft_ = outputRight_ = outputTop_ = outputBottom_ = 0;
  jobCount_ = jobIndex_ = jobsSent_ = 0;
  colorJobs_.Reset();
  // The basic routines are set before the early returns below, so both pointers are valid even for
  // a cutter without a family.
  prepareJobs_ = &CDW_KoltCutUI::PrepareJobsBasic;
  nextJob_ = &CDW_KoltCutUI::NextJobBasic;
  printCutRecord_.reset();
  if (cutter == nullptr) return;

  const std::int32_t code = cutter->makerCode;
  const CutUiFamily family = CutUiFamilyOf(code);
  if (family == CutUiFamily::kNone) return;
  phases_.startPhase = &CDW_KoltCutUI::StartRun;
  bool prompting = true;
  bool record = true;
  switch (family) {
    case CutUiFamily::kStandard:
      phases_.cutDialogPhase = &CDW_KoltCutUI::RunCutDialogPhase;
      phases_.cutterSettingsPhase = &CDW_KoltCutUI::RunCutterSettingsPhase;
      phases_.testCutPhase = &CDW_KoltCutUI::RunTestCutPhase;
      // Four standard codes deviate. Code 22 takes extra phase A here and has no automatic slot,
      // so device family 2 with that code opens nothing. Codes 29, 23 and 2 change only the
      // automatic slot, except that 23 also swaps the calibration edit.
      phases_.printCutPhase = code == 22 ? &CDW_KoltCutUI::RunExtraPhaseA : &CDW_KoltCutUI::RunPrintCutPhase;
      phases_.autoPrintCutPhase = code == 29   ? &CDW_KoltCutUI::RunExtraPhaseB
                                  : code == 23 ? &CDW_KoltCutUI::RunAutoPrintCutPhaseB
                                  : code == 2  ? &CDW_KoltCutUI::RunExtraPhaseC
                                  : code == 22 ? nullptr
                                               : &CDW_KoltCutUI::RunAutoPrintCutPhase;
      phases_.calibratePhase = &CDW_KoltCutUI::RunCalibratePhase;
      phases_.calibrateEditPhase =
          code == 23 ? &CDW_KoltCutUI::RunCalibrateEditPhaseB : &CDW_KoltCutUI::RunCalibrateEditPhase;
      phases_.calibrateAutoPhase = &CDW_KoltCutUI::RunCalibrateAutoPhase;
      phases_.setOriginPhase = &CDW_KoltCutUI::RunSetOriginPhase;
      phases_.replaceToolPhase = &CDW_KoltCutUI::RunReplaceToolPhase;
      break;
    case CutUiFamily::kJogBased:
      phases_.cutDialogPhase = &CDW_KoltCutUI::RunCutDialogPhaseE;
      phases_.autoPrintCutPhase = &CDW_KoltCutUI::RunExtraPhaseD;
      phases_.calibrateEditPhase = &CDW_KoltCutUI::RunExtraPhaseE;
      break;
    case CutUiFamily::kDieCutterB:
      // Codes 44 and 45 differ from 43 in this slot alone, then fall through to share the rest. A
      // slot holding ReservedPhase is not null, so it passes a null test even though running it
      // only returns false.
      phases_.originCalibratePhase = &CDW_KoltCutUI::ReservedPhase;
      [[fallthrough]];
    case CutUiFamily::kDieCutterA:
      phases_.cutterSettingsPhase = &CDW_KoltCutUI::RunCutterSettingsPhase;
      phases_.cutDialogPhase = &CDW_KoltCutUI::ReservedPhase;
      phases_.printCutPhase = &CDW_KoltCutUI::ReservedPhase;
      phases_.calibratePhase = &CDW_KoltCutUI::ReservedPhase;
      phases_.calibrateEditPhase = &CDW_KoltCutUI::ReservedPhase;
      break;
    case CutUiFamily::kRollFed:
      phases_.cutDialogPhase = &CDW_KoltCutUI::RunCutDialogPhaseC;
      phases_.cutterSettingsPhase = &CDW_KoltCutUI::RunCutterSettingsPhase;
      phases_.autoPrintCutPhase = &CDW_KoltCutUI::RunAutoPrintCutPhase;
      prompting = false;
      break;
    case CutUiFamily::kCompact:
      phases_.cutDialogPhase = &CDW_KoltCutUI::RunCutDialogPhaseD;
      phases_.cutterSettingsPhase = &CDW_KoltCutUI::RunCutterSettingsPhase;
      prompting = false;
      break;
    case CutUiFamily::kPlain:
      phases_.cutDialogPhase = &CDW_KoltCutUI::RunCutDialogPhaseB;
      prompting = false;
      record = false;
      break;
    case CutUiFamily::kNone:
      break;
  }
  // Families that cleared this flag (codes 14, 37 and 7) keep the basic prepare and next-job
  // routines set above.
  if (prompting) {
    prepareJobs_ = &CDW_KoltCutUI::PrepareJobs;
    nextJob_ = &CDW_KoltCutUI::NextJob;
  }
  if (record) {
    printCutRecord_ = std::make_unique<std::array<std::uint8_t, kPrintCutRecordSize>>();
    printCutRecord_->fill(0);
  }
}

bool CDW_KoltCutUI::StartRun(CDW_KoltCutter* cutter, std::uint32_t flags) {
  if (cutter == nullptr) return false;
  cutter_ = cutter;
  runFlags_ = flags;
  if (!MakeDriver(cutter)) return false;
  // The orientation step fills the output area that BuildColorJobs takes next, so the two cannot
  // trade places.
  PrepareOrientation();
  // The order here is left, top, right, bottom, while GetRunOutputArea uses left, right, top,
  // bottom. All are doubles, so a mix-up would compile without complaint.
  if (!host_->BuildColorJobs(document_, colorJobs_, outputLeft_, outputTop_, outputRight_, outputBottom_)) {
    // The window has said why; nothing is sent unprepared.
    DeleteDriver();
    return false;
  }
  progress_ = std::make_unique<CDW_KoltProgressDialog>(host_, this);
  // The result is dropped because Continue returns false on every path; true from here means the
  // run got started.
  Continue(flags);
  return true;
}

bool CDW_KoltCutUI::RunCutDialogPhase() { return host_->RunCutDialog(NewCutDialog()); }
// Variants B to E build the dialog from the same factory as the standard phase but discard it, so
// no result code follows and the run goes no further.
bool CDW_KoltCutUI::RunCutDialogPhaseB() { return CutUiShowNothing(NewCutDialog()); }
bool CDW_KoltCutUI::RunCutDialogPhaseC() { return CutUiShowNothing(NewCutDialog()); }
bool CDW_KoltCutUI::RunCutDialogPhaseD() { return CutUiShowNothing(NewCutDialog()); }
bool CDW_KoltCutUI::RunCutDialogPhaseE() { return CutUiShowNothing(NewCutDialog()); }
bool CDW_KoltCutUI::RunCutterSettingsPhase() {
  return host_->RunCutterSettingsDialog(NewCutterSettingsDialog());
}
bool CDW_KoltCutUI::RunTestCutPhase() { return host_->RunTestCutDialog(NewTestCutDialog()); }
bool CDW_KoltCutUI::RunPrintCutPhase() { return host_->RunPrintCutDialogSp2(NewPrintCutDialog()); }
bool CDW_KoltCutUI::RunAutoPrintCutPhase() { return host_->RunPrintCutDialogSp4(NewAutoPrintCutDialog()); }
// Does the same as the plain variant, but as a separate virtual it lets a subclass change code 23
// alone.
bool CDW_KoltCutUI::RunAutoPrintCutPhaseB() { return host_->RunPrintCutDialogSp4(NewAutoPrintCutDialog()); }
bool CDW_KoltCutUI::RunExtraPhaseA() { return CutUiShowNothing(NewExtraDialogF()); }
bool CDW_KoltCutUI::RunExtraPhaseB() { return CutUiShowNothing(NewExtraDialogA()); }
bool CDW_KoltCutUI::RunExtraPhaseC() { return CutUiShowNothing(NewExtraDialogB()); }
bool CDW_KoltCutUI::RunExtraPhaseD() { return CutUiShowNothing(NewExtraDialogC()); }
bool CDW_KoltCutUI::RunExtraPhaseE() { return CutUiShowNothing(NewExtraDialogI()); }
bool CDW_KoltCutUI::RunCalibratePhase() { return host_->RunCalibrateDialog(NewCalibrateDialog()); }
bool CDW_KoltCutUI::RunCalibrateEditPhase() {
  return host_->RunCalibrateEditDialog(NewCalibrateEditDialog());
}
// Shares the factory of the plain edit phase; only the host's runner differs.
bool CDW_KoltCutUI::RunCalibrateEditPhaseB() {
  return host_->RunCalibrateEditKnkDialog(NewCalibrateEditDialog());
}
bool CDW_KoltCutUI::RunCalibrateAutoPhase() {
  return host_->RunCalibrateAutoDialog(NewCalibrateAutoDialog());
}
bool CDW_KoltCutUI::RunSetOriginPhase() { return host_->RunSetOriginDialog(NewSetOriginDialog()); }
bool CDW_KoltCutUI::RunReplaceToolPhase() { return host_->RunReplaceToolDialog(NewReplaceToolDialog()); }
bool CDW_KoltCutUI::ReservedPhase() { return false; }

void CDW_KoltCutUI::PrepareOrientation() {
  if (document_ == nullptr || cutter_ == nullptr) return;
  // The run's output area is the cutting area where the design lies on the mat.
  GetRunOutputArea(*document_, outputLeft_, outputRight_, outputTop_, outputBottom_);
  double angle = 0, width = 0, height = 0;
  GetDocumentOutputOrientation(*document_, cutter_->makerCode, angle, width, height);
  SetOutputOrientation(angle, width, height);
}

bool CDW_KoltCutUI::Continue(std::uint32_t flags) {
  if (driver_ == nullptr || cutter_ == nullptr) return false;
  // Print and cut is tested first and wins over the other modes: a run with flags 4 that gains
  // this bit becomes 5 and takes this branch.
  if (flags & kRunPrintCut) {
    driver_->SetCutMode(0);
    CDW_KoltRegMarksBase* marks = cutter_->GetRegMarks();
    if (marks == nullptr) return false;
    marks->BuildMarks(document_);
    CDW_KoltCutterSettings* settings = Settings();
    if (settings == nullptr) return false;
    if (CDW_KoltCutMaterialPresetManager* presets = settings->GetMaterialPresetManager())
      presets->FilterByToolKind(1);
    CDW_KoltCutterSettingsToolData* tool = settings->GetTool(0);
    // Print and cut needs a blade, so a pen in the first tool is switched. The change is made on
    // the tool record itself and is not undone here.
    if (tool->holderKind == CDW_KoltCutterSettingsToolData::kHolderPen)
      tool->holderKind = CDW_KoltCutterSettingsToolData::kHolderBlade;
    runFlags_ = flags;
    RunPhase(settings->GetDeviceFamily() == 2 ? phases_.autoPrintCutPhase : phases_.printCutPhase);
  } else if (flags & (kRunCutByColor | kRunCut)) {
    // One job of the ticked colours; only the blackout cut leaves out the contours inside others.
    const bool blackout = (flags & kRunCutByColor) != 0;
    // Blackout wins if both bits are set: flags 6 become 2.
    runFlags_ = blackout ? kRunCutByColor : kRunCut;
    // The old jobs go, but the colour groups must survive this call, because the ticked objects
    // are collected from them just below.
    colorJobs_.Clear();
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    colorJobs_.colorGroups.CollectCheckedObjects(job->objects);
    colorJobs_.Add(job);
    // No dialog is shown in this mode. The matching answer is passed to the cut dialog's handler
    // instead, so both ways of starting share one send path. The code "ok  " ends in two spaces to
    // fill its four characters.
    OnCutDialogResult(static_cast<std::int32_t>(FourCC(blackout ? "bLzr" : "ok  ")));
  } else {
    runFlags_ = flags & ~(kRunPrintCut | kRunCutByColor | kRunCut);
    driver_->SetRegMarkMode(false);
    RunPhase(phases_.cutDialogPhase);
  }
  return false;
}

// ---- dialog results --------------------------------------------------------------------------

void CDW_KoltCutUI::OnCutDialogResult(std::int32_t code) {
  host_->RequestRefresh();
  // Cleared on every answer, so writing to a file applies only to the send that "bSav" starts.
  saveToFile_ = false;
  switch (static_cast<std::uint32_t>(code)) {
    case FourCC("bCal"):
      RunPhase(phases_.calibrateEditPhase);
      break;
    case FourCC("bLzr"):
      runFlags_ = kRunCutByColor;
      if (driver_) {
        driver_->SetBlackoutMode(true);
        driver_->SetRegMarkMode(false);
      }
      // Alignment from an earlier print-and-cut would otherwise still apply to this send, which
      // uses no registration marks.
      ResetRegMarkAlignment();
      Send();
      break;
    case FourCC("bOrg"):
      RunPhase(phases_.setOriginPhase);
      break;
    case FourCC("bPct"):
      if (CDW_KoltCutterSettings* settings = Settings()) settings->printCutPassCount = 1;
      // The other run flags are kept: from 0 the run continues with 1 and opens the print-and-cut
      // dialog.
      Continue(runFlags_ | kRunPrintCut);
      break;
    case FourCC("bSav"):
      saveToFile_ = true;
      ResetRegMarkAlignment();
      Send();
      break;
    case FourCC("bSet"):
      RunPhase(phases_.cutterSettingsPhase);
      break;
    case FourCC("bTct"):
      // A family without a test-cut step, such as code 37, sends the prepared jobs as an ordinary
      // cut.
      if (phases_.testCutPhase)
        RunPhase(phases_.testCutPhase);
      else
        Send();
      break;
    case FourCC("bTlr"):
      RunPhase(phases_.replaceToolPhase);
      break;
    case FourCC("ok  "):
      if (driver_) driver_->SetRegMarkMode(false);
      ResetRegMarkAlignment();
      Send();
      break;
    default:
      // Any other answer, cancelling included, ends the run through the next-job routine, which is
      // entered with the stop index in place of a job position.
      jobIndex_ = kStopIndex;
      CallNextJob();
      break;
  }
}

void CDW_KoltCutUI::OnCutterSettingsResult(std::int32_t code) {
  (void)code;
  // A settings-only run has no cut dialog to go back to. Otherwise Continue(0) clears the run
  // flags and opens the cut dialog again, so settings, test cut, origin and tool replacement all
  // lead back there.
  if (runFlags_ & kRunSettingsOnly) {
    runFlags_ = 0;
    return;
  }
  Continue(0);
}

void CDW_KoltCutUI::OnTestCutResult(std::int32_t code) { OnCutterSettingsResult(code); }
void CDW_KoltCutUI::OnSetOriginResult(std::int32_t code) { OnCutterSettingsResult(code); }
void CDW_KoltCutUI::OnReplaceToolResult(std::int32_t code) { OnCutterSettingsResult(code); }

void CDW_KoltCutUI::OnPrintCutResult(std::int32_t code) {
  const auto id = static_cast<std::uint32_t>(code);
  if (id == FourCC("ok  ") || id == FourCC("bNxt")) {
    if (driver_ == nullptr || cutter_ == nullptr) return;
    driver_->SetCutMode(0);
    driver_->SetRegMarkMode(true);
    host_->PreSendHook();
    // This choice follows the cutter's capability bit and not prepareJobs_, so print and cut may
    // use a different prepare routine from the one Send would call for the same cutter.
    if (cutter_->capabilityFlags & 0x200)
      PrepareJobs(colorJobs_, Settings());
    else
      PrepareJobsBasic(colorJobs_, Settings());
    return;
  }
  if (id == FourCC("bCal") && cutter_ != nullptr) {
    if (cutter_->makerCode == 23) {
      if (phases_.calibrateEditPhase) RunPhase(phases_.calibratePhase);
    } else if (cutter_->makerCode == 22) {
      RunPhase(phases_.calibrateEditPhase);
    } else {
      CDW_KoltCutterSettings* settings = Settings();
      RunPhase(settings && settings->GetDeviceFamily() == 2 ? phases_.calibrateAutoPhase
                                                            : phases_.calibratePhase);
    }
    return;
  }
  // Cancelling ends the run. With the driver gone, a later Continue returns at its first check.
  DeleteDriver();
}

void CDW_KoltCutUI::OnCalibrateResult(std::int32_t code) {
  if (static_cast<std::uint32_t>(code) == FourCC("bEdt")) {
    RunPhase(phases_.calibrateEditPhase);
    return;
  }
  // A calibration started on its own stops here. One reached from the blackout choice moves on to
  // the origin step, and one opened from the print-and-cut dialog returns to that dialog.
  if (runFlags_ & kRunCalibrate) return;
  if (runFlags_ & kRunBlackoutFromCalibration) {
    RunPhase(phases_.originCalibratePhase);
    return;
  }
  Continue(runFlags_ | kRunPrintCut);
}

void CDW_KoltCutUI::OnCalibrateEditResult(std::int32_t code) {
  (void)code;
  // Code 40 resumes with its flags unchanged, so 0 leads back to the cut dialog. For other codes 0
  // becomes 1, which opens print and cut.
  Continue(cutter_ && cutter_->makerCode == 40 ? runFlags_ : runFlags_ | kRunPrintCut);
}

void CDW_KoltCutUI::OnCalibrateAutoResult(std::int32_t code) {
  (void)code;
  if (runFlags_ & kRunCalibrate) return;
  Continue(runFlags_ | kRunPrintCut);
}

void CDW_KoltCutUI::OnBlackoutChoice(std::int32_t code) {
  if (static_cast<std::uint32_t>(code) != FourCC("bLzr")) return;
  // The flags are replaced, not added to, so that the calibration result takes its blackout
  // branch.
  runFlags_ = kRunBlackoutFromCalibration;
  RunPhase(phases_.calibratePhase);
}

void CDW_KoltCutUI::OnContinueChoice(std::int32_t code) {
  const auto id = static_cast<std::uint32_t>(code);
  if (id == FourCC("bCon")) {
    Send();
  } else if (id == FourCC("bCal")) {
    RunPhase(phases_.originCalibratePhase);
  }
}

// ---- helpers ---------------------------------------------------------------------------------

void CDW_KoltCutUI::GetOutputArea(double& left, double& right, double& top, double& bottom) const {
  left = outputLeft_;
  right = outputRight_;
  top = outputTop_;
  bottom = outputBottom_;
}

void CDW_KoltCutUI::DeleteDriver() {
  if (driver_ == nullptr) return;
  // Cleanup has to run while the object still exists. Setting the pointer to null afterwards makes
  // repeated calls harmless.
  driver_->Cleanup();
  delete driver_;
  driver_ = nullptr;
}

bool CDW_KoltCutUI::TakeCurrentDocument() {
  document_ = host_->GetDocument();
  if (document_ == nullptr || host_->GetCurrentPage() == nullptr) {
    // A document without a current page counts as none, so later code need only test document_.
    document_ = nullptr;
    return false;
  }
  return true;
}

CDW_KoltCutterSettings* CDW_KoltCutUI::Settings() const { return cutter_ ? cutter_->GetSettings() : nullptr; }

void CDW_KoltCutUI::ResetRegMarkAlignment() { SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0); }

void CDW_KoltCutUI::Send() {
  // The hook runs before the jobs are prepared. Print and cut does not pass through here and calls
  // the hook itself.
  host_->PreSendHook();
  if (prepareJobs_) (this->*prepareJobs_)(colorJobs_, Settings());
}

// Accepts an empty slot, which is why most callers pass table entries without testing them.
bool CDW_KoltCutUI::RunPhase(Phase phase) { return phase ? (this->*phase)() : false; }

void CDW_KoltCutUI::CallNextJob() {
  if (nextJob_) (this->*nextJob_)();
}

WindowRef CDW_KoltCutUI::ParentWindow() const { return host_->GetMainWindowRef(); }

// ---- the run's prompts -----------------------------------------------------------------------

CDW_Dialog* CDW_KoltCutUI::NewTestCutDialog() {
  if (cutter_ == nullptr) return nullptr;
  return new CDW_KoltCutterTestCutDialog(host_, cutter_, driver_, 0);
}

CDW_Dialog* CDW_KoltCutUI::NewSetOriginDialog() {
  if (driver_ == nullptr) return nullptr;
  return new CDW_KoltHpglSetOriginDialog(host_, driver_);
}

CDW_Dialog* CDW_KoltCutUI::NewReplaceToolDialog() {
  if (driver_ == nullptr) return nullptr;
  return new CDW_KoltHpglReplaceToolDialog(host_, driver_);
}

std::int32_t CDW_KoltCutUI::AskInsertPen(const TDW_Pen& pen) {
  // With no current job the dialog is given tool 0. It lives on the stack, so the modal loop must
  // finish before this returns.
  CDW_KoltInsertPenSpDialog4 dialog(pen, document_, cutter_, currentJob_ ? currentJob_->toolIndex : 0);
  const char* name = cutter_ && cutter_->makerCode == 22 ? "IDD_INSERT_PEN4_KNKFORCE" : "IDD_INSERT_PEN4";
  return dialog.DoModal(GetMainNibRef(), name, ParentWindow(), kInsertPenDialogId);
}

std::int32_t CDW_KoltCutUI::AskInsertBlade() {
  CDW_KoltInsertBladeDialog4 dialog(document_, cutter_);
  const char* name = cutter_ && cutter_->makerCode == 22 ? "IDD_INSERT_BLADE4_KNKFORCE" : "IDD_INSERT_BLADE4";
  return dialog.DoModal(GetMainNibRef(), name, ParentWindow(), kInsertBladeDialogId);
}

std::int32_t CDW_KoltCutUI::AskColorJob(std::int32_t index) {
  return AskCutColorJob(document_, driver_, &colorJobs_, index, Settings());
}
