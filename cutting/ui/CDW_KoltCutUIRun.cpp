// The cut run: preparing the colour jobs, walking them with their prompts, one worker thread per
// send and what follows each send.
#include <system_error>

#include "cutting/ui/CDW_KoltCutHost.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "cutting/ui/CutRunSupport.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "document/TDW_KoltDocument.h"
#include "framework/Alerts.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/TDW_AppSettings.h"

namespace {

// Texts and alert flags of the run's messages.
enum : int {
  kCutRunHeading = kRunAlertHeading,
  kCutRunCancelledText = kRunAlertCancelledText,
  kCutRunDataSentText = kRunAlertDataSentText,
  kCutRunSavedText = kRunAlertSavedText,
  kCutRunOutsideAreaText = 3199,
  kCutRunRetryHeading = 3159,
  kCutRunRetryText = 3160,
  kCutRunRetryResendLabel = 1126,
  kCutRunRetrySkipLabel = 1125,
  kCutRunRepeatAgainLabel = 1196,
};
constexpr std::uint32_t kCutRunRetryFlags = kAlertFlagCautionIcon | kAlertFlagThreeLabels;  // 528
constexpr std::uint32_t kCutRunRepeatFlags = kAlertFlagNoteIcon | kAlertFlagOkCancel;       // 1026
// A driver error that asks whether to send the job again.
constexpr std::int32_t kCutRunErrorRetry = 4;

// The walk passes 1 for a blade job and 2 for a pen job; settings without a preset manager are
// left alone.
void CutRunFilterPresets(CDW_KoltCutterSettings* settings, int kind) {
  if (CDW_KoltCutMaterialPresetManager* presets = settings->GetMaterialPresetManager())
    presets->FilterByToolKind(kind);
}

}  // namespace

// ---- preparing the jobs ----------------------------------------------------------------------

void CDW_KoltCutUI::PrepareJobs(TDW_CutJobList& jobs, CDW_KoltCutterSettings* settings) {
  if (settings == nullptr || driver_ == nullptr) {
    EndRun();
    return;
  }
  if (jobs.selectionOnly) jobs.KeepSelectedOnly();
  if (saveToFile_) jobs.DropTaggedObjects();
  // A blackout pass skips the tool sorting, so its jobs keep both their cut and their draw objects
  // whatever the tools hold.
  if (!driver_->GetBlackoutMode()) {
    using Tool = CDW_KoltCutterSettingsToolData;
    const bool manyTools = settings->toolCount >= 2;
    const int toolCount = manyTools ? settings->toolCount : 1;
    for (int i = 0; i < toolCount; ++i) {
      Tool* tool = settings->GetTool(i);
      const int kind = manyTools && tool->promptBladeOrPen ? Tool::kHolderByJob : tool->holderKind;
      // With one tool the drops get -1 instead of a tool number. Two tools, a blade in 0 and a pen
      // in 1, give DropDrawObjects(0) and then DropCutObjects(1), unless forceCutDraw keeps the
      // objects.
      const int dropTool = manyTools ? i : -1;
      if (kind == Tool::kHolderBlade) {
        if (!tool->forceCutDraw) jobs.DropDrawObjects(dropTool);
      } else if (kind == Tool::kHolderPen) {
        if (!tool->forceCutDraw) jobs.DropCutObjects(dropTool);
        // When sending to the machine, a lone pen tool splits the jobs regardless of
        // penOptionFlag, while one of several tools needs that flag.
        if (!saveToFile_ && (!manyTools || tool->penOptionFlag)) jobs.SplitByTool(i, tool->forceCutDraw);
      } else if (kind == Tool::kHolderByJob) {
        if (!saveToFile_) jobs.SplitByTool(i, false);
      }
    }
    if (manyTools) jobs.SplitDone();
  }
  // The drops above can empty a job. Removing it before the count avoids a prompt for nothing and
  // keeps jobCount_ right, since a count below 2 means that no colour is asked about.
  jobs.RemoveEmptyJobs();
  jobIndex_ = 0;
  jobCount_ = jobs.Count();
  // A design that lies wholly off the cutting area leaves nothing to send: the run says so rather
  // than end without a word.
  if (jobCount_ == 0 && jobs.outputSet.GetCroppedAwayCount() > 0) ShowRunAlert(kCutRunOutsideAreaText);
  // NextJob reads colorJobs_ while the count was taken from jobs, so the caller has to pass that
  // same list.
  NextJob();
}

