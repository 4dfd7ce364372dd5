#include "engrave/ui/CDW_KoltEngraveUI.h"

#include <system_error>

#include "cutting/ui/CDW_KoltCutColorJobDialog.h"
#include "cutting/ui/CutRunSupport.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"
#include "engrave/ui/CDW_KoltEngraveUIHost.h"
#include "framework/CDW_Dialog.h"
#include "framework/TDW_AppSettings.h"

CDW_KoltEngraveUI::CDW_KoltEngraveUI(CDW_KoltEngraveUIHost* host) : host_(host) {}

CDW_KoltEngraveUI::~CDW_KoltEngraveUI() {
  // The worker goes first: it may still use the driver and the progress window.
  JoinWorker();
  DeleteDriver();
  progress_.reset();
}

// ---- starting a run --------------------------------------------------------------------------

bool CDW_KoltEngraveUI::Start(CDW_KoltCutter* cutter, std::uint32_t flags) {
  // A run is modal from start to end; a second start while one is going on is refused.
  if (cutter == nullptr || HasWorkerThread()) return false;
  runFlags_ = flags;
  outputLeft_ = outputRight_ = outputTop_ = outputBottom_ = 0;
  jobCount_ = 0;
  nextJob_ = 0;
  jobsSent_ = 0;
  currentJob_ = nullptr;
  log_ = TDW_LogFile();
  jobs_.Reset();
  runStep_ = nullptr;
  settingsStep_ = modelSettingsStep_ = nullptr;
  jobsStartStep_ = nullptr;
  nextJobStep_ = sendJobStep_ = nullptr;
  if (cutter->makerCode != kEngraverKind) return false;
  runStep_ = &CDW_KoltEngraveUI::Run;
  settingsStep_ = &CDW_KoltEngraveUI::RunSettingsDialog;
  modelSettingsStep_ = &CDW_KoltEngraveUI::RunModelSettingsDialog;
  jobsStartStep_ = &CDW_KoltEngraveUI::StartColorJobs;
  nextJobStep_ = &CDW_KoltEngraveUI::NextColorJob;
  sendJobStep_ = &CDW_KoltEngraveUI::SendColorJob;
  return (this->*runStep_)(cutter, flags);
}

bool CDW_KoltEngraveUI::Run(CDW_KoltCutter* cutter, std::uint32_t flags) {
  cutter_ = cutter;
  runFlags_ = flags;
  TDW_KoltDocument* document = host_->GetDocument();
  if (document == nullptr || host_->GetCurrentPage() == nullptr) return false;
  // What an earlier run left (after an answer that did not send) goes before anything new.
  DeleteDriver();
  progress_.reset();
  document_ = document;
  driver_ = cutter->CreateDevice();
  if (driver_ == nullptr) return false;
  driver_->SetLog(&log_);
  PrepareOutputTransform();
  if (!host_->BuildColorJobs(document_, jobs_, outputLeft_, outputTop_, outputRight_, outputBottom_)) {
    // The main window has said why; nothing is sent unprepared.
    EndRun();
    return false;
  }
  progress_ = std::make_unique<CDW_KoltProgressDialog>(host_, this);
  ShowSettings(flags);
  return true;
}

void CDW_KoltEngraveUI::PrepareOutputTransform() {
  if (document_ == nullptr) return;
  // The area is the cutting area with the x and y ranges exchanged on a vertical mat (never the
  // margins exchanged left with right, which would invert the area).
  const bool vertical = GetRunOutputArea(*document_, outputLeft_, outputRight_, outputTop_, outputBottom_);
  double width = 0, height = 0;
  document_->GetMatSize(width, height);
  SetOutputRotation(vertical ? 90 : 0, width, height);
}

std::int32_t CDW_KoltEngraveUI::ShowSettings(std::uint32_t flags) {
  if (flags & (kRunPrintFirst | kRunPointer)) return 0;
  runFlags_ &= ~(kRunPrintFirst | kRunPointer);
  if (driver_) driver_->SetRegMarkMode(false);
  if (settingsStep_ == nullptr || !(this->*settingsStep_)(host_, document_, &jobs_, driver_)) {
    // No settings dialog ran: nothing will answer, so the run ends here.
    StopRun();
  }
  return 0;
}

CDW_Dialog* CDW_KoltEngraveUI::CreateSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                                    TDW_CutJobList* jobs, CDW_KoltDevice* driver) {
  return new CDW_KoltEngraveSettingsDialog(host, document, jobs, driver);
}

CDW_Dialog* CDW_KoltEngraveUI::CreateModelSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                                         TDW_CutJobList* jobs, CDW_KoltDevice* driver) {
  (void)host;
  (void)document;
  (void)jobs;
  (void)driver;
  if (cutter_) cutter_->GetSettings();
  return nullptr;
}

