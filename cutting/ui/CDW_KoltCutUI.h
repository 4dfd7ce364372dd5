// The cut front end: everything the user does with a cutting plotter from the main window. An entry
// (Start, StartCalibrate, StartCalibrateOrigin) fills the table of phases for the cutter's maker
// code, makes the driver of the run and walks the cutter family's dialogs by their result codes;
// once a dialog says "send" the run prepares the colour jobs, asks for pens and blades where the
// tool changes and sends each job on its own worker thread while the modal progress window runs.
//
// The main window owns one object for its whole life and reaches it through CDW_KoltCutHost; its
// dialog runners hand each dialog's result to the matching On...Result operation, and its
// StartProgressWork calls StartWorker. Ownership: the driver, the run's progress window and the
// print-and-cut record are owned; the cutter, the document and the host are borrowed.
// Threading: main thread, except CutSendWorker, which runs on the worker thread of one send while
// the main thread only runs the progress window; the worker is joined when that window has ended.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <thread>

#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/TDW_LogFile.h"
#include "document/TDW_Pen.h"
#include "windowing/CarbonTypes.h"

class CDW_Dialog;
class CDW_KoltCutHost;
class CDW_KoltCutter;
class CDW_KoltCutterSettings;
class CDW_KoltDevice;
class CDW_KoltProgress;
class CDW_KoltProgressDialog;
class TDW_DirectCommandList;
class TDW_KoltDocument;
class TDW_KoltPage;

class CDW_KoltCutUI {
 public:
  // Run flags.
  enum : std::uint32_t {
    kRunPrintCut = 0x1,
    kRunCutByColor = 0x2,
    kRunCut = 0x4,
    kRunCalibrate = 0x100,
    kRunCalibrateOrigin = 0x200,
    kRunBlackoutFromCalibration = 0x400,
    kRunSettingsOnly = 0x800,
    kRunNetworkJob = 0x1000,
  };
  // The job index that stops the run.
  static constexpr std::int32_t kStopIndex = 0xffff;
  static constexpr std::int32_t kPrintCutRecordSize = 132;
  // Signatures of the windows the run shows.
  static constexpr std::int32_t kInsertPenDialogId = 2160;
  static constexpr std::int32_t kInsertBladeDialogId = 2161;
  static constexpr std::int32_t kColorJobDialogId = 2918;

  using Phase = bool (CDW_KoltCutUI::*)();
  using StartPhase = bool (CDW_KoltCutUI::*)(CDW_KoltCutter* cutter, std::uint32_t flags);
  using PrepareRoutine = void (CDW_KoltCutUI::*)(TDW_CutJobList& jobs, CDW_KoltCutterSettings* settings);
  using Routine = void (CDW_KoltCutUI::*)();

  // The phase table: one slot per step of the cutter family; an empty slot is null.
  struct Phases {
    StartPhase startPhase = nullptr;
    Phase cutDialogPhase = nullptr;
    Phase cutterSettingsPhase = nullptr;
    Phase testCutPhase = nullptr;
    Phase printCutPhase = nullptr;
    Phase autoPrintCutPhase = nullptr;
    Phase calibratePhase = nullptr;
    Phase calibrateEditPhase = nullptr;
    Phase calibrateAutoPhase = nullptr;
    Phase originCalibratePhase = nullptr;
    Phase setOriginPhase = nullptr;
    Phase replaceToolPhase = nullptr;
  };
  // What the worker thread of one send receives.
  struct WorkerBlock {
    CDW_KoltDevice* driver = nullptr;
    TDW_KoltDocument* document = nullptr;
    TDW_KoltPage* page = nullptr;
    CDW_KoltCutterSettings* jobSettings = nullptr;  // carries the job request
    CDW_KoltProgress* progress = nullptr;
    CDW_KoltCutUI* owner = nullptr;
    bool result = false;
  };

  explicit CDW_KoltCutUI(CDW_KoltCutHost* host);
  CDW_KoltCutUI(const CDW_KoltCutUI&) = delete;
  CDW_KoltCutUI& operator=(const CDW_KoltCutUI&) = delete;
  virtual ~CDW_KoltCutUI();