// The short way in: it sorts nothing by tool and keeps empty jobs, and it continues with
// NextJobBasic, which saves no settings state.
void CDW_KoltCutUI::PrepareJobsBasic(TDW_CutJobList& jobs, CDW_KoltCutterSettings* settings) {
  (void)settings;
  if (jobs.selectionOnly) jobs.KeepSelectedOnly();
  if (saveToFile_) jobs.DropTaggedObjects();
  jobIndex_ = 0;
  jobCount_ = jobs.Count();
  // With no job the run ends here too, so that its driver and progress window do not outlive it.
  NextJobBasic();
}

// ---- walking the jobs ------------------------------------------------------------------------

void CDW_KoltCutUI::NextJob() {
  CDW_KoltCutterSettings* settings = Settings();
  if (settings == nullptr || driver_ == nullptr) {
    EndRun();
    return;
  }
  // A skipped job goes round again. A send or a colour prompt leaves the loop, and the walk is
  // resumed by what follows it.
  for (;;) {
    // Saved before SelectTool can change the settings; EndRun puts this state back.
    if (jobIndex_ == 0) settings->SaveState();
    TDW_CutColorJob* job = colorJobs_.At(jobIndex_);
    // The index moves on before the job is handled, so during a send it is the job's number
    // counted from 1. At kStopIndex it stays put, and the lookup keeps finding no job.
    if (jobIndex_ < kStopIndex) ++jobIndex_;
    currentJob_ = job;
    if (job == nullptr) {
      EndRun();
      return;
    }
    settings->SelectTool(job->toolIndex);
    CutRunFilterPresets(settings, 1);

    if (job->pen != nullptr) {
      if (skipPenJobs_) continue;
      CutRunFilterPresets(settings, 2);
      lastPen_ = std::make_unique<TDW_Pen>(*job->pen);
      // Output to a file needs no pen in the machine, so nobody is asked to insert one.
      if (driver_->GetOutputFile() != nullptr) {
        SendCurrentJob();
        return;
      }
      const auto answer = static_cast<std::uint32_t>(AskInsertPen(*job->pen));
      if (answer == FourCC("ok  ")) {
        SendCurrentJob();
        return;
      }
      // The answer "not!" passes over this pen job alone; an answer other than that or "ok  "
      // passes over the later pen jobs too.
      if (answer != FourCC("not!")) skipPenJobs_ = true;
      continue;
    }

    if (lastPen_) {
      // Back to the blade after pen jobs: the blade's own values, then the prompt.
      CutRunFilterPresets(settings, 1);
      settings->RestoreState();
      if (static_cast<std::uint32_t>(AskInsertBlade()) == FourCC("ok  ")) {
        SendCurrentJob();
        return;
      }
      // Declining the blade ends the run: the next round finds no job and calls EndRun.
      jobIndex_ = kStopIndex;
      continue;
    }
    if (jobCount_ < 2) {
      SendCurrentJob();
      return;
    }
    // AskColorJob takes a position counted from 0, but the index has already moved on: for the
    // second job jobIndex_ is 2 and the call passes 1.
    OnColorJobResult(AskColorJob(jobIndex_ - 1));
    return;
  }
}

void CDW_KoltCutUI::NextJobBasic() {
  TDW_CutColorJob* job = colorJobs_.At(jobIndex_);
  if (jobIndex_ < kStopIndex) ++jobIndex_;
  currentJob_ = job;
  if (job == nullptr) {
    EndBasicRun();
    return;
  }
  if (jobCount_ < 2) {
    SendCurrentJobBasic();
    return;
  }
  OnColorJobResult(AskColorJob(jobIndex_ - 1));
}