bool CDW_KoltEngraveUI::RunSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                          TDW_CutJobList* jobs, CDW_KoltDevice* driver) {
  return host->RunEngraveDialog(CreateSettingsDialog(host, document, jobs, driver));
}

bool CDW_KoltEngraveUI::RunModelSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                               TDW_CutJobList* jobs, CDW_KoltDevice* driver) {
  return host->RunCutterSettingsDialog(CreateModelSettingsDialog(host, document, jobs, driver));
}

void CDW_KoltEngraveUI::ShowSettingsAgain() {
  if (runFlags_ & kRunSettingsAgain) {
    runFlags_ = 0;
    return;
  }
  ShowSettings(0);
}

// ---- the settings dialog's answer ------------------------------------------------------------

bool CDW_KoltEngraveUI::OnSettingsResult(std::int32_t answer) {
  saveToFile_ = false;
  switch (static_cast<std::uint32_t>(answer)) {
    case FourCC("ok  "):
      if (driver_) driver_->SetRegMarkMode(false);
      SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
      break;
    case FourCC("bSav"):
      // The save dialog inside the settings dialog has given the driver its file and its
      // mark-sensing choice.
      saveToFile_ = true;
      SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
      break;
    case FourCC("bSet"):
      // The laser kind has no model settings dialog: nothing runs, and the run ends.
      if (modelSettingsStep_) (this->*modelSettingsStep_)(host_, document_, &jobs_, driver_);
      StopRun();
      return false;
    default:
      // 'not!', and the answers of roads the engraver does not have ('bPct' print first, 'bOrg',
      // 'bLzr'): the run ends like a cancel and lets the driver go at once.
      StopRun();
      return false;
  }
  if (cutter_ == nullptr || cutter_->GetSettings() == nullptr || jobsStartStep_ == nullptr) {
    StopRun();
    return false;
  }
  // The Paper pane may have given the document another mat (a field typed, another model): the
  // job is laid out on the mat the settings dialog left, the field it showed.
  PrepareOutputTransform();
  return (this->*jobsStartStep_)(jobs_);
}

// ---- the jobs --------------------------------------------------------------------------------

bool CDW_KoltEngraveUI::StartColorJobs(TDW_CutJobList& jobs) {
  if (host_->GetDocument() == nullptr) {
    StopRun();
    return false;
  }
  if (jobs.selectionOnly) jobs.KeepSelectedOnly();
  if (saveToFile_) jobs.DropTaggedObjects();
  jobs.RemoveEmptyJobs();
  nextJob_ = 0;
  jobCount_ = jobs.Count();
  return NextColorJob();
}

bool CDW_KoltEngraveUI::NextColorJob() {
  for (;;) {
    TDW_CutColorJob* job = nextJob_ < kStopIndex ? jobs_.At(nextJob_) : nullptr;
    if (nextJob_ < kStopIndex) ++nextJob_;
    currentJob_ = job;
    if (job == nullptr || driver_ == nullptr) {
      EndRun();
      return false;
    }
    if (CDW_KoltCutterSettings* settings = Settings()) {
      if (CDW_KoltCutMaterialPresetManager* presets = settings->GetMaterialPresetManager())
        presets->FilterByToolKind(1);
    }
    if (jobCount_ < 2) return SendColorJob();
    const auto answer = static_cast<std::uint32_t>(AskColorJob(nextJob_ - 1));
    if (answer == FourCC("bCut")) return SendColorJob();
    if (answer == FourCC("bStp")) nextJob_ = kStopIndex;
    // 'bSkp', 'not!': on to the next job (none after 'bStp').
  }
}

void CDW_KoltEngraveUI::OnColorJobAnswer(std::int32_t answer) {
  const auto id = static_cast<std::uint32_t>(answer);
  if (id == FourCC("bCut")) {
    SendColorJob();
    return;
  }
  if (id == FourCC("bStp")) nextJob_ = kStopIndex;
  NextColorJob();
}

bool CDW_KoltEngraveUI::SendColorJob() {
  CDW_KoltCutterSettings* settings = Settings();
  if (settings != nullptr) {
    settings->jobDocument = document_;
    settings->jobColorJob = currentJob_;
    settings->jobList = &jobs_;
    settings->jobNumber = nextJob_;
    settings->jobCount = jobCount_;
    settings->directJob = nullptr;
  }
  worker_ = TDW_EngraveWorkerArgs();
  worker_.driver = driver_;
  worker_.document = document_;
  worker_.page = document_ ? document_->GetCurrentPage() : nullptr;
  worker_.settings = settings;
  ++jobsSent_;
  return RunProgress();
}

