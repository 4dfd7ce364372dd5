// The engrave command from the main window to the laser, offscreen: a program whose installer
// offers the Qel engraver family, the engraver as the current cutter, a page built here with a cut
// square and a filled square, and the engraver's connection on a serial port whose other end is a
// thread of the test. The settings dialog's answer is handed over where the main window's runner
// hands it over, after doing what the dialog does on its way out (one colour job of the ticked
// groups; the job file for 'bSav'). Every run must end without a driver, progress window or thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CutterFamilies.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/TDW_DevicePort.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/ui/CDW_KoltEngraveUI.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/ApplicationFiles.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/CutMachinePeer.h"
#include "text/TextServices.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

using kolt::test::CutMachinePeer;
using kolt::test::PtyPair;

const std::chrono::seconds kEngraveE2eWait(60);

// The main window with the engrave dialog's seam: the test plays the dialog.
class EngraveE2eWorkspace : public CDW_KoltWorkspaceUI {
 public:
  std::vector<std::string> modalNibs;
  std::vector<std::pair<std::int32_t, std::int32_t>> errors;
  int settingsDialogs = 0;
  // Plays the dialog: what it does before it ends with its answer; empty: the real dialog runs.
  std::function<std::int32_t(CDW_KoltEngraveUI&)> playDialog;
  // Called when the real dialog has ended, before its answer reaches the front end.
  std::function<void(std::int32_t answer)> afterEngraveDialog;

  bool RunEngraveDialog(CDW_Dialog* dialog) override {
    if (!playDialog) return CDW_KoltWorkspaceUI::RunEngraveDialog(dialog);
    delete dialog;
    ++settingsDialogs;
    const std::int32_t answer = playDialog(*GetEngraveUI());
    GetEngraveUI()->OnSettingsResult(answer);
    return true;
  }
  void ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) override {
    errors.emplace_back(cutterKind, errorCode);
    CDW_KoltWorkspaceUI::ReportJobError(cutterKind, errorCode, parent);
  }
  bool Showed(const char* nib) const { return std::find(modalNibs.begin(), modalNibs.end(), nib) != modalNibs.end(); }

 protected:
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                              WindowRef parent) override {
    modalNibs.push_back(nibName);
    const std::int32_t answer = CDW_KoltWorkspaceUI::RunDialogModal(dialog, nibName, signature, parent);
    if (std::string(nibName) == "IDD_ENGRAVE" && afterEngraveDialog) afterEngraveDialog(answer);
    return answer;
  }
};

CDW_KoltPath* EngraveE2eSquare(double x0, double y0, double x1, double y1) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(x0, y0);
  contour->LineTo(x1, y0);
  contour->LineTo(x1, y1);
  contour->LineTo(x0, y1);
  contour->LineTo(x0, y0);
  contour->closed = 1;
  return contour;
}

// One colour job of the objects of every ticked colour group, as the dialog makes it on OK.
void EngraveE2eOneJob(CDW_KoltEngraveUI& ui) {
  TDW_CutJobList& jobs = ui.GetJobList();
  jobs.Clear();
  auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
  jobs.colorGroups.CollectCheckedObjects(job->objects);
  jobs.Add(job);
}

// One job per object: two colour jobs for the two squares.
void EngraveE2eTwoJobs(CDW_KoltEngraveUI& ui) {
  TDW_CutJobList& jobs = ui.GetJobList();
  std::vector<CDW_KoltObject*> all;
  jobs.colorGroups.CollectCheckedObjects(all);
  jobs.Clear();
  for (CDW_KoltObject* object : all) {
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    job->objects.push_back(object);
    jobs.Add(job);
  }
}

class EngraveEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    // An installer kind other than 1 and 3 offers the engraver family.
    ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Installer.xml"), "<x><kolt_install bundle=\"drefa\"/></x>"));
    RegisterCutterFamilies();
    RegisterEngraverFamilies();
    ASSERT_TRUE(PrepareWorkingFolder(nullptr));
    PrepareSupportFolders();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(home.File("Installer.xml").c_str())));
    CreateStartupCutterLists();
    LoadStartupSettings(true);
    RegisterTextServices();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<EngraveE2eWorkspace>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    TDW_KoltDocument* document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    if (window->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    GetAppSettings().showCutDataSentWindow = true;

    // The engraver becomes the configured, current cutter.
    TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
    ASSERT_NE(configured, nullptr);
    engraver = NewEngraverFamily();
    ASSERT_TRUE(configured->Add(engraver));
    ASSERT_TRUE(configured->SetCurrent(engraver));
    ASSERT_EQ(engraver->makerCode, CDW_KoltEngraveUI::kEngraverKind);

    // A cut square (vector) and a filled square (raster), in design units.
    auto* outline = new CDW_KoltObjectShape();
    outline->GetPathList()->AppendPath(EngraveE2eSquare(96, 96, 288, 288));
    outline->SetStrokeType(kStrokeColor);
    outline->SetStrokeColor(0);
    outline->SetFillType(kFillNone);
    outline->SetCutDrawType(kCutDrawCut);
    outline->UpdateBoundsFromPaths();
    ASSERT_TRUE(window->GetCurrentPage()->AddObject(outline, 0, nullptr));
    auto* filled = new CDW_KoltObjectShape();
    filled->GetPathList()->AppendPath(EngraveE2eSquare(384, 96, 480, 192));
    filled->SetStrokeType(kStrokeNone);
    filled->SetFillType(kFillColor);
    filled->SetFillColor(0);
    filled->UpdateBoundsFromPaths();
    ASSERT_TRUE(window->GetCurrentPage()->AddObject(filled, 0, nullptr));
  }
  void TearDown() override {
    TestClearModalAnswers();
    window.reset();
    TestDisposeAllWindows();
    // The configured list only refers to its cutters; this one was made here.
    TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
    if (configured != nullptr && engraver != nullptr) configured->Remove(engraver, true);
    ShutdownSettingsAndCutters();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    SetEngraverFamilyFactory(nullptr);
    SetDefaultCuttersHook(nullptr);
    ResetInstallerState();
    kolt::test::StartupTestHome::Restart();
  }

  void ConnectTo(const std::string& path) {
    CDW_KoltCutterSettings* settings = engraver->GetSettings();
    TDW_DevicePort port;
    port.type = kPortSerial;
    port.port = 1;
    port.path = path.c_str();
    settings->currentPortType = kPortSerial;
    settings->SetCurrentPort(&port);
  }

  // The engine's own job for the run's current job list: a driver of the engraver writing a file.
  std::string EngineJobBytes(CDW_KoltEngraveUI& ui, const std::string& name) {
    std::unique_ptr<CDW_KoltDevice> driver(engraver->CreateDevice());
    CDW_KoltCutterSettings* settings = engraver->GetSettings();
    settings->jobDocument = window->GetDocument();
    settings->jobColorJob = ui.GetJobList().At(0);
    settings->jobList = &ui.GetJobList();
    settings->jobNumber = 1;
    settings->jobCount = 1;
    CDW_FilePath path(files.File(name).c_str());
    driver->SetOutputFile(&path);
    EXPECT_TRUE(driver->SendJob(settings, nullptr)) << driver->error;
    driver->Cleanup();
    return kolt::test::ReadFileBytes(files.File(name + ".engrave"));
  }

  // Modal windows of a run: the progress window ends by itself (or is cancelled); the colour-job
  // window takes the next of jobAnswers; alerts are recorded and confirmed.
  void AnswerModalWindows(int count = 12) {
    for (int i = 0; i < count; ++i) TestQueueModalAnswer([this](WindowRef w) { OnModalWindow(w); });
  }
  void OnModalWindow(WindowRef w) {
    CDW_KoltEngraveUI* ui = window->GetEngraveUI();
    if (ui->GetProgress() != nullptr && ui->GetProgress()->GetWindow() == w) {
      seen.push_back("progress");
      // The laser driver leaves Cancel disabled; the user closes the window instead.
      if (cancelProgress) ui->GetProgress()->OnClose();
      return;
    }
    const std::vector<std::string> texts = TestWindowTexts(w);
    for (const std::string& text : texts) {
      if (text.rfind("Job ", 0) == 0 && text.find(" of ") != std::string::npos) {
        seen.push_back(text);
        ASSERT_FALSE(jobAnswers.empty());
        const std::uint32_t answer = jobAnswers.front();
        jobAnswers.erase(jobAnswers.begin());
        EXPECT_TRUE(TestHitControlByID(w, answer));
        return;
      }
    }
    alertTexts.push_back(texts);
    seen.push_back("alert");
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  }
  bool AlertShowed(int stringId) const {
    const std::string text(CDW_String(stringId).GetText());
    for (const auto& texts : alertTexts)
      for (const std::string& seenText : texts)
        if (!text.empty() && seenText.find(text) != std::string::npos) return true;
    return false;
  }
  void ExpectRunEnded() {
    CDW_KoltEngraveUI* ui = window->GetEngraveUI();
    EXPECT_FALSE(ui->HasWorkerThread());
    EXPECT_EQ(ui->GetDriver(), nullptr);
    EXPECT_EQ(ui->GetProgress(), nullptr);
    EXPECT_EQ(ui->GetJobList().Count(), 0);
    if (engraver != nullptr) {
      EXPECT_EQ(engraver->GetSettings()->jobColorJob, nullptr);
    }
  }
  int Count(const char* what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }

  kolt::test::StartupTestHome home;
  kolt::test::TempDir files;
  std::unique_ptr<EngraveE2eWorkspace> window;
  CDW_KoltCutter* engraver = nullptr;  // made and deleted here
  std::vector<std::string> seen;
  std::vector<std::vector<std::string>> alertTexts;
  std::vector<std::uint32_t> jobAnswers;
  bool cancelProgress = false;
};