// Besides "bCut", which sends, and "bStp", which ends the walk, an answer skips this colour and
// goes on to the next.
void CDW_KoltCutUI::OnColorJobResult(std::int32_t code) {
  const auto id = static_cast<std::uint32_t>(code);
  if (id == FourCC("bCut")) {
    SendCurrentJob();
    return;
  }
  if (id == FourCC("bStp")) jobIndex_ = kStopIndex;
  NextJob();
}

// Undoes what the walk changed in the settings. currentJob_ came from colorJobs_, so it is cleared
// before that list is reset.
void CDW_KoltCutUI::EndRun() {
  DeleteDriver();
  if (CDW_KoltCutterSettings* settings = Settings()) {
    settings->GetOwnMaterialPresetManager()->FilterByToolKind(0);
    settings->RestoreState();
  }
  currentJob_ = nullptr;
  colorJobs_.Reset();
  host_->FinishJob();
  progress_.reset();
}

// Leaves presets and settings as they are, because the basic walk saved no state to bring back.
void CDW_KoltCutUI::EndBasicRun() {
  DeleteDriver();
  currentJob_ = nullptr;
  colorJobs_.Reset();
  host_->FinishJob();
  progress_.reset();
}

// ---- sending ---------------------------------------------------------------------------------

void CDW_KoltCutUI::SendCurrentJob() {
  CDW_KoltCutterSettings* settings = Settings();
  if (settings && currentJob_ && currentJob_->pen) CutRunFilterPresets(settings, 2);
  SendCurrentJobBasic();
}

void CDW_KoltCutUI::SendCurrentJobBasic() {
  CDW_KoltCutterSettings* settings = Settings();
  if (settings != nullptr) {
    settings->jobDocument = document_;
    settings->jobColorJob = currentJob_;
    settings->jobList = &colorJobs_;
    settings->jobNumber = jobIndex_;
    settings->jobCount = jobCount_;
    // A colour job travels in jobColorJob and a received one in directJob; each sender clears the
    // other's pointer.
    settings->directJob = nullptr;
  }
  // The worker thread works through a pointer to this block, so it may be replaced only once the
  // previous thread has been joined.
  worker_ = WorkerBlock();
  worker_.driver = driver_;
  worker_.document = document_;
  worker_.page = document_ ? document_->GetCurrentPage() : nullptr;
  worker_.jobSettings = settings;
  ++jobsSent_;
  ShowProgressAndSend();
}

bool CDW_KoltCutUI::ShowProgressAndSend() {
  // The window is kept from job to job and goes when the run ends.
  if (!progress_) progress_ = std::make_unique<CDW_KoltProgressDialog>(host_, this);
  // The driver tests cancelled and holds at its next update while paused: both buttons work.
  progress_->EnableCancel(true);
  progress_->EnablePause(true);
  std::int32_t code = progress_->Run();
  // The window ends once the worker has finished (or the user left it); its thread goes with it.
  JoinWorker();
  // A window closed by its close box cancelled the send as its cancel button does.
  if (code != kDialogResultOk && progress_->IsCancelled()) code = kDialogResultCancel;
  // This can lead to EndRun, which destroys progress_, so the window must not be used after it.
  return OnProgressEnded(code);
}

bool CDW_KoltCutUI::StartWorker(CDW_KoltProgress* progress) {
  // Assigning to a std::thread that is still joinable terminates the program, so an earlier thread
  // is joined first.
  JoinWorker();
  worker_.driver = driver_;
  worker_.document = document_;
  worker_.progress = progress;
  worker_.owner = this;
  // Starts as failed, so that a thread that cannot be started is not taken for a completed send.
  worker_.result = false;
  try {
    workerThread_ = std::thread(&CDW_KoltCutUI::CutSendWorker, &worker_);
  } catch (const std::system_error&) {
    // No thread: the send fails and the window ends at once.
    if (progress) progress->SetFinished(true);
    return false;
  }
  return true;
}

int CDW_KoltCutUI::CutSendWorker(WorkerBlock* block) {
  // The result is stored before SetFinished lets the window end. The interface reads it after
  // JoinWorker, so it sees the final value.
  block->result = SendRunJob(block->driver, block->jobSettings, block->progress);
  if (block->progress) block->progress->SetFinished(true);
  return 0;
}

