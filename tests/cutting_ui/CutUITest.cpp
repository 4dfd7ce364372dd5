// The cut front end and its run, driven offscreen: a fake main window, a fake cutter and drivers
// whose sends really run on the worker thread while the progress window runs modally, and the
// prompts answered by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutColorJobDialog.h"
#include "cutting/ui/CDW_KoltCutHost.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_Pen.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "tests/support/WhenReady.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using CutUiCode = std::uint32_t;
constexpr CutUiCode kCutUiOk = FourCC("ok  ");
constexpr CutUiCode kCutUiNot = FourCC("not!");
constexpr CutUiCode kCutUiOther = FourCC("othr");  // the alert's third button ('No!!')

// What a fake driver does with one send.
struct CutUiSendScript {
  // The defaults describe a send that succeeds at once. It also stands in for sends beyond the end
  // of the script.
  bool result = true;
  std::int32_t error = 0;
  bool waitForCancel = false;  // lets the user cancel, then stops as a driver does
};

// Shared by the test, the fake cutter, its drivers and the fake main window.
struct CutUiBench {
  // Held around the event list and the send queue while a run goes on, since sends happen on the
  // worker thread and prompts are recorded on the main one. The tests clear and fill both without
  // it, between runs.
  std::mutex mutex;
  std::vector<std::string> events;
  std::deque<CutUiSendScript> sends;
  // Counted in the driver's constructor and destructor. Equal counts after a run mean that each
  // driver made was also deleted.
  int driversMade = 0;
  int driversDeleted = 0;
  bool makeDriver = true;
  // Once set it stays set, so a single send on the wrong thread fails the next ExpectRunEnded.
  bool sendOnMainThread = false;
  // Overwritten by each send, so it tells the mode during the last one, which can't be read any
  // more once the run has ended.
  bool blackoutAtSend = false;
  // Taken when the fixture is constructed, on the thread that runs the test.
  std::thread::id mainThread = std::this_thread::get_id();

  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(event);
  }
  // Hands out a copy, so the caller can compare and print it without holding the lock.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
};

std::string CutUiJoined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// A driver that sends nothing: it writes down what it was asked to send and ends as the next
// script says. Both ways of sending lead to the same routine and differ only in the word that
// opens the event.
class CutUiFakeDriver : public CDW_KoltDevice {
 public:
  explicit CutUiFakeDriver(CutUiBench& bench) : bench_(bench) { ++bench_.driversMade; }
  ~CutUiFakeDriver() override { ++bench_.driversDeleted; }

  bool SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) override {
    return Send("send", settings, receiver);
  }
  bool SendJobDirect(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) override {
    return Send("direct", settings, receiver);
  }

 private:
  // Runs on the worker thread. It takes one script, records an event and, if told to, waits for a
  // cancel. Job 1 of 2 with pen A and one object gives "send 1/2 A x1"; a blade job has no pen and
  // gives "send 2/2 x1".
  bool Send(const char* kind, CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
    CutUiSendScript script;
    {
      // The inner block ends the lock before Add is called below, because Add takes the same mutex
      // and a std::mutex can't be locked twice by one thread.
      std::lock_guard<std::mutex> lock(bench_.mutex);
      if (!bench_.sends.empty()) {
        script = bench_.sends.front();
        bench_.sends.pop_front();
      }
      if (std::this_thread::get_id() == bench_.mainThread) bench_.sendOnMainThread = true;
      bench_.blackoutAtSend = GetBlackoutMode();
    }
    std::string event = std::string(kind) + " " + std::to_string(settings->jobNumber) + "/" +
                        std::to_string(settings->jobCount);
    // A job received over the network has no colour job in the settings, so its event stops after
    // the numbers, as in "direct 0/1".
    if (const TDW_CutColorJob* job = settings->jobColorJob) {
      if (job->pen) event += " " + job->pen->name.ToStdString();
      event += " x" + std::to_string(job->objects.size());
    }
    bench_.Add(event);
    if (script.waitForCancel && receiver) {
      // Enabling the button is the signal the test waits for before it cancels, so the cancel
      // can't arrive before the send has begun.
      receiver->EnableCancel(true);
      // The time limit turns a cancel that never comes into a failed comparison instead of a test
      // that hangs.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!receiver->IsCancelled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    }
    // The error code is left in the driver itself; the return value tells just success or failure.
    error = script.error;
    return script.result;
  }

  CutUiBench& bench_;
};

// A cutter whose maker code can be changed between runs, which is how the tests pick a phase
// table. Its settings live as long as the fixture, so tool changes made in SetUp or at the start
// of a test hold for the runs that follow.
class CutUiFakeCutter : public CDW_KoltCutter {
 public:
  CutUiFakeCutter(CutUiBench& bench, std::int32_t maker) : bench_(bench) { makerCode = maker; }
  int GetKind() const override { return makerCode; }
  CDW_KoltDevice* CreateDevice() override {
    // Returns before a driver is constructed, so a refused driver does not count as made.
    if (!bench_.makeDriver) return nullptr;
    // The front end takes over this pointer and has to delete it; ExpectRunEnded compares the
    // counts.
    auto* driver = new CutUiFakeDriver(bench_);
    driver->cutter = this;
    return driver;
  }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }

  CDW_KoltCutterSettings settings{this, "Test"};

 private:
  CutUiBench& bench_;
};

// The main window as the front end sees it: runners answer by script, reports are recorded.
class CutUiFakeHost : public CDW_KoltCutHost {
 public:
  explicit CutUiFakeHost(CutUiBench& bench) : bench_(bench) {}

  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltCutUI* ui = nullptr;
  std::deque<CutUiCode> cutDialogAnswers;  // 'not!' once they run out
  // Called whenever the front end asks for the jobs, which happens inside Start. Left empty, the
  // job list stays empty.
  std::function<void(TDW_CutJobList&)> fillJobs;
  // Called while the cut dialog would be open. The run has its driver by then, so a test can
  // change that driver before the answer starts the sending.
  std::function<void()> beforeCutDialogAnswer;
  // Starts at -1, which is no valid side here, so an area that was never handed over can't pass
  // for a real one.
  double builtArea[4] = {-1, -1, -1, -1};  // left, top, right, bottom as handed over

  TDW_KoltDocument* GetDocument() override { return document; }
  TDW_KoltPage* GetCurrentPage() override { return page; }
  WindowRef GetMainWindowRef() override { return nullptr; }