  // ---- entries of the main window (each with the current cutter) ----
  // 'mP2c' (flags 1), 'mClz' (2: the ticked colours without the contours inside others), 'mCtP'
  // (4: the ticked colours, every contour), 'mCtS' (0x800). False when nothing was started: no
  // current document or page, no driver, no step for the maker.
  virtual bool Start(CDW_KoltCutter* cutter, std::uint32_t flags);
  // 'mClb' and 'mClo'; false in every case (the dialogs carry the run on).
  virtual bool StartCalibrate(CDW_KoltCutter* cutter);
  virtual bool StartCalibrateOrigin(CDW_KoltCutter* cutter);
  // A pre-rendered job received over the local network (borrowed until the send has ended).
  // False while a run is going on, without a current document or page, or without a driver.
  virtual bool RunNetworkJob(CDW_KoltCutter* cutter, TDW_DirectCommandList* job, std::uint32_t flags);

  // ---- the phase table ----
  virtual void ConfigurePhases(CDW_KoltCutter* cutter);
  // The start phase (the first step of Start).
  virtual bool StartRun(CDW_KoltCutter* cutter, std::uint32_t flags);
  virtual bool RunCutDialogPhase();
  virtual bool RunCutDialogPhaseB();
  virtual bool RunCutDialogPhaseC();
  virtual bool RunCutDialogPhaseD();
  virtual bool RunCutDialogPhaseE();
  virtual bool RunCutterSettingsPhase();
  virtual bool RunTestCutPhase();
  virtual bool RunPrintCutPhase();
  virtual bool RunAutoPrintCutPhase();
  virtual bool RunAutoPrintCutPhaseB();
  virtual bool RunExtraPhaseA();
  virtual bool RunExtraPhaseB();
  virtual bool RunExtraPhaseC();
  virtual bool RunExtraPhaseD();
  virtual bool RunExtraPhaseE();
  virtual bool RunCalibratePhase();
  virtual bool RunCalibrateEditPhase();
  virtual bool RunCalibrateEditPhaseB();
  virtual bool RunCalibrateAutoPhase();
  virtual bool RunSetOriginPhase();
  virtual bool RunReplaceToolPhase();
  // The steps a maker names but this program does not have; false.
  virtual bool ReservedPhase();

  virtual void PrepareOrientation();
  virtual bool Continue(std::uint32_t flags);

  // ---- results of the dialogs, handed over by the main window's runners ----
  virtual void OnCutDialogResult(std::int32_t code);
  virtual void OnCutterSettingsResult(std::int32_t code);
  virtual void OnTestCutResult(std::int32_t code);
  virtual void OnSetOriginResult(std::int32_t code);
  virtual void OnReplaceToolResult(std::int32_t code);
  virtual void OnPrintCutResult(std::int32_t code);
  virtual void OnCalibrateResult(std::int32_t code);
  virtual void OnCalibrateEditResult(std::int32_t code);
  virtual void OnCalibrateAutoResult(std::int32_t code);
  virtual void OnBlackoutChoice(std::int32_t code);
  virtual void OnColorJobResult(std::int32_t code);
  virtual void OnContinueChoice(std::int32_t code);

  // ---- the run ----
  void PrepareJobs(TDW_CutJobList& jobs, CDW_KoltCutterSettings* settings);
  void NextJob();
  void SendCurrentJob();
  void PrepareJobsBasic(TDW_CutJobList& jobs, CDW_KoltCutterSettings* settings);
  void NextJobBasic();
  void SendCurrentJobBasic();
  // Runs the progress window modally; its result goes to OnProgressEnded. The worker is joined
  // before that.
  bool ShowProgressAndSend();
  // Called by the main window when the progress window is shown: starts the worker of the send
  // on its own thread. True.
  virtual bool StartWorker(CDW_KoltProgress* progress);
  static int CutSendWorker(WorkerBlock* block);
  bool OnProgressEnded(std::int32_t code);
  void OnRetryChoice(std::int32_t answer);
  void OnRepeatChoice(std::int32_t answer);

  // ---- state, for the main window and tests ----
  const Phases& GetPhases() const { return phases_; }
  PrepareRoutine GetPrepareJobsRoutine() const { return prepareJobs_; }
  bool HasPrintCutRecord() const { return printCutRecord_ != nullptr; }
  const std::uint8_t* GetPrintCutRecord() const {
    return printCutRecord_ ? printCutRecord_->data() : nullptr;
  }
  std::uint32_t GetRunFlags() const { return runFlags_; }
  CDW_KoltDevice* GetDriver() const { return driver_; }
  TDW_KoltDocument* GetDocument() const { return document_; }
  CDW_KoltCutter* GetCutter() const { return cutter_; }
  CDW_KoltProgressDialog* GetProgress() const { return progress_.get(); }
  TDW_CutJobList& GetColorJobs() { return colorJobs_; }
  TDW_CutColorJob* GetCurrentJob() const { return currentJob_; }
  std::int32_t GetJobCount() const { return jobCount_; }
  std::int32_t GetJobIndex() const { return jobIndex_; }
  std::int32_t GetJobsSent() const { return jobsSent_; }
  bool GetSkipPenJobs() const { return skipPenJobs_; }
  bool GetSaveToFile() const { return saveToFile_; }
  // The output area of the run in inches: left, right, top, bottom.
  void GetOutputArea(double& left, double& right, double& top, double& bottom) const;
  TDW_LogFile& GetLog() { return log_; }
  // True while a worker thread of a send has not been joined.
  bool HasWorkerThread() const { return workerThread_.joinable(); }

