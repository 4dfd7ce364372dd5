// The engrave front end: one engrave run from the main window's engrave command to the moment the
// laser driver has written the job. Start makes the driver through the engraver model, has the
// main window build the colour jobs of the current page, runs the engrave settings dialog, acts on
// its answer, walks the jobs (the colour-job window when there are two or more) and sends each on
// a worker thread while the modal progress window runs, then reports the outcome. Only the laser
// engraver family (maker code 11) has this road; for other cutters Start does nothing.
//
// The main window owns one object for its whole life (through CDW_KoltEngraveUIHost).
// Ownership: the driver, the progress window and the job list are owned; the cutter, the
// document and the host are borrowed. A run ends (driver gone, job list empty, no progress window,
// worker joined) whenever NextColorJob finds no job; every answer that does not send ends it so.
// Threading: main thread, except EngraveWorkerMain, which runs on the worker thread of one send
// while the main thread runs only the progress window; the worker is joined when that window has
// ended, before any of what it uses is touched again.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/TDW_LogFile.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "windowing/CarbonTypes.h"

class CDW_Dialog;
class CDW_KoltCutter;
class CDW_KoltCutterSettings;
class CDW_KoltDevice;
class CDW_KoltEngraveUI;
class CDW_KoltEngraveUIHost;
class TDW_KoltDocument;
class TDW_KoltPage;

// What the worker thread of one send receives.
struct TDW_EngraveWorkerArgs {
  CDW_KoltDevice* driver = nullptr;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltCutterSettings* settings = nullptr;  // carries the job context
  CDW_KoltProgress* progress = nullptr;
  CDW_KoltEngraveUI* owner = nullptr;
  bool result = false;
};

class CDW_KoltEngraveUI : public CDW_KoltProgressWorker {
 public:
  // The maker code of the laser engraver family.
  static constexpr std::int32_t kEngraverKind = 11;
  // The job index that stops the run.
  static constexpr std::int32_t kStopIndex = 0xffff;
  // Run flags without an engrave form: print first, pointer mode.
  enum : std::uint32_t { kRunPrintFirst = 0x1, kRunPointer = 0x2, kRunSettingsAgain = 0x800 };
  static constexpr std::int32_t kColorJobDialogId = 2918;

  using RunStep = bool (CDW_KoltEngraveUI::*)(CDW_KoltCutter* cutter, std::uint32_t flags);
  using DialogStep = bool (CDW_KoltEngraveUI::*)(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                                 TDW_CutJobList* jobs, CDW_KoltDevice* driver);
  using JobsStep = bool (CDW_KoltEngraveUI::*)(TDW_CutJobList& jobs);
  using Step = bool (CDW_KoltEngraveUI::*)();

  explicit CDW_KoltEngraveUI(CDW_KoltEngraveUIHost* host);
  CDW_KoltEngraveUI(const CDW_KoltEngraveUI&) = delete;
  CDW_KoltEngraveUI& operator=(const CDW_KoltEngraveUI&) = delete;
  ~CDW_KoltEngraveUI() override;

  // The entry of the engrave command: false, nothing done, for a cutter other than the laser
  // engraver, without a document or page, or when no driver can be made.
  bool Start(CDW_KoltCutter* cutter, std::uint32_t flags);