  // Answers at once from inside the call, so what follows from the answer runs before this
  // returns. That is why a test can look at the finished run as soon as Start comes back.
  bool RunCutDialog(CDW_Dialog* dialog) override {
    if (!Runs("cut dialog", dialog)) return false;
    if (beforeCutDialogAnswer) beforeCutDialogAnswer();
    CutUiCode answer = kCutUiNot;
    if (!cutDialogAnswers.empty()) {
      // Taken off the queue before the result is reported, because the handler can open the cut
      // dialog again, after the settings or after a job is given up, and that inner call must find
      // the next answer.
      answer = cutDialogAnswers.front();
      cutDialogAnswers.pop_front();
    }
    ui->OnCutDialogResult(static_cast<std::int32_t>(answer));
    return true;
  }
  // Answers with ok each time; which step comes next is for the front end to decide.
  bool RunCutterSettingsDialog(CDW_Dialog* dialog) override {
    if (!Runs("settings dialog", dialog)) return false;
    ui->OnCutterSettingsResult(static_cast<std::int32_t>(kCutUiOk));
    return true;
  }
  // This runner and the ones below only record that they ran. A test that needs their result calls
  // the matching result method of the front end itself.
  bool RunTestCutDialog(CDW_Dialog* dialog) override { return Runs("test cut dialog", dialog); }
  bool RunPrintCutDialogSp2(CDW_Dialog* dialog) override { return Runs("print cut dialog", dialog); }
  bool RunPrintCutDialogSp4(CDW_Dialog* dialog) override { return Runs("auto print cut dialog", dialog); }
  bool RunCalibrateDialog(CDW_Dialog* dialog) override { return Runs("calibrate dialog", dialog); }
  bool RunCalibrateEditDialog(CDW_Dialog* dialog) override { return Runs("calibrate edit dialog", dialog); }
  bool RunCalibrateEditKnkDialog(CDW_Dialog* dialog) override {
    return Runs("calibrate edit dialog B", dialog);
  }
  bool RunCalibrateAutoDialog(CDW_Dialog* dialog) override { return Runs("calibrate auto dialog", dialog); }
  bool RunSetOriginDialog(CDW_Dialog* dialog) override { return Runs("set origin dialog", dialog); }
  bool RunReplaceToolDialog(CDW_Dialog* dialog) override { return Runs("replace tool dialog", dialog); }

  // The sides arrive as left, top, right, bottom, whereas GetOutputArea gives left, right, top,
  // bottom. Mixing the two orders swaps the middle pair.
  bool BuildColorJobs(TDW_KoltDocument*, TDW_CutJobList& jobs, double left, double top, double right,
                      double bottom) override {
    builtArea[0] = left;
    builtArea[1] = top;
    builtArea[2] = right;
    builtArea[3] = bottom;
    if (fillJobs) fillJobs(jobs);
    return true;
  }
  bool FinishJob() override {
    bench_.Add("finish");
    return true;
  }
  // The event joins the maker code and the driver's code, so error 20 of maker 10 reads "error
  // 10:20".
  void ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef) override {
    bench_.Add("error " + std::to_string(cutterKind) + ":" + std::to_string(errorCode));
  }
  void ShowCutterNotFound(std::int32_t, WindowRef) override {}
  bool ShowCutterManager() override { return true; }
  // Goes straight back to the front end, so the worker thread is a real one although the window
  // around it is a fake.
  bool StartProgressWork(CDW_KoltProgressDialog* dialog) override { return ui->StartWorker(dialog); }

 private:
  // A runner given no dialog runs nothing.
  bool Runs(const char* name, CDW_Dialog* dialog) {
    // Adds no event either, so a step without a dialog leaves no trace in the list. A dialog that
    // is given belongs to the runner, which deletes it.
    if (dialog == nullptr) return false;
    delete dialog;
    bench_.Add(name);
    return true;
  }

  CutUiBench& bench_;
};

// The front end with its prompts answered by script ('ok  ', 'bCut' once the answers run out).
class ScriptedCutUI : public CDW_KoltCutUI {
 public:
  ScriptedCutUI(CutUiFakeHost* host, CutUiBench& bench) : CDW_KoltCutUI(host), bench_(bench) {}

  // One queue for each kind of prompt, used up from the front. The run cases refill them before
  // each run.
  std::deque<CutUiCode> penAnswers, bladeAnswers, colorJobAnswers;
  bool hasCutDialog = true;
  bool hasSettingsDialog = true;
  // Runs in the middle of a run, while the front end waits for the pen answer, so a test can try
  // another entry at that moment.
  std::function<void()> duringPenPrompt;

 protected:
  CDW_Dialog* NewCutDialog() override { return hasCutDialog ? new CDW_Dialog() : nullptr; }
  CDW_Dialog* NewCutterSettingsDialog() override { return hasSettingsDialog ? new CDW_Dialog() : nullptr; }
  CDW_Dialog* NewTestCutDialog() override { return new CDW_Dialog(); }
  CDW_Dialog* NewCalibrateDialog() override { return new CDW_Dialog(); }
  CDW_Dialog* NewCalibrateEditDialog() override { return new CDW_Dialog(); }
  CDW_Dialog* NewSetOriginDialog() override { return new CDW_Dialog(); }
  CDW_Dialog* NewReplaceToolDialog() override { return new CDW_Dialog(); }
  std::int32_t AskInsertPen(const TDW_Pen& pen) override {
    bench_.Add("pen " + pen.name.ToStdString());
    if (duringPenPrompt) duringPenPrompt();
    return Next(penAnswers, kCutUiOk);
  }
  std::int32_t AskInsertBlade() override {
    bench_.Add("blade");
    return Next(bladeAnswers, kCutUiOk);
  }
  std::int32_t AskColorJob(std::int32_t index) override {
    // The index counts from 0 while the job number in a send event counts from 1: "colour job 0"
    // comes before "send 1/2".
    bench_.Add("colour job " + std::to_string(index));
    return Next(colorJobAnswers, FourCC("bCut"));
  }

 private:
  // Takes the next scripted answer, or the fallback once the queue is empty. The fallbacks carry
  // the run on, so a case only has to script the answers that change its course.
  static std::int32_t Next(std::deque<CutUiCode>& answers, CutUiCode fallback) {
    CutUiCode answer = fallback;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return static_cast<std::int32_t>(answer);
  }

  CutUiBench& bench_;
};