 protected:
  // Dialog factories; each new dialog goes to the main window's runner, which takes it. Null for
  // the dialogs this edition does not have.
  virtual CDW_Dialog* NewCutDialog() { return nullptr; }
  virtual CDW_Dialog* NewCutterSettingsDialog() { return nullptr; }
  virtual CDW_Dialog* NewTestCutDialog();
  virtual CDW_Dialog* NewPrintCutDialog() { return nullptr; }
  virtual CDW_Dialog* NewAutoPrintCutDialog() { return nullptr; }
  virtual CDW_Dialog* NewExtraDialogA() { return nullptr; }
  virtual CDW_Dialog* NewExtraDialogB() { return nullptr; }
  virtual CDW_Dialog* NewExtraDialogC() { return nullptr; }
  virtual CDW_Dialog* NewExtraDialogF() { return nullptr; }
  virtual CDW_Dialog* NewExtraDialogI() { return nullptr; }
  virtual CDW_Dialog* NewCalibrateDialog() { return nullptr; }
  virtual CDW_Dialog* NewCalibrateEditDialog() { return nullptr; }
  virtual CDW_Dialog* NewCalibrateAutoDialog() { return nullptr; }
  // The jogging dialogs over the run's driver; none without a driver.
  virtual CDW_Dialog* NewSetOriginDialog();
  virtual CDW_Dialog* NewReplaceToolDialog();

  // The prompts of the run, each modal; they answer the prompt's result code.
  // Insert pen: 'ok  ' send, 'not!' skip this job, 'bSkp' skip every pen job of the run.
  virtual std::int32_t AskInsertPen(const TDW_Pen& pen);
  // Insert blade: 'ok  ' send, anything else stops the run.
  virtual std::int32_t AskInsertBlade();
  // The colour-job window for the job at a 0-based position: 'bCut', 'bSkp', 'bStp'.
  virtual std::int32_t AskColorJob(std::int32_t index);
  // The alerts of the run (the request form with a callback for the two questions).
  virtual void ShowRunAlert(int textId);
  virtual void AskRetry();
  virtual void AskRepeat();

  // Cleans up and deletes the driver.
  void DeleteDriver();
  // The current document and page of the main window; false (and no document) without either.
  bool TakeCurrentDocument();
  // A fresh driver of the cutter for the current document, with the run's log; false (and no
  // driver) without a document, page or driver.
  bool MakeDriver(CDW_KoltCutter* cutter);
  CDW_KoltCutterSettings* Settings() const;
  void ResetRegMarkAlignment();
  void Send();
  void EndRun();
  void EndBasicRun();
  bool RunPhase(Phase phase);
  void CallNextJob();
  void JoinWorker();
  bool ShowDataSentAlert() const;
  WindowRef ParentWindow() const;

  CDW_KoltCutHost* host_;
  Phases phases_;
  PrepareRoutine prepareJobs_ = nullptr;
  Routine nextJob_ = nullptr;
  WorkerBlock worker_;
  std::thread workerThread_;
  TDW_KoltDocument* document_ = nullptr;
  CDW_KoltDevice* driver_ = nullptr;  // owned
  CDW_KoltCutter* cutter_ = nullptr;
  std::uint32_t runFlags_ = 0;
  std::unique_ptr<std::array<std::uint8_t, kPrintCutRecordSize>> printCutRecord_;
  TDW_CutJobList colorJobs_;
  TDW_CutColorJob* currentJob_ = nullptr;
  double outputLeft_ = 0, outputRight_ = 0, outputTop_ = 0, outputBottom_ = 0;
  std::int32_t jobCount_ = 0, jobIndex_ = 0, jobsSent_ = 0;
  std::unique_ptr<TDW_Pen> lastPen_;
  bool saveToFile_ = false;
  TDW_LogFile log_;
  bool skipPenJobs_ = false;
  std::unique_ptr<CDW_KoltProgressDialog> progress_;
};