void CDW_KoltCutUI::JoinWorker() {
  if (workerThread_.joinable()) workerThread_.join();
}

// ---- after a send ----------------------------------------------------------------------------

bool CDW_KoltCutUI::ShowDataSentAlert() const { return GetAppSettings().showCutDataSentWindow; }

bool CDW_KoltCutUI::OnProgressEnded(std::int32_t code) {
  // A cancel counts as such only while the driver holds no error; a cancelled send with an error
  // is judged by the worker's result further down.
  const bool cancelled = static_cast<std::uint32_t>(code) == FourCC("not!");
  const std::int32_t makerCode = cutter_ ? cutter_->makerCode : 0;

  // A received job has no colours to walk, so this branch returns without CallNextJob. Dropping
  // progress_ also lets RunNetworkJob accept another job.
  if (runFlags_ & kRunNetworkJob) {
    if (cutter_) cutter_->RestoreModel();
    // The received job belongs to the caller: the settings keep no pointer to it.
    if (CDW_KoltCutterSettings* settings = Settings()) settings->directJob = nullptr;
    progress_.reset();
    const std::int32_t error = driver_ ? driver_->error : 0;
    if (cancelled && error == 0) {
      ShowRunAlert(kCutRunCancelledText);
      return false;
    }
    if (!worker_.result) host_->ReportJobError(makerCode, error, ParentWindow());
    return true;
  }

  if (driver_ == nullptr) {
    EndRun();
    return false;
  }
  const bool blackout = driver_->GetBlackoutMode();
  // Turned off at once so that the next send is not a blackout pass by accident; the value read
  // above steers the choices below.
  driver_->SetBlackoutMode(false);
  const std::int32_t error = driver_->error;
  if (cancelled && error == 0) {
    ShowRunAlert(kCutRunCancelledText);
    jobIndex_ = kStopIndex;
    CallNextJob();
    return false;
  }
  if (!cancelled && error == kCutRunErrorRetry) {
    AskRetry();
    return false;
  }
  if (worker_.result) {
    CDW_KoltCutterSettings* settings = Settings();
    const std::int32_t cutMode = settings ? settings->cutMode : 0;
    if (blackout && (cutMode == 1 || cutMode == 2)) {
      // In these cut modes the blackout pass is not the end of the run: Continue takes it on with
      // the flags cleared.
      runFlags_ = 0;
      Continue(0);
      return true;
    }
    if (jobCount_ < 2) {
      if (makerCode == 27) {
        if (driver_->GetRegMarkMode()) {
          AskRepeat();
          return true;
        }
        if (ShowDataSentAlert()) ShowRunAlert(kCutRunDataSentText);
      } else if (makerCode == 17) {
        if (settings) {
          // The count is compared as it was before the increase: with a limit of 2 and a count
          // starting at 0, the first two sends continue (0 and 1) and the third (2) does not.
          const std::int32_t before = settings->printCutPassCount++;
          if (before < settings->printCutPassLimit) Continue(kRunPrintCut);
        }
        return true;
      } else {
        if (blackout && (runFlags_ & kRunPrintCut)) {
          if (printCutRecord_) (*printCutRecord_)[0] = 1;
          Continue(runFlags_);
          return true;
        }
        if (saveToFile_)
          ShowRunAlert(kCutRunSavedText);
        else if (ShowDataSentAlert())
          ShowRunAlert(kCutRunDataSentText);
      }
    } else if (ShowDataSentAlert() && !saveToFile_ && makerCode != 43 && makerCode != 44) {
      ShowRunAlert(kCutRunDataSentText);
    }
  } else {
    host_->ReportJobError(makerCode, error, ParentWindow());
    // A failed send gives up the remaining colours as well.
    jobIndex_ = kStopIndex;
  }
  CallNextJob();
  return true;
}