// Wires one document, page, cutter, host and front end together for a whole test. Modal windows
// are answered by OnModalWindow, and what happens in a run ends up as short strings in one list,
// so a test compares the complete order of events.
class CutUI : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The application settings are shared by the whole process, so the old value is kept and
    // TearDown puts it back. With the message off, a run shows no alert after a successful send.
    dataSentBefore_ = GetAppSettings().showCutDataSentWindow;
    GetAppSettings().showCutDataSentWindow = false;
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    host.document = &document;
    host.page = page;
    // The host and the front end need each other. The front end gets the host in its constructor,
    // and the way back is set here.
    host.ui = &ui;
    for (int i = 0; i < 3; ++i) {
      pens[i].Init();
      // The pens are called A, B and C, matching the letters of the job patterns and of the
      // events.
      pens[i].name = std::string(1, static_cast<char>('A' + i)).c_str();
    }
    // The jobs are kept as the page gives them: a blade that also draws.
    cutter.settings.GetTool(0)->holderKind = CDW_KoltCutterSettingsToolData::kHolderBlade;
    // Tests about splitting a page into pen and blade jobs, or about dropping draw objects, switch
    // this off again.
    cutter.settings.GetTool(0)->forceCutDraw = true;
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    GetAppSettings().showCutDataSentWindow = dataSentBefore_;
  }

  // The fixture owns the object and the jobs hold plain pointers to it. Growing the vector moves
  // the owners but not the objects, so earlier pointers stay valid.
  CDW_KoltObject* NewObject(std::int32_t cutDraw, const TDW_Pen* pen) {
    objects.push_back(std::make_unique<CDW_KoltObject>());
    objects.back()->SetCutDrawType(cutDraw);
    if (pen) objects.back()->SetPen(pen);
    return objects.back().get();
  }

  // Jobs from a pattern: 'A'..'C' a pen job with that pen, '-' a blade job.
  void JobsFromPattern(const std::string& pattern) {
    // The pattern is captured by value because this runs later, inside Start. Each call makes
    // fresh jobs and objects, as when a given-up job leads back to the cut dialog and the list is
    // needed anew.
    host.fillJobs = [this, pattern](TDW_CutJobList& jobs) {
      for (char c : pattern) {
        if (c == '-') {
          auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
          job->objects.push_back(NewObject(kCutDrawCut, nullptr));
          jobs.Add(job);
        } else {
          // The letter picks the pen by its distance from A, so a pattern may use just A, B and C.
          const TDW_Pen* pen = &pens[c - 'A'];
          auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindPen);
          job->SetPen(pen);
          job->objects.push_back(NewObject(kCutDrawDraw, pen));
          jobs.Add(job);
        }
      }
    };
  }

  // Every modal window that comes up takes one of these: the progress window is left to end by
  // itself (or cancelled when armed), an alert is recorded by the texts it shows and answered.
  void AnswerModalWindows(int count = 16) {
    // The count is only an upper limit for one run. Unused answers stay queued until
    // TestClearModalAnswers drops them.
    for (int i = 0; i < count; ++i) TestQueueModalAnswer([this](WindowRef w) { OnModalWindow(w); });
  }
  // Sorts a window by what it is: first the progress window, then the two insert prompts, and
  // whatever remains counts as an alert. The progress window adds no event.
  void OnModalWindow(WindowRef w) {
    // Goes through the host because one test replaces the front end; the fixture's own one would
    // then know of no progress window.
    CDW_KoltProgressDialog* progress = host.ui->GetProgress();
    if (progress && progress->GetWindow() == w) {
      if (cancelArmed) {
        // Disarmed at the first progress window, so one armed cancel stops one send.
        cancelArmed = false;
        // The send waits for the cancel, so the window stays up until it comes.
        const bool closeBox = cancelByCloseBox;
        kolt::test::WhenReady([progress] { return progress->CancelButton().IsEnabled(); },
                              [w, progress, closeBox] {
                                if (closeBox)
                                  progress->OnClose();
                                else
                                  TestHitControlByID(w, FourCC("not!"));
                              });
      }
      return;
    }
    const std::vector<std::string> texts = TestWindowTexts(w);
    const auto shows = [&texts](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // The real prompts are known by the line they show. The scripted front end answers without
    // opening a window, so these names appear just in the test that uses the program's own
    // prompts.
    for (const auto& [line, name] :
         {std::pair<std::string, std::string>{"Insert this pen into the holder:", "pen prompt"},
          {"Insert the blade into the holder.", "blade prompt"}}) {
      if (!shows(line)) continue;
      bench.Add(name);
      CutUiCode button = kCutUiOk;
      if (!promptAnswers.empty()) {
        button = promptAnswers.front();
        promptAnswers.pop_front();
      }
      EXPECT_TRUE(TestHitControlByID(w, button)) << name;
      return;
    }
    std::string event = "alert";
    // The expected texts come from the loaded strings by number, so the check does not depend on
    // the wording. An alert showing none of them is recorded as plain "alert", which no expected
    // list contains.
    for (int id : {3000, 3081, 1245, 3160}) {
      // An empty string is skipped, since a missing text could match an empty label and name the
      // wrong alert.
      const std::string text = CDW_String(id).GetText();
      if (!text.empty() && shows(text)) event += " " + std::to_string(id);
    }
    bench.Add(event);
    CutUiCode button = kCutUiOk;
    // An alert with no scripted answer is closed with ok.
    if (!alertAnswers.empty()) {
      button = alertAnswers.front();
      alertAnswers.pop_front();
    }
    EXPECT_TRUE(TestHitControlByID(w, button)) << event;
  }

  // The run ended cleanly: no driver, no progress window, no thread, every driver deleted.
  void ExpectRunEnded() {
    EXPECT_EQ(ui.GetDriver(), nullptr);
    EXPECT_EQ(ui.GetProgress(), nullptr);
    EXPECT_FALSE(ui.HasWorkerThread());
    EXPECT_EQ(bench.driversMade, bench.driversDeleted);
    // The job list has to be emptied at the end, because its jobs point at objects that belong to
    // the fixture.
    EXPECT_EQ(ui.GetColorJobs().Count(), 0);
    EXPECT_FALSE(bench.sendOnMainThread);
  }

  bool dataSentBefore_ = false;
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;  // outlive the jobs
  TDW_Pen pens[3];
  // Declared before the cutter, the host and the front end, which keep references to it. Members
  // are destroyed in reverse order, so it outlives them.
  CutUiBench bench;
  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  CutUiFakeCutter cutter{bench, 10};
  CutUiFakeHost host{bench};
  ScriptedCutUI ui{&host, bench};
  std::deque<CutUiCode> alertAnswers;
  std::deque<CutUiCode> promptAnswers;  // of the real insert-pen and insert-blade prompts
  bool cancelArmed = false;
  bool cancelByCloseBox = false;
};

// ---- phase tables ------------------------------------------------------------------------------