TEST_F(EngraveEndToEnd, EngraveSendsTheEnginesJobThroughTheSerialPort) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectTo(pty.SlavePath());
  CutMachinePeer machine(pty);
  std::string engine;
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    engine = EngineJobBytes(ui, "engine");
    return static_cast<std::int32_t>(FourCC("ok  "));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_EQ(window->settingsDialogs, 1);
  EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), 1);
  EXPECT_TRUE(window->errors.empty());
  ASSERT_FALSE(engine.empty());
  ASSERT_TRUE(machine.WaitFor([&](const std::string& b) { return b.size() >= engine.size(); }, kEngraveE2eWait));
  machine.Stop();
  EXPECT_TRUE(machine.Bytes() == engine) << machine.Bytes().size() << " bytes against " << engine.size();
  EXPECT_EQ(Count("progress"), 1);
  EXPECT_TRUE(AlertShowed(3081));
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, SaveWritesTheJobFileAndSaysSoWhateverTheSentMessageSetting) {
  GetAppSettings().showCutDataSentWindow = false;
  std::string engine;
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    engine = EngineJobBytes(ui, "engine");
    CDW_FilePath path(files.File("saved").c_str());
    ui.GetDriver()->SetOutputFile(&path);
    return static_cast<std::int32_t>(FourCC("bSav"));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_TRUE(window->errors.empty());
  ASSERT_FALSE(engine.empty());
  EXPECT_TRUE(kolt::test::ReadFileBytes(files.File("saved.engrave")) == engine);
  EXPECT_TRUE(AlertShowed(1245));
  EXPECT_FALSE(AlertShowed(3081));
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, WithTheSentMessageOffASuccessfulSendShowsNothing) {
  GetAppSettings().showCutDataSentWindow = false;
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectTo(pty.SlavePath());
  CutMachinePeer machine(pty);
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    return static_cast<std::int32_t>(FourCC("ok  "));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), 1);
  EXPECT_TRUE(window->errors.empty());
  EXPECT_TRUE(alertTexts.empty());
  ExpectRunEnded();
}