  virtual bool Run(CDW_KoltCutter* cutter, std::uint32_t flags);
  // The engrave settings dialog "IDD_ENGRAVE" for the run (a null dialog ends the run as if it
  // was cancelled).
  virtual CDW_Dialog* CreateSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                           TDW_CutJobList* jobs, CDW_KoltDevice* driver);
  // The laser kind has no model settings dialog: none.
  virtual CDW_Dialog* CreateModelSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                                TDW_CutJobList* jobs, CDW_KoltDevice* driver);
  virtual bool RunSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                 CDW_KoltDevice* driver);
  virtual bool RunModelSettingsDialog(CDW_KoltEngraveUIHost* host, TDW_KoltDocument* document,
                                      TDW_CutJobList* jobs, CDW_KoltDevice* driver);
  // The output area of the jobs and the output rotation (90 degrees on a vertical mat).
  virtual void PrepareOutputTransform();
  virtual std::int32_t ShowSettings(std::uint32_t flags);
  // The settings dialog's answer: 'ok  ' and 'bSav' send; every other answer ends the run.
  virtual bool OnSettingsResult(std::int32_t answer);
  virtual void ShowSettingsAgain();
  // The colour-job window's answer: 'bCut' sends, 'bStp' ends the run, others skip the job.
  virtual void OnColorJobAnswer(std::int32_t answer);
  // Called by the progress window when it opens: starts the worker of the send. True; false when
  // no thread could be started (the window then ends at once).
  bool StartWorker(CDW_KoltProgress* progress) override;

  bool StartColorJobs(TDW_CutJobList& jobs);
  bool NextColorJob();
  bool SendColorJob();
  // Runs the progress window modally, joins the worker, hands the answer to OnJobDone.
  bool RunProgress();
  bool OnJobDone(std::int32_t answer);
  static int EngraveWorkerMain(TDW_EngraveWorkerArgs* args);

  // ---- state, for the main window and tests ----
  CDW_KoltDevice* GetDriver() const { return driver_; }
  CDW_KoltCutter* GetCutter() const { return cutter_; }
  TDW_KoltDocument* GetDocument() const { return document_; }
  CDW_KoltProgressDialog* GetProgress() const { return progress_.get(); }
  TDW_CutJobList& GetJobList() { return jobs_; }
  TDW_CutColorJob* GetCurrentJob() const { return currentJob_; }
  std::uint32_t GetRunFlags() const { return runFlags_; }
  std::int32_t GetJobCount() const { return jobCount_; }
  std::int32_t GetNextJobIndex() const { return nextJob_; }
  std::int32_t GetJobsSent() const { return jobsSent_; }
  bool GetSaveToFile() const { return saveToFile_; }
  // The output area handed to the job list build, inches: left, right, top, bottom.
  void GetOutputArea(double& left, double& right, double& top, double& bottom) const;
  TDW_LogFile& GetLog() { return log_; }
  bool HasWorkerThread() const { return workerThread_.joinable(); }
  bool IsRunning() const { return driver_ != nullptr; }

 protected:
  // The colour-job window for the job at a 0-based position: 'bCut', 'bSkp', 'bStp'.
  virtual std::int32_t AskColorJob(std::int32_t index);
  virtual void ShowRunAlert(int textId);
  virtual bool ShowDataSentAlert() const;
  CDW_KoltCutterSettings* Settings() const;
  WindowRef ParentWindow() const;
  // Ends the run now: the next NextColorJob finds no job.
  void StopRun();
  void EndRun();
  void DeleteDriver();
  void JoinWorker();

  RunStep runStep_ = nullptr;
  DialogStep settingsStep_ = nullptr;
  DialogStep modelSettingsStep_ = nullptr;
  JobsStep jobsStartStep_ = nullptr;
  Step nextJobStep_ = nullptr;
  Step sendJobStep_ = nullptr;
  TDW_EngraveWorkerArgs worker_;
  std::thread workerThread_;
  CDW_KoltEngraveUIHost* host_;
  TDW_KoltDocument* document_ = nullptr;
  CDW_KoltDevice* driver_ = nullptr;  // owned
  CDW_KoltCutter* cutter_ = nullptr;
  std::uint32_t runFlags_ = 0;
  TDW_CutJobList jobs_;
  TDW_CutColorJob* currentJob_ = nullptr;
  double outputLeft_ = 0, outputRight_ = 0, outputTop_ = 0, outputBottom_ = 0;
  std::int32_t jobCount_ = 0;
  std::int32_t nextJob_ = 0;
  std::int32_t jobsSent_ = 0;
  bool saveToFile_ = false;
  TDW_LogFile log_;
  std::unique_ptr<CDW_KoltProgressDialog> progress_;
};