std::string CutUiPhaseName(CDW_KoltCutUI::Phase phase) {
  using UI = CDW_KoltCutUI;
  // A member function pointer can't be printed, so it is looked up by comparison. An empty slot
  // becomes a dash and a step missing from this table a question mark, which makes the test fail
  // visibly.
  const std::pair<UI::Phase, const char*> names[] = {
      {&UI::RunCutDialogPhase, "Cut"},
      {&UI::RunCutDialogPhaseB, "CutB"},
      {&UI::RunCutDialogPhaseC, "CutC"},
      {&UI::RunCutDialogPhaseD, "CutD"},
      {&UI::RunCutDialogPhaseE, "CutE"},
      {&UI::RunCutterSettingsPhase, "Set"},
      {&UI::RunTestCutPhase, "Test"},
      {&UI::RunPrintCutPhase, "P2c"},
      {&UI::RunAutoPrintCutPhase, "AutoP2c"},
      {&UI::RunAutoPrintCutPhaseB, "AutoP2cB"},
      {&UI::RunExtraPhaseA, "XA"},
      {&UI::RunExtraPhaseB, "XB"},
      {&UI::RunExtraPhaseC, "XC"},
      {&UI::RunExtraPhaseD, "XD"},
      {&UI::RunExtraPhaseE, "XE"},
      {&UI::RunCalibratePhase, "Cal"},
      {&UI::RunCalibrateEditPhase, "Edit"},
      {&UI::RunCalibrateEditPhaseB, "EditB"},
      {&UI::RunCalibrateAutoPhase, "CalAuto"},
      {&UI::RunSetOriginPhase, "Org"},
      {&UI::RunReplaceToolPhase, "Tool"},
      {&UI::ReservedPhase, "R"},
  };
  if (phase == nullptr) return "-";
  for (const auto& [p, name] : names)
    if (p == phase) return name;
  return "?";
}

// The slots in table order: start, cut dialog, cutter settings, test cut, print cut, auto print
// cut, calibrate, calibrate edit, calibrate auto, origin calibrate, set origin, replace tool; then
// the run routines (P prompting, b basic) and whether a print-and-cut record is made.
std::string CutUiDescribePhases(const CDW_KoltCutUI& ui) {
  const CDW_KoltCutUI::Phases& p = ui.GetPhases();
  std::string text = p.startPhase == nullptr ? "-" : p.startPhase == &CDW_KoltCutUI::StartRun ? "S" : "?";
  for (CDW_KoltCutUI::Phase phase :
       {p.cutDialogPhase, p.cutterSettingsPhase, p.testCutPhase, p.printCutPhase, p.autoPrintCutPhase,
        p.calibratePhase, p.calibrateEditPhase, p.calibrateAutoPhase, p.originCalibratePhase,
        p.setOriginPhase, p.replaceToolPhase}) {
    text += ' ';
    text += CutUiPhaseName(phase);
  }
  // Only the prompting routine is compared; a different one is shown as b.
  text += ui.GetPrepareJobsRoutine() == &CDW_KoltCutUI::PrepareJobs ? " | P" : " | b";
  text += ui.HasPrintCutRecord() ? " rec" : "";
  return text;
}

TEST_F(CutUI, PhaseTablesFollowTheMakerCode) {
  // Twelve slots: the start, then eleven steps. The single dash stands in the tenth place, the
  // origin calibration, which this table leaves empty.
  const std::string standard = "S Cut Set Test P2c AutoP2c Cal Edit CalAuto - Org Tool | P rec";
  const std::string none = "- - - - - - - - - - - - | b";
  // Read a row against the standard one: maker 22 has XA in the print cut slot and nothing in the
  // auto print cut slot, while maker 23 differs by AutoP2cB and EditB.
  const std::pair<std::int32_t, std::string> cases[] = {
      {10, standard},
      {30, standard},
      {55, standard},
      {22, "S Cut Set Test XA - Cal Edit CalAuto - Org Tool | P rec"},
      {23, "S Cut Set Test P2c AutoP2cB Cal EditB CalAuto - Org Tool | P rec"},
      {29, "S Cut Set Test P2c XB Cal Edit CalAuto - Org Tool | P rec"},
      {2, "S Cut Set Test P2c XC Cal Edit CalAuto - Org Tool | P rec"},
      {40, "S CutE - - - XD - XE - - - - | P rec"},
      {41, "S CutE - - - XD - XE - - - - | P rec"},
      {42, "S CutE - - - XD - XE - - - - | P rec"},
      {51, "S CutE - - - XD - XE - - - - | P rec"},
      {43, "S R Set - R - R R - - - - | P rec"},
      {44, "S R Set - R - R R - R - - | P rec"},
      {45, "S R Set - R - R R - R - - | P rec"},
      {14, "S CutC Set - - AutoP2c - - - - - - | b rec"},
      {37, "S CutD Set - - - - - - - - - | b rec"},
      {7, "S CutB - - - - - - - - - - | b"},
      {5, none},
      {6, none},
      {11, none},
      {13, none},
      {15, none},
      {49, none},
      {53, none},
      {1, none},
      {0, none},
      {56, none},
      {-3, none},
  };
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE("maker " + std::to_string(code));
    // The same front end is set up again for each code, so a slot left over from the row before
    // would show. The empty tables follow filled ones for that reason, too.
    cutter.makerCode = code;
    ui.ConfigurePhases(&cutter);
    EXPECT_EQ(CutUiDescribePhases(ui), expected);
    // The record has to start out zeroed for each maker that gets one, whatever the previous setup
    // left.
    if (ui.HasPrintCutRecord()) {
      const std::uint8_t* record = ui.GetPrintCutRecord();
      EXPECT_TRUE(std::all_of(record, record + CDW_KoltCutUI::kPrintCutRecordSize,
                              [](std::uint8_t b) { return b == 0; }));
    }
  }
}

// ---- entries -----------------------------------------------------------------------------------

TEST_F(CutUI, TheEngraverFindsNoStepAndOnlyTheNetworkFlagAnswersTrue) {
  // In the phase table this code has no start step and no other step, so there is nothing an entry
  // could run.
  cutter.makerCode = 11;
  for (std::uint32_t flags : {1u, 2u, 0u}) EXPECT_FALSE(ui.Start(&cutter, flags)) << flags;
  EXPECT_FALSE(ui.StartCalibrate(&cutter));
  EXPECT_FALSE(ui.StartCalibrateOrigin(&cutter));
  EXPECT_TRUE(bench.Events().empty()) << CutUiJoined(bench.Events());

  // A maker with a full table answers true for the network flag, though no driver is made and no
  // step runs. The filled start slot is the only effect.
  cutter.makerCode = 10;
  const int driversBefore = bench.driversMade;
  EXPECT_TRUE(ui.Start(&cutter, CDW_KoltCutUI::kRunNetworkJob));
  EXPECT_EQ(bench.driversMade, driversBefore);  // only the phase table was filled
  EXPECT_EQ(CutUiDescribePhases(ui).substr(0, 1), "S");
}