// Cancel, and the answers of roads the engraver does not have: nothing is sent, no progress
// window opens, and the driver is let go before the command returns.
TEST_F(EngraveEndToEnd, AnswersThatDoNotSendEndTheRunAtOnce) {
  const std::pair<const char*, std::uint32_t> answers[] = {
      {"not!", FourCC("not!")}, {"bPct", FourCC("bPct")}, {"bSet", FourCC("bSet")},
      {"bOrg", FourCC("bOrg")}, {"bLzr", FourCC("bLzr")}, {"xxxx", FourCC("xxxx")}};
  for (const auto& [name, code] : answers) {
    SCOPED_TRACE(name);
    const std::uint32_t answer = code;
    seen.clear();
    alertTexts.clear();
    bool hadDriver = false;
    window->playDialog = [&](CDW_KoltEngraveUI& ui) {
      hadDriver = ui.GetDriver() != nullptr;
      EngraveE2eOneJob(ui);
      return static_cast<std::int32_t>(answer);
    };
    AnswerModalWindows(2);
    EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
    EXPECT_TRUE(hadDriver);
    EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), 0);
    EXPECT_TRUE(seen.empty());
    ExpectRunEnded();
    TestClearModalAnswers();
  }
}

TEST_F(EngraveEndToEnd, CancellingTheProgressWindowShowsTheCancelledAlert) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectTo(pty.SlavePath());
  CutMachinePeer machine(pty);
  cancelProgress = true;
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    return static_cast<std::int32_t>(FourCC("ok  "));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_EQ(Count("progress"), 1);
  EXPECT_TRUE(AlertShowed(3000));
  EXPECT_FALSE(AlertShowed(3081));
  EXPECT_TRUE(window->errors.empty());
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, AMissingPortShowsTheMachineNotFoundWindow) {
  ConnectTo(files.File("no-such-port"));
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    return static_cast<std::int32_t>(FourCC("ok  "));
  };
  TestQueueModalAnswer([this](WindowRef w) { OnModalWindow(w); });  // progress
  TestQueueModalAnswer([](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  "))); });
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  ASSERT_EQ(window->errors.size(), 1u);
  EXPECT_EQ(window->errors[0], std::make_pair(CDW_KoltEngraveUI::kEngraverKind, std::int32_t(CDW_KoltDevice::kErrorNoMachine)));
  EXPECT_TRUE(window->Showed("IDD_CUTTER_NOT_FOUND"));
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, AMachineThatHangsUpMidJobGivesTheWriteErrorAndLeavesNoThread) {
  // A large raster area: far more bytes than the terminal buffers.
  auto* large = new CDW_KoltObjectShape();
  large->GetPathList()->AppendPath(EngraveE2eSquare(96, 300, 96 * 7, 96 * 7));
  large->SetStrokeType(kStrokeNone);
  large->SetFillType(kFillColor);
  large->SetFillColor(0x00404040);
  large->UpdateBoundsFromPaths();
  ASSERT_TRUE(window->GetCurrentPage()->AddObject(large, 0, nullptr));
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectTo(pty.SlavePath());
  CutMachinePeer machine(pty, 2048);
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    return static_cast<std::int32_t>(FourCC("ok  "));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_TRUE(machine.HungUp());
  ASSERT_EQ(window->errors.size(), 1u);
  EXPECT_EQ(window->errors[0].first, CDW_KoltEngraveUI::kEngraverKind);
  EXPECT_EQ(window->errors[0].second, CDW_KoltDevice::kErrorWriteFailed);
  EXPECT_TRUE(AlertShowed(CDW_KoltWorkspaceUI::JobErrorTextId(CDW_KoltDevice::kErrorWriteFailed)));
  EXPECT_FALSE(AlertShowed(3081));
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, TwoJobsAskBeforeEachAndSkipOrStopAsAnswered) {
  struct JobCase {
    const char* name;
    std::vector<std::uint32_t> answers;
    int sent;
    std::vector<std::string> prompts;
  };
  const JobCase cases[] = {
      {"skip the first", {FourCC("bSkp"), FourCC("bCut")}, 1, {"Job 1 of 2", "Job 2 of 2"}},
      {"stop at the first", {FourCC("bStp")}, 0, {"Job 1 of 2"}},
      {"send both", {FourCC("bCut"), FourCC("bCut")}, 2, {"Job 1 of 2", "Job 2 of 2"}},
  };
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ConnectTo(pty.SlavePath());
    CutMachinePeer machine(pty);
    seen.clear();
    alertTexts.clear();
    jobAnswers = c.answers;
    window->playDialog = [&](CDW_KoltEngraveUI& ui) {
      EngraveE2eTwoJobs(ui);
      return static_cast<std::int32_t>(FourCC("ok  "));
    };
    AnswerModalWindows();
    EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
    EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), c.sent);
    std::vector<std::string> prompts;
    for (const std::string& s : seen)
      if (s.rfind("Job ", 0) == 0) prompts.push_back(s);
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(Count("progress"), c.sent);
    EXPECT_TRUE(jobAnswers.empty());
    EXPECT_TRUE(window->errors.empty());
    ExpectRunEnded();
    TestClearModalAnswers();
  }
}