bool CDW_KoltEngraveUI::RunProgress() {
  if (!progress_) progress_ = std::make_unique<CDW_KoltProgressDialog>(host_, this);
  // The driver tests cancelled and holds at its next update while paused: both buttons work.
  progress_->EnableCancel(true);
  progress_->EnablePause(true);
  std::int32_t answer = progress_->Run();
  // The window ends once the worker has finished or the user left it; a closed window has
  // released a worker waiting on it, so the join cannot wait on this thread.
  JoinWorker();
  if (answer != kDialogResultOk && progress_->IsCancelled()) answer = kDialogResultCancel;
  return OnJobDone(answer);
}

bool CDW_KoltEngraveUI::StartWorker(CDW_KoltProgress* progress) {
  JoinWorker();
  worker_.owner = this;
  worker_.driver = driver_;
  worker_.document = document_;
  worker_.progress = progress;
  worker_.result = false;
  try {
    workerThread_ = std::thread(&CDW_KoltEngraveUI::EngraveWorkerMain, &worker_);
  } catch (const std::system_error&) {
    if (progress) progress->SetFinished(true);
    return false;
  }
  return true;
}

int CDW_KoltEngraveUI::EngraveWorkerMain(TDW_EngraveWorkerArgs* args) {
  // Every engrave send carries its job in the model settings; without them nothing is sent.
  const bool result = SendRunJob(args->driver, args->settings, args->progress);
  // The result is stored before finished is set: the main thread reads it after the window ends.
  args->result = result;
  if (args->progress) args->progress->SetFinished(true);
  return 0;
}

bool CDW_KoltEngraveUI::OnJobDone(std::int32_t answer) {
  const bool cancelled = static_cast<std::uint32_t>(answer) == FourCC("not!");
  const std::int32_t error = driver_ ? driver_->error : CDW_KoltDevice::kErrorNone;
  if (cancelled && error == CDW_KoltDevice::kErrorNone) {
    ShowRunAlert(kRunAlertCancelledText);
    StopRun();
    return false;
  }
  if (!worker_.result) {
    host_->ReportJobError(kEngraverKind, error, ParentWindow());
    StopRun();
    return false;
  }
  if (jobCount_ < 2) {
    if (saveToFile_)
      ShowRunAlert(kRunAlertSavedText);
    else if (ShowDataSentAlert())
      ShowRunAlert(kRunAlertDataSentText);
  } else if (!saveToFile_ && ShowDataSentAlert()) {
    ShowRunAlert(kRunAlertDataSentText);
  }
  NextColorJob();
  return true;
}

// ---- ending --------------------------------------------------------------------------------------

void CDW_KoltEngraveUI::StopRun() {
  nextJob_ = kStopIndex;
  NextColorJob();
}

void CDW_KoltEngraveUI::EndRun() {
  JoinWorker();
  DeleteDriver();
  if (CDW_KoltCutterSettings* settings = Settings()) {
    // The job context pointed into the job list that goes now.
    settings->jobColorJob = nullptr;
    settings->jobList = nullptr;
    settings->directJob = nullptr;
    if (CDW_KoltCutMaterialPresetManager* presets = settings->GetOwnMaterialPresetManager())
      presets->FilterByToolKind(0);
  }
  currentJob_ = nullptr;
  jobs_.Reset();
  host_->FinishJob();
  progress_.reset();
}

void CDW_KoltEngraveUI::DeleteDriver() {
  if (driver_ == nullptr) return;
  driver_->Cleanup();
  delete driver_;
  driver_ = nullptr;
}

void CDW_KoltEngraveUI::JoinWorker() {
  if (workerThread_.joinable()) workerThread_.join();
}

// ---- helpers -------------------------------------------------------------------------------------

void CDW_KoltEngraveUI::GetOutputArea(double& left, double& right, double& top, double& bottom) const {
  left = outputLeft_;
  right = outputRight_;
  top = outputTop_;
  bottom = outputBottom_;
}

CDW_KoltCutterSettings* CDW_KoltEngraveUI::Settings() const {
  return cutter_ ? cutter_->GetSettings() : nullptr;
}

WindowRef CDW_KoltEngraveUI::ParentWindow() const { return nullptr; }

bool CDW_KoltEngraveUI::ShowDataSentAlert() const { return GetAppSettings().showCutDataSentWindow; }

void CDW_KoltEngraveUI::ShowRunAlert(int textId) { ShowRunNoteAlert(ParentWindow(), textId); }

std::int32_t CDW_KoltEngraveUI::AskColorJob(std::int32_t index) {
  return AskCutColorJob(document_, driver_, &jobs_, index, Settings());
}