TEST_F(CutUI, NoDocumentOrPageOrDriverEndsEveryEntryWithFalse) {
  TDW_DirectCommandList received;
  struct Case {
    const char* name;
    bool document, page, driver;
  };
  const Case cases[] = {
      {"no document", false, true, true}, {"no page", true, false, true}, {"no driver", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.document = c.document ? &document : nullptr;
    host.page = c.page ? page : nullptr;
    bench.makeDriver = c.driver;
    // The count must not move in any of the three cases. With makeDriver off CreateDevice returns
    // before constructing a driver, so that case leaves it unchanged as well.
    const int driversBefore = bench.driversMade;
    // The flags cover a plain run and several special ones: the check for document, page and
    // driver comes before the choice of step in each.
    for (std::uint32_t flags : {0u, 1u, 2u, 0x800u}) EXPECT_FALSE(ui.Start(&cutter, flags)) << flags;
    EXPECT_FALSE(ui.StartCalibrate(&cutter));
    EXPECT_FALSE(ui.StartCalibrateOrigin(&cutter));
    EXPECT_FALSE(ui.RunNetworkJob(&cutter, &received, 4096));
    // Without a document no driver is even made.
    EXPECT_EQ(bench.driversMade, driversBefore);
    EXPECT_EQ(ui.GetDriver(), nullptr);
    EXPECT_EQ(ui.GetProgress(), nullptr);
  }
  EXPECT_TRUE(bench.Events().empty()) << CutUiJoined(bench.Events());
}

TEST_F(CutUI, CutterSettingsOnlyRunsTheSettingsDialogAndStops) {
  EXPECT_TRUE(ui.Start(&cutter, CDW_KoltCutUI::kRunSettingsOnly));
  EXPECT_EQ(bench.Events(), std::vector<std::string>{"settings dialog"});
  // The flags are back to 0, so the settings-only mode does not leak into the next run.
  EXPECT_EQ(ui.GetRunFlags(), 0u);

  // Outside a settings-only run the settings dialog goes back to the cut dialog.
  bench.events.clear();
  // The first answer opens the settings, whose ok leads back to the cut dialog, and the second
  // answer then cancels it. Hence two cut dialogs and one finish.
  host.cutDialogAnswers = {FourCC("bSet"), kCutUiNot};
  EXPECT_TRUE(ui.Start(&cutter, 0));
  EXPECT_EQ(bench.Events(),
            (std::vector<std::string>{"cut dialog", "settings dialog", "cut dialog", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, DialogResultsLeadToTheNextStep) {
  // The return value is false even though the calibrate dialog does run, as the event list shows.
  // Callers can't read it as a failure.
  EXPECT_FALSE(ui.StartCalibrate(&cutter));
  EXPECT_EQ(ui.GetRunFlags(), CDW_KoltCutUI::kRunCalibrate);
  // Takes a literal of exactly four characters plus its terminator, so a code of the wrong length
  // does not compile.
  const auto code = [](const char(&text)[5]) { return static_cast<std::int32_t>(FourCC(text)); };
  ui.OnCalibrateResult(code("bEdt"));
  ui.OnCalibrateResult(code("ok  "));  // a calibration alone ends with its dialog
  ui.OnBlackoutChoice(code("not!"));
  // The laser choice runs the calibrate dialog a second time and replaces the run flags; the
  // refusal in the line before does nothing.
  ui.OnBlackoutChoice(code("bLzr"));
  EXPECT_EQ(ui.GetRunFlags(), CDW_KoltCutUI::kRunBlackoutFromCalibration);
  ui.OnCalibrateResult(code("ok  "));  // no origin calibration for this maker: nothing
  ui.OnCutDialogResult(code("bOrg"));
  ui.OnCutDialogResult(code("bTlr"));
  ui.OnCutDialogResult(code("bTct"));
  // From the cut dialog this request opens the calibrate edit dialog, not the calibrate dialog
  // that StartCalibrate ran.
  ui.OnCutDialogResult(code("bCal"));
  ui.OnSetOriginResult(code("ok  "));  // back to the cut dialog, which is cancelled
  EXPECT_EQ(bench.Events(),
            (std::vector<std::string>{"calibrate dialog", "calibrate edit dialog", "calibrate dialog",
                                      "set origin dialog", "replace tool dialog", "test cut dialog",
                                      "calibrate edit dialog", "cut dialog", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();

  // A print-and-cut calibration request of maker 23 runs the calibration.
  bench.events.clear();
  cutter.makerCode = 23;
  // This opens no dialog and again returns false. The print cut answers that follow are given by
  // hand, and the second one ends the work by letting the driver go.
  EXPECT_FALSE(ui.StartCalibrateOrigin(&cutter));
  ui.OnPrintCutResult(code("bCal"));
  ui.OnPrintCutResult(code("not!"));  // lets the driver go
  EXPECT_EQ(bench.Events(), std::vector<std::string>{"calibrate dialog"}) << CutUiJoined(bench.Events());
  EXPECT_EQ(ui.GetDriver(), nullptr);
}

// ---- the output area ---------------------------------------------------------------------------

// A vertical mat lies in the design as stored, a horizontal one turned: the output area is the
// cutting area where the design lies, and the orientation hands AdjustDevicePoint the mat's
// extents along the machine's axes (the Qel takes the 12 x 24 mat along its 24 inches either way;
// the makers whose machines take the mat turned, along its 12).
TEST_F(CutUI, TheOutputAreaIsTheCuttingAreaWhereTheDesignLiesOnTheMat) {
  // Thousandths of an inch, so this is the 12 by 24 mat of the table below.
  document.SetMatSizeThousandths(12000, 24000);
  document.cutAreaLeft = 0.25;
  document.cutAreaRight = 11.5;
  document.cutAreaTop = 0.75;
  document.cutAreaBottom = 23.0;
  struct Case {
    std::int32_t maker, orientation;
    double left, right, top, bottom, angle, width, height;
  };
  // With orientation 1 the stored sides are used as they are. With 0 they trade places: left and
  // right become the stored top and bottom, 0.75 and 23, and top and bottom become 0.25 and 11.5.
  // Makers 10 and 28 get the same area but opposite angles, 90 and 0, and swapped extents.
  const Case cases[] = {
      {10, 1, 0.25, 11.5, 0.75, 23.0, 90, 24, 12}, {10, 0, 0.75, 23.0, 0.25, 11.5, 0, 24, 12},
      {28, 1, 0.25, 11.5, 0.75, 23.0, 0, 12, 24},  {28, 0, 0.75, 23.0, 0.25, 11.5, 90, 12, 24},
      {43, 1, 0.25, 11.5, 0.75, 23.0, 0, 12, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("maker " + std::to_string(c.maker) + " orientation " + std::to_string(c.orientation));
    cutter.makerCode = c.maker;
    document.orientation = c.orientation;
    // Cancelling is enough here: the area is worked out and handed to the job builder before the
    // dialog is answered, and it can still be read after the run.
    host.cutDialogAnswers = {kCutUiNot};
    ASSERT_TRUE(ui.Start(&cutter, 0));
    double left = 0, right = 0, top = 0, bottom = 0;
    ui.GetOutputArea(left, right, top, bottom);
    EXPECT_DOUBLE_EQ(left, c.left);
    EXPECT_DOUBLE_EQ(right, c.right);
    EXPECT_DOUBLE_EQ(top, c.top);
    EXPECT_DOUBLE_EQ(bottom, c.bottom);
    // The main window builds the jobs with the same area, in its argument order.
    EXPECT_DOUBLE_EQ(host.builtArea[0], c.left);
    EXPECT_DOUBLE_EQ(host.builtArea[1], c.top);
    EXPECT_DOUBLE_EQ(host.builtArea[2], c.right);
    EXPECT_DOUBLE_EQ(host.builtArea[3], c.bottom);
    // Never an inverted (empty) area.
    EXPECT_LT(left, right);
    EXPECT_LT(top, bottom);
    // The -1 is not a possible result, so an angle that was not filled in would be noticed even
    // where 0 is expected.
    double angle = -1, width = 0, height = 0;
    GetOutputOrientation(&angle, &width, &height);
    EXPECT_DOUBLE_EQ(angle, c.angle);
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
  }
}

// ---- the run's prompts, skips, cancels and retries ---------------------------------------------

struct CutUiRunCase {
  const char* name;
  std::string jobs;  // see JobsFromPattern
  // Answers in the order they are used up. An empty list means the fallbacks: not! for the cut
  // dialog, bCut for the colour-job window and ok for the others.
  std::vector<CutUiCode> cutDialog, pen, blade, colorJob, alerts;
  // One entry for each send that must not simply succeed; sends after the last entry succeed.
  std::vector<CutUiSendScript> sends;
  bool dataSentAlert;
  // Arms one cancel in the progress window. It needs a send script that waits, or the send could
  // be over before the cancel comes.
  bool cancel;
  std::vector<std::string> expected;
};

TEST_F(CutUI, RunSequences) {
  const CutUiCode bSkp = FourCC("bSkp"), bStp = FourCC("bStp"), bSav = FourCC("bSav");
  // Job numbers keep their place in the full list: with jobs AB- and skip-all at pen A, pen B is
  // not asked for and the blade job is still sent as 3/3. A list of blade jobs alone shows the
  // colour-job window when there are several, while a list with a pen job asks for the blade
  // instead. Error 4 brings the send-again alert, whose three buttons lead to a resend, a
  // cancelled run or the cut dialog.
  const CutUiRunCase cases[] = {
      {"a pen job then a blade job: insert pen, then insert blade",
       "A-",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "pen A", "send 1/2 A x1", "blade", "send 2/2 x1", "finish"}},
      {"the skip-all answer skips every later pen job without asking",
       "AB-",
       {kCutUiOk},
       {bSkp},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "pen A", "blade", "send 3/3 x1", "finish"}},
      {"refusing the pen skips only that job",
       "AB-",
       {kCutUiOk},
       {kCutUiNot, kCutUiOk},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "pen A", "pen B", "send 2/3 B x1", "blade", "send 3/3 x1", "finish"}},
      {"refusing the blade stops the run",
       "A--",
       {kCutUiOk},
       {},
       {kCutUiNot},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "pen A", "send 1/3 A x1", "blade", "finish"}},
      {"every blade job after a pen job asks again",
       "A--",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "pen A", "send 1/3 A x1", "blade", "send 2/3 x1", "blade", "send 3/3 x1", "finish"}},
      {"a cancelled cut dialog ends the run",
       "-",
       {kCutUiNot},
       {},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "finish"}},
      {"a single blade job is sent without the colour-job window",
       "-",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "send 1/1 x1", "finish"}},
      {"two blade jobs show the colour-job window before each",
       "--",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       false,
       false,
       {"cut dialog", "colour job 0", "send 1/2 x1", "colour job 1", "send 2/2 x1", "finish"}},
      {"skip in the colour-job window",
       "--",
       {kCutUiOk},
       {},
       {},
       {bSkp},
       {},
       {},
       false,
       false,
       {"cut dialog", "colour job 0", "colour job 1", "send 2/2 x1", "finish"}},
      {"stop in the colour-job window",
       "--",
       {kCutUiOk},
       {},
       {},
       {bStp},
       {},
       {},
       false,
       false,
       {"cut dialog", "colour job 0", "finish"}},
      {"cancelled in the progress window: the cancel message ends the run",
       "--",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {{false, 0, true}},
       false,
       true,
       {"cut dialog", "colour job 0", "send 1/2 x1", "alert 3000", "finish"}},
      {"a failed send offers to send again",
       "-",
       {kCutUiOk},
       {},
       {},
       {},
       {kCutUiOk},
       {{false, 4}, {true, 0}},
       false,
       false,
       {"cut dialog", "send 1/1 x1", "alert 3160", "send 1/1 x1", "finish"}},
      {"refusing to send again cancels the run",
       "-",
       {kCutUiOk},
       {},
       {},
       {},
       {kCutUiNot, kCutUiOk},
       {{false, 4}},
       false,
       false,
       {"cut dialog", "send 1/1 x1", "alert 3160", "alert 3000", "finish"}},
      {"giving up the job goes back to the cut dialog",
       "-",
       {kCutUiOk, kCutUiNot},
       {},
       {},
       {},
       {kCutUiOther},
       {{false, 4}},
       false,
       false,
       {"cut dialog", "send 1/1 x1", "alert 3160", "cut dialog", "finish"}},
      {"a driver error is reported and ends the run",
       "--",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {{false, 20}},
       false,
       false,
       {"cut dialog", "colour job 0", "send 1/2 x1", "error 10:20", "finish"}},
      {"the data-sent message of a single job",
       "-",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       true,
       false,
       {"cut dialog", "send 1/1 x1", "alert 3081", "finish"}},
      {"the data-sent message after each of several jobs",
       "--",
       {kCutUiOk},
       {},
       {},
       {},
       {},
       {},
       true,
       false,
       {"cut dialog", "colour job 0", "send 1/2 x1", "alert 3081", "colour job 1", "send 2/2 x1",
        "alert 3081", "finish"}},
      {"saved to a file: the saved message",
       "-",
       {bSav},
       {},
       {},
       {},
       {},
       {},
       true,
       false,
       {"cut dialog", "send 1/1 x1", "alert 1245", "finish"}},
  };
  for (const CutUiRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The front end, host and cutter are the same for all cases, so anything a run leaves behind
    // shows up in the next one.
    bench.events.clear();
    // Assigning replaces the queues, so scripts or answers that the previous case did not use are
    // gone.
    bench.sends.assign(c.sends.begin(), c.sends.end());
    JobsFromPattern(c.jobs);
    host.cutDialogAnswers.assign(c.cutDialog.begin(), c.cutDialog.end());
    ui.penAnswers.assign(c.pen.begin(), c.pen.end());
    ui.bladeAnswers.assign(c.blade.begin(), c.blade.end());
    ui.colorJobAnswers.assign(c.colorJob.begin(), c.colorJob.end());
    alertAnswers.assign(c.alerts.begin(), c.alerts.end());
    GetAppSettings().showCutDataSentWindow = c.dataSentAlert;
    cancelArmed = c.cancel;
    AnswerModalWindows();

    EXPECT_TRUE(ui.Start(&cutter, 0));
    EXPECT_EQ(bench.Events(), c.expected) << CutUiJoined(bench.Events());
    ExpectRunEnded();
    // An alert answer left over means that an alert the case counted on did not come up.
    EXPECT_TRUE(alertAnswers.empty());
    // Without this the unused window answers would pile up from case to case.
    TestClearModalAnswers();
  }
}

TEST_F(CutUI, ClosingTheProgressWindowCancelsLikeItsCancelButton) {
  JobsFromPattern("--");
  host.cutDialogAnswers = {kCutUiOk};
  // Error 0 together with a cancel leads to the cancel message. The same failed result without a
  // cancel is reported as an error, see the driver error test.
  bench.sends = {{false, 0, true}};
  cancelArmed = true;
  // Takes the OnClose way instead of pressing the button; the expected events are those of the
  // button case.
  cancelByCloseBox = true;
  AnswerModalWindows();
  EXPECT_TRUE(ui.Start(&cutter, 0));
  EXPECT_EQ(bench.Events(),
            (std::vector<std::string>{"cut dialog", "colour job 0", "send 1/2 x1", "alert 3000", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, APageOfPenAndBladeObjectsIsSplitIntoPenJobsBeforeTheBladeJob) {
  // The holder follows the job: the draw objects go into one job per pen, placed first; an
  // object without a pen, with no pen library to take one from, stays in the blade job.
  RegisterNearestPenFinder(nullptr);
  // SetUp's blade that also draws would keep the page's job whole, so the holder is changed for
  // this test.
  cutter.settings.GetTool(0)->holderKind = CDW_KoltCutterSettingsToolData::kHolderByJob;
  cutter.settings.GetTool(0)->forceCutDraw = false;
  host.fillJobs = [this](TDW_CutJobList& jobs) {
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    // Two cut objects, two draw objects with pen B and one draw object without a pen. The split
    // gives a pen B job with 2 objects and a blade job with the remaining 3, where the page had a
    // single job.
    job->objects = {NewObject(kCutDrawCut, nullptr), NewObject(kCutDrawDraw, &pens[1]),
                    NewObject(kCutDrawDraw, nullptr), NewObject(kCutDrawDraw, &pens[1]),
                    NewObject(kCutDrawCut, nullptr)};
    jobs.Add(job);
  };
  host.cutDialogAnswers = {kCutUiOk};
  AnswerModalWindows();
  EXPECT_TRUE(ui.Start(&cutter, 0));
  EXPECT_EQ(bench.Events(), (std::vector<std::string>{"cut dialog", "pen B", "send 1/2 B x2", "blade",
                                                      "send 2/2 x3", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, WithAnOutputFilePenJobsAreSentWithoutThePenPrompt) {
  JobsFromPattern("AB");
  host.cutDialogAnswers = {kCutUiOk};
  const CDW_FilePath file("/tmp/cut-ui-test-output");
  // Set from inside the cut dialog because the driver does not exist before Start. The file is
  // passed by address and lives until the test ends, past the whole run.
  host.beforeCutDialogAnswer = [this, &file] { ui.GetDriver()->SetOutputFile(&file); };
  AnswerModalWindows();
  EXPECT_TRUE(ui.Start(&cutter, 0));
  EXPECT_EQ(bench.Events(),
            (std::vector<std::string>{"cut dialog", "send 1/2 A x1", "send 2/2 B x1", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, CutByColourSendsTheTickedGroupsInOneBlackoutJob) {
  // Switched off so that the draw object in the red group is at risk of being dropped; its
  // survival then shows the effect of blackout.
  cutter.settings.GetTool(0)->forceCutDraw = false;
  host.fillJobs = [this](TDW_CutJobList& jobs) {
    CDW_KoltObject* red = NewObject(kCutDrawCut, nullptr);
    red->SetFillType(1);
    red->SetFillColor(0x0000FF);
    CDW_KoltObject* blue = NewObject(kCutDrawCut, nullptr);
    blue->SetFillType(1);
    blue->SetFillColor(0xFF0000);
    CDW_KoltObject* red2 = NewObject(kCutDrawDraw, nullptr);
    red2->SetFillType(1);
    red2->SetFillColor(0x0000FF);
    // Groups follow first use: red, holding the first and third object, is group 0 and blue is
    // group 1. With blue unticked two objects remain, which gives "x2" in one job.
    jobs.colorGroups.Build({red, blue, red2});
    jobs.colorGroups.Groups()[1]->checked = false;  // blue left out
  };
  AnswerModalWindows();
  // No cut dialog appears in the events: with this flag the run goes straight to sending.
  EXPECT_TRUE(ui.Start(&cutter, CDW_KoltCutUI::kRunCutByColor));
  // Blackout keeps the jobs as they are: the draw object is not dropped, no prompt is shown.
  EXPECT_EQ(bench.Events(), (std::vector<std::string>{"send 1/1 x2", "finish"}))
      << CutUiJoined(bench.Events());
  EXPECT_TRUE(bench.blackoutAtSend);
  ExpectRunEnded();
}

TEST_F(CutUI, ATestCutRequestWithoutATestCutStepSendsAtOnce) {
  cutter.makerCode = 40;  // its cut dialog shows nothing; the dialog's answer comes by hand
  JobsFromPattern("-");
  AnswerModalWindows();
  // Start returns true and the run stays open with nothing sent yet, waiting for the dialog result
  // that is passed in below.
  ASSERT_TRUE(ui.Start(&cutter, 0));
  EXPECT_TRUE(bench.Events().empty()) << CutUiJoined(bench.Events());
  ui.OnCutDialogResult(static_cast<std::int32_t>(FourCC("bTct")));
  EXPECT_EQ(bench.Events(), (std::vector<std::string>{"send 1/1 x1", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, DriverErrorsGoToTheMainWindowsReportWithTheMakerCode) {
  // These codes end the run with a report, unlike 4, which offers to send again. The 0 shows that
  // a failed send is reported even when the driver gives no error code.
  for (std::int32_t error : {1, 19, 20, 26, 0}) {
    SCOPED_TRACE(error);
    bench.events.clear();
    bench.sends = {{false, error}};
    JobsFromPattern("-");
    host.cutDialogAnswers = {kCutUiOk};
    AnswerModalWindows();
    EXPECT_TRUE(ui.Start(&cutter, 0));
    EXPECT_EQ(bench.Events(), (std::vector<std::string>{"cut dialog", "send 1/1 x1",
                                                        "error 10:" + std::to_string(error), "finish"}))
        << CutUiJoined(bench.Events());
    ExpectRunEnded();
    TestClearModalAnswers();
  }
}

// The front end with the program's own prompts; only the cut dialog is scripted.
class CutUiWithPrompts : public CDW_KoltCutUI {
 public:
  using CDW_KoltCutUI::CDW_KoltCutUI;

 protected:
  // The other prompts are left alone, so the real insert windows open and OnModalWindow has to
  // answer them.
  CDW_Dialog* NewCutDialog() override { return new CDW_Dialog(); }
};

TEST_F(CutUI, TheInsertPenAndInsertBladePromptsComeUpInTurn) {
  struct Case {
    const char* name;
    std::string jobs;
    std::vector<CutUiCode> answers;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"pen, then blade",
       "A-",
       {kCutUiOk, kCutUiOk},
       {"cut dialog", "pen prompt", "send 1/2 A x1", "blade prompt", "send 2/2 x1", "finish"}},
      {"skip all pens",
       "AB-",
       {FourCC("bSkp"), kCutUiOk},
       {"cut dialog", "pen prompt", "blade prompt", "send 3/3 x1", "finish"}},
      {"the blade refused",
       "A-",
       {kCutUiOk, kCutUiNot},
       {"cut dialog", "pen prompt", "send 1/2 A x1", "blade prompt", "finish"}},
  };
  CutUiWithPrompts prompting(&host);
  // The host hands the dialog results and the worker start to this pointer, and the modal window
  // handler finds the progress window through it. Left at the fixture's front end, the answers
  // would go to the wrong one.
  host.ui = &prompting;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bench.events.clear();
    JobsFromPattern(c.jobs);
    host.cutDialogAnswers = {kCutUiOk};
    // These answer real windows by pressing the button with that code, so a button missing from
    // the prompt fails too.
    promptAnswers.assign(c.answers.begin(), c.answers.end());
    AnswerModalWindows();
    EXPECT_TRUE(prompting.Start(&cutter, 0));
    EXPECT_EQ(bench.Events(), c.expected) << CutUiJoined(bench.Events());
    EXPECT_TRUE(promptAnswers.empty());
    // ExpectRunEnded looks at the fixture's front end, so the end of this one is checked directly.
    EXPECT_EQ(prompting.GetDriver(), nullptr);
    EXPECT_EQ(prompting.GetProgress(), nullptr);
    EXPECT_FALSE(prompting.HasWorkerThread());
    TestClearModalAnswers();
  }
  // The replacement is local to this test and is destroyed when it ends, so the host must not keep
  // pointing at it.
  host.ui = &ui;
}

// ---- the local network -------------------------------------------------------------------------

TEST_F(CutUI, ANetworkJobIsSentDirectlyAndRefusedWhileARunGoesOn) {
  TDW_DirectCommandList received;
  cutter.RememberModel();
  AnswerModalWindows();
  EXPECT_TRUE(ui.RunNetworkJob(&cutter, &received, CDW_KoltCutUI::kRunNetworkJob));
  // No dialog and no finish, just the direct send. Its numbers read 0/1 because a received job has
  // no place in a job list.
  EXPECT_EQ(bench.Events(), std::vector<std::string>{"direct 0/1"}) << CutUiJoined(bench.Events());
  // The received job is the caller's: the settings let go of it.
  EXPECT_EQ(cutter.settings.directJob, nullptr);
  EXPECT_EQ(ui.GetProgress(), nullptr);
  EXPECT_FALSE(ui.HasWorkerThread());
  TestClearModalAnswers();

  // While a run waits in a prompt, a received job is refused and nothing is sent for it.
  bench.events.clear();
  JobsFromPattern("A");
  host.cutDialogAnswers = {kCutUiOk};
  // Starts as true, so the test also fails if the hook below never runs.
  bool accepted = true;
  // Called from the pen prompt of the run started below, when that run already holds a driver. The
  // refused job must leave no direct event and must not disturb the run, which goes on to send its
  // own job.
  ui.duringPenPrompt = [&] {
    accepted = ui.RunNetworkJob(&cutter, &received, CDW_KoltCutUI::kRunNetworkJob);
  };
  AnswerModalWindows();
  EXPECT_TRUE(ui.Start(&cutter, 0));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(bench.Events(), (std::vector<std::string>{"cut dialog", "pen A", "send 1/1 A x1", "finish"}))
      << CutUiJoined(bench.Events());
  ExpectRunEnded();
}

TEST_F(CutUI, AFailedNetworkSendIsReported) {
  TDW_DirectCommandList received;
  // The failure takes the same way to the host's report as in a normal run, but no finish follows
  // it.
  bench.sends = {{false, 20}};
  AnswerModalWindows();
  EXPECT_TRUE(ui.RunNetworkJob(&cutter, &received, CDW_KoltCutUI::kRunNetworkJob));
  EXPECT_EQ(bench.Events(), (std::vector<std::string>{"direct 0/1", "error 10:20"}))
      << CutUiJoined(bench.Events());
  EXPECT_FALSE(ui.HasWorkerThread());
}

// ---- the colour-job window ---------------------------------------------------------------------

TEST_F(CutUI, TheColourJobWindowNamesTheJobAndAnswersWithItsButtons) {
  TDW_CutJobList jobs;
  for (int i = 0; i < 5; ++i) jobs.Add(new TDW_CutColorJob());
  struct Case {
    std::int32_t index;
    CutUiCode button;
    const char* caption;
  };
  // The caption adds one to the index and takes the total from the list. The last case asks for
  // index 9 of five jobs and still expects 10 of 5: the number is not limited to the count.
  const Case cases[] = {{0, FourCC("bCut"), "Job 1 of 5"},
                        {4, FourCC("bSkp"), "Job 5 of 5"},
                        {2, FourCC("bStp"), "Job 3 of 5"},
                        {9, FourCC("bCut"), "Job 10 of 5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CDW_KoltCutColorJobPrompt dialog(&document, nullptr, &jobs, c.index, nullptr);
    std::vector<std::string> texts;
    // Queued before DoModal because that call blocks; the answer runs while the window is up.
    // Capturing the dialog by reference works since it outlives the call.
    TestQueueModalAnswer([&](WindowRef w) {
      texts = TestWindowTexts(w);
      // A command the window does not know is turned down and leaves it open, so the button
      // pressed next still decides the result.
      EXPECT_FALSE(dialog.OnCommand(FourCC("bZzz"), nullptr));
      EXPECT_TRUE(TestHitControlByID(w, c.button));
    });
    // The code of the pressed button comes back as the result of the modal call, without any
    // translation.
    EXPECT_EQ(
        dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobPrompt::kDialogId),
        static_cast<std::int32_t>(c.button));
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.caption), texts.end()) << CutUiJoined(texts);
  }
}

}  // namespace