TEST_F(EngraveEndToEnd, TheJobAreaIsTheCuttingAreaTurnedWithTheMat) {
  TDW_KoltDocument& document = *window->GetDocument();
  for (const std::int32_t orientation : {1, 0}) {
    SCOPED_TRACE(orientation);
    document.SetMatOrientation(orientation, false);
    double left = 0, right = 0, top = 0, bottom = 0;
    window->playDialog = [&](CDW_KoltEngraveUI& ui) {
      ui.GetOutputArea(left, right, top, bottom);
      return static_cast<std::int32_t>(FourCC("not!"));
    };
    EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
    int rotation = -1;
    double matWidth = 0, matHeight = 0, wantWidth = 0, wantHeight = 0;
    GetOutputRotation(&rotation, &matWidth, &matHeight);
    document.GetMatSize(wantWidth, wantHeight);
    EXPECT_EQ(rotation, orientation == 1 ? 90 : 0);
    EXPECT_EQ(std::make_pair(matWidth, matHeight), std::make_pair(wantWidth, wantHeight));
    EXPECT_LT(left, right);
    EXPECT_LT(top, bottom);
    // The design lies on a vertical mat as the mat is stored, on a horizontal one turned.
    if (orientation == 0) {
      EXPECT_EQ(std::make_pair(left, right), std::make_pair(document.GetCutAreaTop(), document.GetCutAreaBottom()));
      EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(document.GetCutAreaLeft(), document.GetCutAreaRight()));
    } else {
      EXPECT_EQ(std::make_pair(left, right), std::make_pair(document.GetCutAreaLeft(), document.GetCutAreaRight()));
      EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(document.GetCutAreaTop(), document.GetCutAreaBottom()));
    }
    ExpectRunEnded();
  }
}