void CDW_KoltCutUI::OnRetryChoice(std::int32_t answer) {
  // Cleared before the answer is acted on: a resend must not inherit the old error, and the cancel
  // path of OnProgressEnded needs an error of 0.
  if (driver_) driver_->error = 0;
  const auto id = static_cast<std::uint32_t>(answer);
  if (id == FourCC("No!!")) {
    // Give up the job: release the machine, then the run's next phase.
    if (driver_ && driver_->OpenForControl(document_, 0)) driver_->Cleanup();
    Continue(runFlags_);
  } else if (id == FourCC("ok  ")) {
    // OnProgressEnded switched blackout off, so repeating the same pass needs it on again.
    if (runFlags_ == kRunCutByColor && driver_) driver_->SetBlackoutMode(true);
    // Steps back onto the job just sent: after the third job jobIndex_ is 3, and 2 fetches the
    // third one again.
    if (jobIndex_ > 0) --jobIndex_;
    CallNextJob();
  } else {
    OnProgressEnded(static_cast<std::int32_t>(FourCC("not!")));
  }
}

void CDW_KoltCutUI::OnRepeatChoice(std::int32_t answer) {
  // The second button carries the again label, so "not!" means repeat here, not cancel. The
  // question is asked for a single job, whose index goes from 1 back to 0.
  if (static_cast<std::uint32_t>(answer) == FourCC("not!") && jobIndex_ > 0) --jobIndex_;
  CallNextJob();
}

// ---- the run's messages ----------------------------------------------------------------------

void CDW_KoltCutUI::ShowRunAlert(int textId) { ShowRunNoteAlert(ParentWindow(), textId); }

void CDW_KoltCutUI::AskRetry() {
  // The callback gets this object as a bare pointer, so the object has to exist until the user has
  // answered.
  auto* request = new CDW_AlertRequest(
      ParentWindow(), kCutRunRetryFlags,
      [](std::int32_t answer, void* self) { static_cast<CDW_KoltCutUI*>(self)->OnRetryChoice(answer); },
      this);
  request->firstLabelSet = true;
  request->firstLabel = CDW_String(kCutRunRetryResendLabel);
  request->thirdLabelSet = true;
  request->thirdLabel = CDW_String(kCutRunRetrySkipLabel);
  MessageBoxById(request, kCutRunRetryHeading, kCutRunRetryText);
}

void CDW_KoltCutUI::AskRepeat() {
  auto* request = new CDW_AlertRequest(
      ParentWindow(), kCutRunRepeatFlags,
      [](std::int32_t answer, void* self) { static_cast<CDW_KoltCutUI*>(self)->OnRepeatChoice(answer); },
      this);
  request->secondLabelSet = true;
  request->secondLabel = CDW_String(kCutRunRepeatAgainLabel);
  MessageBoxById(request, kCutRunHeading, kCutRunDataSentText);
}

// ---- the local network -----------------------------------------------------------------------

bool CDW_KoltCutUI::RunNetworkJob(CDW_KoltCutter* cutter, TDW_DirectCommandList* job, std::uint32_t flags) {
  // An existing progress_ means a run is under way, and a second job is refused. The flags must
  // include kRunNetworkJob, or OnProgressEnded would treat the send as a colour job.
  if (progress_ || cutter == nullptr || job == nullptr) return false;
  cutter_ = cutter;
  runFlags_ = flags;
  if (!MakeDriver(cutter)) return false;
  CDW_KoltCutterSettings* settings = cutter->GetSettings();
  if (settings == nullptr) return false;
  progress_ = std::make_unique<CDW_KoltProgressDialog>(host_, this);
  ConfigurePhases(cutter);
  settings->jobDocument = document_;
  settings->jobColorJob = nullptr;
  settings->jobList = nullptr;
  settings->jobNumber = 0;
  settings->jobCount = 1;
  settings->directJob = job;
  worker_ = WorkerBlock();
  worker_.driver = driver_;
  worker_.document = document_;
  worker_.page = document_->GetCurrentPage();
  worker_.jobSettings = settings;
  // The worker is joined before this returns, so the caller must keep job alive only until then.
  // The true below says that the job was run, not that it succeeded; OnProgressEnded reports a
  // failure.
  ShowProgressAndSend();
  return true;
}