// The settings dialog's Paper pane gives the document the field shown (a typed field, another
// model's work area): the job is laid out on that mat, its vector part as its raster part.
TEST_F(EngraveEndToEnd, TheJobIsLaidOutOnTheMatTheSettingsDialogLeft) {
  TDW_KoltDocument& document = *window->GetDocument();
  document.SetMatOrientation(0, false);
  ASSERT_TRUE(document.SetMatSizeThousandths(12000, 12000));
  std::string engine;
  window->playDialog = [&](CDW_KoltEngraveUI& ui) {
    EngraveE2eOneJob(ui);
    EXPECT_TRUE(document.SetMatSizeThousandths(12010, 18031));
    // The engine's job for that mat, laid out as a run that starts on it would be.
    int rotation = 0;
    double width = 0, height = 0;
    GetOutputRotation(&rotation, &width, &height);
    SetOutputRotation(0, 12.01, 18.031);
    engine = EngineJobBytes(ui, "engine");
    SetOutputRotation(rotation, width, height);
    CDW_FilePath path(files.File("saved").c_str());
    ui.GetDriver()->SetOutputFile(&path);
    return static_cast<std::int32_t>(FourCC("bSav"));
  };
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_TRUE(window->errors.empty());
  ASSERT_FALSE(engine.empty());
  EXPECT_TRUE(kolt::test::ReadFileBytes(files.File("saved.engrave")) == engine);
  ExpectRunEnded();
}

// As a user: 'mCut' opens "IDD_ENGRAVE" with the page's colour groups; its Engrave button sends the
// engine's job for the ticked groups through the port; Cancel ends the run with nothing sent.
TEST_F(EngraveEndToEnd, TheSettingsDialogsEngraveButtonSendsAndItsCancelSendsNothing) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectTo(pty.SlavePath());
  CutMachinePeer machine(pty);
  std::string engine;
  window->afterEngraveDialog = [&](std::int32_t answer) {
    if (static_cast<std::uint32_t>(answer) != FourCC("ok  ")) return;
    CDW_KoltEngraveUI& ui = *window->GetEngraveUI();
    EXPECT_EQ(ui.GetJobList().Count(), 1);
    engine = EngineJobBytes(ui, "engine");
  };
  TestQueueModalAnswer([](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut"))); });
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_EQ(window->modalNibs, std::vector<std::string>{"IDD_ENGRAVE"});
  EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), 1);
  EXPECT_TRUE(window->errors.empty());
  ASSERT_FALSE(engine.empty());
  ASSERT_TRUE(machine.WaitFor([&](const std::string& b) { return b.size() >= engine.size(); }, kEngraveE2eWait));
  EXPECT_TRUE(machine.Bytes() == engine) << machine.Bytes().size() << " bytes against " << engine.size();
  ExpectRunEnded();
  TestClearModalAnswers();

  window->modalNibs.clear();
  alertTexts.clear();
  TestQueueModalAnswer([](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("not!"))); });
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  EXPECT_EQ(window->modalNibs, std::vector<std::string>{"IDD_ENGRAVE"});
  EXPECT_EQ(window->GetEngraveUI()->GetJobsSent(), 0);
  EXPECT_TRUE(alertTexts.empty());
  ExpectRunEnded();
}

TEST_F(EngraveEndToEnd, OtherCuttersDoNothingAndNoCutterOpensTheManager) {
  window->playDialog = [&](CDW_KoltEngraveUI&) {
    ADD_FAILURE() << "no dialog for a plotter";
    return static_cast<std::int32_t>(FourCC("not!"));
  };
  const std::int32_t kept = engraver->makerCode;
  engraver->makerCode = 10;
  EXPECT_FALSE(window->GetEngraveUI()->Start(engraver, 0));
  EXPECT_TRUE(window->OnCommand(FourCC("mCut"), nullptr));
  engraver->makerCode = kept;
  EXPECT_TRUE(window->modalNibs.empty());
  ExpectRunEnded();

  // Without a current cutter the cutter manager opens instead.
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  ASSERT_TRUE(configured->Remove(engraver, true));
  engraver = nullptr;
  TestQueueModalAnswer([](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  "))); });
  EXPECT_EQ(window->SendToEngraver(), 0);
  EXPECT_EQ(window->modalNibs, std::vector<std::string>{"IDD_CUTTER_MANAGER"});
  ExpectRunEnded();
}

}  // namespace
