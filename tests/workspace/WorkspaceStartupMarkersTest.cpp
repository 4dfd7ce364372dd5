/*
 * Starts the workspace window in a test home folder and checks what the start asks, writes,
 * recovers and deletes on disk. The fixture queues scripted answers before it creates the window,
 * because the alerts run inside that creation; the answers record the alert texts, which the tests
 * compare afterwards. Later groups use a started window to try the recovery answer, the
 * local-network commands and the system report, while the preset test works on plain folders
 * without a window. Settings, key states, queued answers and the log are shared by the whole
 * process, so they are reset between tests and, where needed, between the rounds of one test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoFolders.h"
#include "document/undo/UndoRegistration.h"
#include "framework/InterfaceBundle.h"
#include "framework/StartupLog.h"
#include "framework/TDW_AppSettings.h"
#include "platform/KeyMap.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/undo/CrashedRunSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// The four-character code of a button or answer given as text.
std::uint32_t CodeOf(const char* text) {
  // The first character lands in the highest byte, so "ok  " becomes 0x6F6B2020. Four characters
  // are read, hence the padding blanks in short codes. The cast to an unsigned byte stops a
  // character above 127 from spreading its sign bit over the higher bytes.
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// lstat does not follow links, so a dangling symbolic link still counts as present. A failure for
// another reason, such as an unreadable parent folder, reads as absent.
bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The newline after each text keeps a search for a phrase from matching across the end of one text
// and the start of the next.
std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text + "\n";
  return all;
}

// The window as the program starts it, with the local-network hand-over recorded.
class StartupWindow : public CDW_KoltWorkspaceDialog {
 public:
  // Copies by pointer and size, so a job may contain zero bytes. It accepts whatever arrives,
  // which means a job missing from the list was stopped before it reached this override.
  bool RunLocalCutJob(const void* data, std::size_t size) override {
    jobs.emplace_back(static_cast<const char*>(data), size);
    return true;
  }
  // Jobs in order of arrival. The receiver test shares one window between its cases and clears
  // this before each of them.
  std::vector<std::string> jobs;
};

class WorkspaceStartupMarkers : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs, so TearDown has to cope
  // with a window that was never made.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    RegisterUndoHistory();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    ClearKeyStates();
    GetAppSettings().ResetToDefaults();
  }
  void TearDown() override {
    // The window goes first, while the settings and the interface bundle it was built from are
    // still there.
    window.reset();
    // Queued answers hold a pointer to this fixture and must not outlive it.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseStartupLog();
    ClearKeyStates();
    GetAppSettings().ResetToDefaults();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Every alert the start shows is recorded (all its texts) and answered from answers in order;
  // one that finds no answer left is closed with its second button.
  void Start(const std::vector<const char*>& answers = {}) {
    // A window made beforehand is kept. The recovery test depends on this: it needs the undo
    // manager's folders before the start. A test that wants a second start has to reset the window
    // first.
    if (!window) window = std::make_unique<StartupWindow>();
    alerts.clear();
    // Three spare answers follow the expected ones, so one given answer queues four. An unexpected
    // alert is then recorded and closed, and shows up as a wrong alert count instead of waiting
    // for a user.
    for (std::size_t i = 0; i < answers.size() + 3; ++i) {
      const char* answer = i < answers.size() ? answers[i] : "not!";
      TestQueueModalAnswer([this, answer](WindowRef w) {
        alerts.push_back(Joined(TestWindowTexts(w)));
        // An alert without the wanted button, for example one that has no "not!", is closed with
        // its OK button.
        if (!TestHitControlByID(w, CodeOf(answer))) TestHitControlByID(w, FourCC("ok  "));
      });
    }
    // A false result is accepted as long as the window exists afterwards.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    // Left in the queue, the spare answers would be taken by the next modal window the test opens,
    // such as the one that follows a system report.
    TestClearModalAnswers();
  }

  std::string Desktop(const char* name) const { return home.File(std::string("Desktop/") + name); }

  // Declared before the window so that it is built earlier and destroyed later; the window finds
  // its folders in this home.
  kolt::test::StartupTestHome home;
  std::unique_ptr<StartupWindow> window;
  // One entry for each alert of the latest Start, in the order shown.
  std::vector<std::string> alerts;
};

// One row of the table: what is present or held at the start, and what must follow from it. The
// name appears in failure messages.
struct MarkerCase {
  const char* name;
  bool logMarker;
  bool resetMarker;
  bool optionHeld;
  bool controlHeld;
  const char* resetAnswer;  // the answer to "Load Defaults"
  bool expectLog;           // "Init Log" shown and the log written
  bool expectQuestion;      // "Load Defaults" asked
  bool expectReset;
};

}  // namespace

// A marker file and its key lead to the same question. The log question needs no answer column
// because it is acknowledged with OK in each row that expects it; the defaults question is tried
// with both answers.
TEST_F(WorkspaceStartupMarkers, MarkersAndHeldKeysAskForTheLogAndTheDefaultsOnce) {
  const MarkerCase cases[] = {
      {"nothing asked", false, false, false, false, "ok  ", false, false, false},
      {"log marker", true, false, false, false, "ok  ", true, false, false},
      {"Option held", false, false, true, false, "ok  ", true, false, false},
      {"reset marker answered Yes", false, true, false, false, "ok  ", false, true, true},
      {"reset marker answered No", false, true, false, false, "not!", false, true, false},
      {"Control held answered Yes", false, false, false, true, "ok  ", false, true, true},
      {"Control held answered No", false, false, false, true, "not!", false, true, false},
      {"both markers", true, true, false, false, "ok  ", true, true, true},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset Start would keep the window of the previous row, which has already
    // started.
    window.reset();
    TestDisposeAllWindows();
    // A log from an earlier row would otherwise be mistaken for one written in this row.
    std::remove(Desktop("KOLTLog.txt").c_str());
    GetAppSettings().ResetToDefaults();
    GetAppSettings().arrowKeyIncrement = 0.75;  // a changed setting the defaults put back to 0.1
    if (c.logMarker) {
      ASSERT_TRUE(WriteFileBytes(Desktop("DoKoltLog.txt"), ""));
    }
    if (c.resetMarker) {
      ASSERT_TRUE(WriteFileBytes(Desktop("DoKoltReset.txt"), ""));
    }
    ClearKeyStates();
    SetKeyState(kKeyCodeOption, c.optionHeld);
    SetKeyState(kKeyCodeControl, c.controlHeld);

    // The answers follow the order of the alerts, log first and defaults second. The row with both
    // markers queues two OKs; the first row queues none and expects no alert.
    std::vector<const char*> answers;
    if (c.expectLog) answers.push_back("ok  ");
    if (c.expectQuestion) answers.push_back(c.resetAnswer);
    Start(answers);
    ClearKeyStates();

    // This must stop the test on a mismatch, since the checks below index into the alerts.
    ASSERT_EQ(alerts.size(), answers.size());
    std::size_t next = 0;
    if (c.expectLog) {
      EXPECT_NE(alerts[next].find("Init Log"), std::string::npos) << alerts[next];
      EXPECT_NE(alerts[next].find("A file called KOLTLog.txt will be created on your Desktop"), std::string::npos);
      ++next;
    }
    if (c.expectQuestion) {
      EXPECT_NE(alerts[next].find("Load Defaults"), std::string::npos) << alerts[next];
      EXPECT_NE(alerts[next].find("Are you sure you want to load the default settings"), std::string::npos);
    }
    // The value tells whether the defaults were loaded: 0.1 after a Yes, still 0.75 after a No or
    // without the question.
    EXPECT_DOUBLE_EQ(GetAppSettings().arrowKeyIncrement, c.expectReset ? 0.1 : 0.75);

    const std::string log = ReadFileBytes(Desktop("KOLTLog.txt"));
    EXPECT_EQ(PathExists(Desktop("KOLTLog.txt")), c.expectLog);
    if (c.expectLog) {
      // The header first, then the steps in their order, up to the end of the start.
      std::size_t at = 0;
      // Each search starts at the previous hit, so the order is checked while other lines may
      // stand between. "Presets" needs a hit of its own: if it matched first inside "Load Master
      // Presets", the next search would begin past the start of that line and miss it.
      for (const char* line : {"KOLT 1;11\n", "System: ", "HW: ", "User: ", "App: ", "Dir: ",
                               "---------------------\n", "Init Undo", "Import Manager", "Presets",
                               "Load Master Presets", "_Loaddone", "Controls", "Menus", "Arrow Tool", "Ready",
                               "New", "Recovery", "Show Workspace", "Update SnapMenu", "Init Done"}) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << log;
        at = found;
      }
    }
    // The window turns off the log it turned on.
    EXPECT_FALSE(IsStartupLogOn());
    // Every marker is used once.
    EXPECT_FALSE(PathExists(Desktop("DoKoltLog.txt")));
    // This holds for the row answered No as well: declining the defaults still uses up the marker.
    EXPECT_FALSE(PathExists(Desktop("DoKoltReset.txt")));
  }
}

TEST_F(WorkspaceStartupMarkers, TheNextStartAfterAMarkerWritesNoLog) {
  ASSERT_TRUE(WriteFileBytes(Desktop("DoKoltLog.txt"), ""));
  Start({"ok  "});
  ASSERT_EQ(alerts.size(), 1u);
  ASSERT_TRUE(PathExists(Desktop("KOLTLog.txt")));
  // The first log is deleted by hand, so a log found at the end can only come from the second
  // start.
  std::remove(Desktop("KOLTLog.txt").c_str());
  window.reset();
  TestDisposeAllWindows();
  Start();
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(PathExists(Desktop("KOLTLog.txt")));
}

TEST_F(WorkspaceStartupMarkers, ALogTheApplicationOpenedStaysItsToClose) {
  ASSERT_TRUE(WriteFileBytes(Desktop("DoKoltLog.txt"), ""));
  // The log is opened before the window starts, as the application does it. The marker is still
  // there, so the window asks its question even though the log is already on.
  ASSERT_TRUE(OpenStartupLog());
  StartupLogLine("Splash done");
  Start({"ok  "});
  ASSERT_EQ(alerts.size(), 1u);
  // The window appends to what the application wrote and leaves the log on.
  EXPECT_TRUE(IsStartupLogOn());
  // Written after the start, to show that the log still takes lines once the window has finished
  // with it.
  StartupLogLine("Event loop");
  const std::string log = ReadFileBytes(Desktop("KOLTLog.txt"));
  const std::size_t splash = log.find("Splash done"), done = log.find("Init Done"), loop = log.find("Event loop");
  ASSERT_NE(splash, std::string::npos) << log;
  ASSERT_NE(done, std::string::npos) << log;
  ASSERT_NE(loop, std::string::npos) << log;
  // The positions prove one continuous file: a window that began a new log would have lost "Splash
  // done".
  EXPECT_LT(splash, done);
  EXPECT_LT(done, loop);
}

TEST_F(WorkspaceStartupMarkers, TheWindowIsStartedWithItsFoldersMenusAndClipboardFlavour) {
  Start();
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(window->HasStarted());
  EXPECT_FALSE(GetAppSettings().firstRun);
  EXPECT_TRUE(window->IsLocalReceiverInstalled());
  CDW_FilePath maker;
  ASSERT_TRUE(CDW_KoltWorkspaceUI::GetMakerDocumentsFolder(maker));
  for (const char* folder : {"My Projects", "My Designs", "Data/KOLTBEAM/Prefs", "Presets", "Pens"})
    EXPECT_TRUE(PathExists(maker.GetPosixText() + "/" + folder)) << folder;
  const TDW_AppData* folders = CDW_KoltWorkspaceUI::GetAppFolders();
  ASSERT_NE(folders, nullptr);
  // Two calls must give the same table, not two equal copies.
  EXPECT_EQ(folders, CDW_KoltWorkspaceUI::GetAppFolders());
  EXPECT_EQ(folders->paths[kAppFolderUser].GetPosixText(), maker.GetPosixText());
  ASSERT_NE(window->GetUndoManager(), nullptr);
  EXPECT_EQ(window->GetUndoManager()->GetLimit(), CDW_KoltWorkspaceUI::kUndoMaximum);
  // An index of 0 or more means the menu contains the command.
  EXPECT_GE(window->DeviceMenu().IndexOfCommand(FourCC("mMgC")), 0);
}

// ---- recovery ----

namespace {

// A pid of -1 means there is no child: it is the state before a start, after a failed pipe and
// after EndInstance, which then does nothing when called again.
struct ChildProcess {
  pid_t pid = -1;
  int release = -1;  // closing it ends the child
};

// A running instance of this program: a child blocked until the test lets it go.
ChildProcess StartLiveInstance() {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The child has to drop its copy of the write end. While it held one, its read would not see
    // the end of the pipe when the parent closes its own, and the child would wait forever.
    close(fds[1]);
    char byte;
    // A negative result, such as a read interrupted by a signal, is retried. The parent sends no
    // bytes, so the loop ends with 0 when the pipe is closed.
    while (read(fds[0], &byte, 1) < 0) {
    }
    // _exit skips the exit handlers and buffered output the child inherited from the test process,
    // which would otherwise run or be written twice.
    _exit(0);
  }
  close(fds[0]);
  return {pid, fds[1]};
}

void EndInstance(ChildProcess& child) {
  if (child.pid <= 0) return;
  // Closing comes before waiting, because the child exits only when the pipe closes; the other way
  // round would block. Waiting also reaps the child, so its process id no longer counts as
  // running.
  close(child.release);
  waitpid(child.pid, nullptr, 0);
  child.pid = -1;
}

// A path and whether it must still exist after each answer to the recovery question.
struct RecoveryFolder {
  const char* name;
  std::string path;
  bool keptAfterYes;
  bool keptAfterNo;
};

// Counts by selecting everything on each page, so it leaves the document's selection changed.
int ObjectCount(TDW_KoltDocument* document) {
  int count = 0;
  for (TDW_KoltPage* page : document->pages) {
    page->SelectAll(true);
    count += page->GetSelection().CountObjects(nullptr);
  }
  return count;
}

}  // namespace

// Both answers run against the same set of folders. Whether a folder goes depends on its name and
// on whether the process in that name still runs; the answer decides only what is opened.
TEST_F(WorkspaceStartupMarkers, RecoveryRemovesOnlyEndedRunsFoldersWhateverTheAnswer) {
  for (const char* answer : {"ok  ", "not!"}) {
    SCOPED_TRACE(answer);
    window.reset();
    TestDisposeAllWindows();
    // Made before Start because the folders must be laid out under its undo manager's root before
    // recovery looks there.
    window = std::make_unique<StartupWindow>();
    CDW_UndoManager_Kolt* manager = window->GetUndoManager();
    ASSERT_NE(manager, nullptr);
    const std::string root = manager->GetRootFolder().GetPosixText();
    ASSERT_FALSE(root.empty());
    ChildProcess live = StartLiveInstance();
    ASSERT_GT(live.pid, 0);
    // Folder names start with a process id, for example 4711_1 for an ended run or plain 4711 for
    // the live one. They are appended directly to the root text, which therefore has to end in a
    // slash.
    const std::string ended = root + std::to_string(kolt::test::EndedProcessId()) + "_1";
    const std::string endedOlder = root + std::to_string(kolt::test::EndedProcessId()) + "_2";
    const std::string endedEmpty = root + std::to_string(kolt::test::EndedProcessId()) + "_3";
    const std::string liveRun = root + std::to_string(live.pid);
    const std::string foreign = root + "notes";
    // Parents stand before their doc1 folders, so each parent exists when its child is made.
    for (const std::string& folder : {ended, ended + "/doc1", endedOlder, endedEmpty, liveRun, liveRun + "/doc1", foreign})
      ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(folder));
    // Each autosave gets a different number of objects, 2 to 5, so the counts at the end tell
    // which were opened. A 4 would mean the live run was taken, a 5 the foreign folder.
    kolt::test::LeaveCrashedAutosave(ended + "/doc1", 2);
    kolt::test::LeaveCrashedAutosave(endedOlder, 3);  // an older run kept its autosave in its own folder
    // A run that left no autosave has nothing to offer, yet its folder must go too.
    ASSERT_TRUE(WriteFileBytes(endedEmpty + "/leftover", "x"));
    kolt::test::LeaveCrashedAutosave(liveRun + "/doc1", 4);
    kolt::test::LeaveCrashedAutosave(foreign, 5);
    const std::string ownFolder = manager->GetInstanceFolder().GetPosixText();

    // The two columns agree in every row: saying No does not keep an ended run's folder, and
    // saying Yes does not touch a live or foreign one.
    const RecoveryFolder folders[] = {
        {"ended run", ended, false, false},
        {"ended run, older layout", endedOlder, false, false},
        {"ended run without autosave", endedEmpty, false, false},
        {"live run", liveRun + "/doc1", true, true},
        {"foreign folder", foreign, true, true},
        {"this run", ownFolder, true, true},
        {"the root", root, true, true},
    };
    Start({answer});
    // The child has to be running throughout the start. It is ended before the assertions, since a
    // failing one leaves the test at once and the child would stay blocked.
    EndInstance(live);

    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Recover documents?"), std::string::npos) << alerts[0];
    const bool yes = std::string(answer) == "ok  ";
    for (const RecoveryFolder& folder : folders)
      EXPECT_EQ(PathExists(folder.path), yes ? folder.keptAfterYes : folder.keptAfterNo) << folder.name;

    // Yes: the two ended autosaves fill the first document and one appended to the entry.
    TDW_KoltWorkspace* entry = window->GetDocumentEntry();
    ASSERT_NE(entry, nullptr);
    if (yes) {
      ASSERT_EQ(entry->DocumentCount(), 2);
      // Sorted because the order in which the two autosaves are opened is not part of the check.
      std::vector<int> counts = {ObjectCount(entry->DocumentAt(0)), ObjectCount(entry->DocumentAt(1))};
      std::sort(counts.begin(), counts.end());
      EXPECT_EQ(counts, (std::vector<int>{2, 3}));
    } else {
      ASSERT_EQ(entry->DocumentCount(), 1);
      EXPECT_EQ(ObjectCount(entry->DocumentAt(0)), 0);
    }
    // The live run has ended now: the next round must not find it.
    std::error_code error;
    // The overload with an error code does not throw if a removal fails.
    std::filesystem::remove_all(liveRun, error);
    std::filesystem::remove_all(foreign, error);
  }
}

// An ended run whose autosave did not come back whole (its page file cut short by a kill, or one of
// its pages missing): Yes to the recovery brings back what can be read and says what could not;
// the folder stays until the user has answered, and goes only on Yes to discarding it. A whole
// autosave beside it is recovered and removed.
TEST_F(WorkspaceStartupMarkers, ADamagedAutosaveIsToldAndKeptUntilTheUserDiscardsIt) {
  // One kind of damage, the answer to the discard question, the message expected in it and the
  // number of objects over all documents.
  struct Case {
    const char* name;
    bool cutShort;  // else the index names a second page whose file is missing
    const char* discard;
    const char* said;
    int objects;
  };
  // The whole autosave brings 2 objects in each row. A page file cut short adds none, so the total
  // is 2; with one page missing, the damaged run's other page still adds its 3, giving 5.
  const Case cases[] = {
      {"page file cut short, discarded", true, "ok  ",
       "Nothing could be recovered: the autosave files are missing or damaged.", 2},
      {"page file cut short, kept", true, "not!",
       "Nothing could be recovered: the autosave files are missing or damaged.", 2},
      {"a page missing, kept", false, "not!",
       "1 of 2 pages could not be recovered: their autosave files are missing or damaged.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    TestDisposeAllWindows();
    window = std::make_unique<StartupWindow>();
    const std::string root = window->GetUndoManager()->GetRootFolder().GetPosixText();
    const std::string whole = root + std::to_string(kolt::test::EndedProcessId()) + "_1";
    const std::string damaged = root + std::to_string(kolt::test::EndedProcessId()) + "_2";
    for (const std::string& folder : {whole, whole + "/doc1", damaged, damaged + "/doc1"})
      ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(folder));
    kolt::test::LeaveCrashedAutosave(whole + "/doc1", 2);
    kolt::test::LeaveCrashedAutosave(damaged + "/doc1", 3);
    std::string pageFile, indexFile;
    // The files are recognised by how their names begin: "_sa_" for a page, "_koltauto_" for the
    // index that lists the pages.
    for (const auto& item : std::filesystem::directory_iterator(damaged + "/doc1")) {
      const std::string name = item.path().filename().string();
      if (name.rfind("_sa_", 0) == 0) pageFile = item.path().string();
      if (name.rfind("_koltauto_", 0) == 0) indexFile = item.path().string();
    }
    ASSERT_FALSE(pageFile.empty());
    ASSERT_FALSE(indexFile.empty());
    if (c.cutShort) {
      const std::string bytes = ReadFileBytes(pageFile);
      ASSERT_TRUE(WriteFileBytes(pageFile, bytes.substr(0, bytes.size() / 2)));
    } else {
      std::string index = ReadFileBytes(indexFile);
      // Inserts before the closing tag and replaces nothing. The index then lists two pages, one
      // present and one without a file, which gives the "1 of 2 pages" message. An index without
      // that tag would make replace throw.
      index.replace(index.find("</kolt_auto>"), 0, "<page f=\"_sa_77_1\"/>\n");
      ASSERT_TRUE(WriteFileBytes(indexFile, index));
    }
    bool keptWhileAsked = false;
    // Queued here instead of through Start, because the second answer has to look at the disk
    // while its alert is still open.
    TestQueueModalAnswer([&](WindowRef w) {
      alerts.push_back(Joined(TestWindowTexts(w)));
      TestHitControlByID(w, FourCC("ok  "));
    });
    TestQueueModalAnswer([&](WindowRef w) {
      alerts.push_back(Joined(TestWindowTexts(w)));
      // Taken before the button is pressed: deleting the files before the user has answered would
      // make this false.
      keptWhileAsked = PathExists(pageFile) && PathExists(indexFile);
      TestHitControlByID(w, CodeOf(c.discard));
    });
    alerts.clear();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    // The answers refer to locals of this round, so none may stay queued after it.
    TestClearModalAnswers();

    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[1].find("Not everything could be recovered"), std::string::npos) << alerts[1];
    EXPECT_NE(alerts[1].find(c.said), std::string::npos) << alerts[1];
    EXPECT_TRUE(keptWhileAsked);
    const bool discarded = std::string(c.discard) == "ok  ";
    EXPECT_EQ(PathExists(pageFile), !discarded);
    // The whole run's folder goes in each row, even when the damaged one beside it is kept.
    EXPECT_FALSE(PathExists(whole));
    TDW_KoltWorkspace* entry = window->GetDocumentEntry();
    ASSERT_NE(entry, nullptr);
    int objects = 0;
    for (int i = 0; i < entry->DocumentCount(); ++i) objects += ObjectCount(entry->DocumentAt(i));
    EXPECT_EQ(objects, c.objects);
    std::error_code error;
    // A kept folder would be offered for recovery again in the next row and upset its alert and
    // object counts.
    std::filesystem::remove_all(damaged, error);
  }
}

TEST_F(WorkspaceStartupMarkers, WithoutAutosavesOfEndedRunsNothingIsAsked) {
  Start();
  EXPECT_TRUE(alerts.empty());
  ASSERT_NE(window->GetDocumentEntry(), nullptr);
  EXPECT_EQ(window->GetDocumentEntry()->DocumentCount(), 1);
}

// Calls the answer handler directly with a list the start would not build: one path outside the
// undo root and one in the folder of the running process. Neither answer may delete anything
// there.
TEST_F(WorkspaceStartupMarkers, AnAnswerWithPathsOutsideTheRootDeletesNothing) {
  Start();
  const std::string outside = home.File("Documents/kept");
  ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(outside));
  ASSERT_TRUE(WriteFileBytes(outside + "/_koltauto_1", "<xml/>"));
  const std::string own = window->GetUndoManager()->GetProcessFolder().GetPosixText() + "_koltauto_1";
  for (const char* answer : {"ok  ", "not!"}) {
    auto* list = new FilePathList;
    AddToFilePathList(*list, CDW_FilePath((outside + "/_koltauto_1").c_str()));
    AddToFilePathList(*list, CDW_FilePath(own.c_str()));
    window->AnswerRecoverDocuments(std::int32_t(CodeOf(answer)), list);
    EXPECT_TRUE(PathExists(outside + "/_koltauto_1")) << answer;
    EXPECT_TRUE(window->GetUndoManager()->GetProcessFolder().Exists()) << answer;
  }
}

// ---- old presets ----

TEST(WorkspaceOldPresets, OnlyXmlFilesMoveAndTheOldFolderGoesOnlyWhenEmpty) {
  // The files before the move, the expected return value and what must remain in the old folder.
  struct PresetCase {
    const char* name;
    std::vector<std::string> oldFiles;      // "name/" makes a folder
    std::vector<std::string> presentFiles;  // already in the user's folder
    int moved;
    bool oldFolderKept;
    std::vector<std::string> leftInOld;
  };
  // "B.XML" shows that the case of the extension does not matter. The old folder goes only in the
  // first row, where the move emptied it; one that was empty from the beginning stays.
  const PresetCase cases[] = {
      {"XML files only", {"a.xml", "B.XML"}, {}, 2, false, {}},
      {"other files stay", {"a.xml", "notes.txt"}, {}, 1, true, {"notes.txt"}},
      {"folders stay, whatever their name", {"a.xml", "b.xml/"}, {}, 1, true, {"b.xml"}},
      {"a preset of the same name is kept", {"a.xml", "b.xml"}, {"a.xml"}, 1, true, {"a.xml"}},
      {"nothing to move", {"readme"}, {}, 0, true, {"readme"}},
      {"an empty old folder", {}, {}, 0, true, {}},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.name);
    kolt::test::TempDir dir;
    const std::string old = dir.File("TarnWelde/Presets"), user = dir.File("Presets");
    // mkdir creates one level at a time, so the parent has to come first.
    ASSERT_EQ(mkdir(dir.File("TarnWelde").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(old.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    for (const std::string& file : c.oldFiles) {
      if (file.back() == '/') {
        ASSERT_EQ(mkdir((old + "/" + file).c_str(), 0700), 0);
      } else {
        // The content differs from the "mine" written below, so an overwritten preset of the same
        // name would be noticed.
        ASSERT_TRUE(WriteFileBytes(old + "/" + file, "old " + file));
      }
    }
    for (const std::string& file : c.presentFiles) ASSERT_TRUE(WriteFileBytes(user + "/" + file, "mine"));

    EXPECT_EQ(CDW_KoltWorkspaceUI::MoveOldPresets(CDW_FilePath(old.c_str()), CDW_FilePath(user.c_str())), c.moved);
    EXPECT_EQ(PathExists(old), c.oldFolderKept);
    for (const std::string& file : c.leftInOld) EXPECT_TRUE(PathExists(old + "/" + file)) << file;
    for (const std::string& file : c.presentFiles) EXPECT_EQ(ReadFileBytes(user + "/" + file), "mine");
    // The parent of the old folder is never touched.
    EXPECT_TRUE(PathExists(dir.File("TarnWelde")));
  }
}

// ---- the local-network receiver ----

TEST_F(WorkspaceStartupMarkers, ACutJobIsTakenOnlyOnAPairedConnection) {
  // One command sent to the window and the result it must return.
  struct Step {
    std::int32_t kind;
    std::string data;
    bool accepted;
  };
  struct ReceiverCase {
    const char* name;
    const char* storedPassword;
    std::vector<Step> steps;
    std::vector<std::string> jobs;
  };
  const std::int32_t pair = CDW_KoltWorkspaceUI::kLocalCommandPairing, cut = CDW_KoltWorkspaceUI::kLocalCommandCutJob;
  // "secret!" begins with the stored password, so a comparison that stopped at the stored length
  // would let it through. A wrong attempt after a right one ends the pairing, and without a stored
  // password even an empty attempt is refused.
  const ReceiverCase cases[] = {
      {"job without pairing", "secret", {{cut, "job", false}}, {}},
      {"wrong pairing", "secret", {{pair, "guess", false}, {cut, "job", false}}, {}},
      {"longer pairing", "secret", {{pair, "secret!", false}, {cut, "job", false}}, {}},
      {"paired", "secret", {{pair, "secret", true}, {cut, "job", true}}, {"job"}},
      {"pairing lost by a wrong attempt", "secret", {{pair, "secret", true}, {pair, "x", false}, {cut, "job", false}}, {}},
      {"no stored password pairs nothing", "", {{pair, "", false}, {pair, "x", false}, {cut, "job", false}}, {}},
      {"empty job", "secret", {{pair, "secret", true}, {cut, "", false}}, {}},
      {"unknown kind", "secret", {{pair, "secret", true}, {7, "job", false}}, {}},
  };
  Start();
  for (const ReceiverCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetAppSettings().linkPassword = CDW_String(c.storedPassword);
    window->jobs.clear();
    ASSERT_TRUE(window->StartLocalServer(false));
    // The steps of a case run in order on one window, so a pairing made by one step is in force
    // for the next.
    for (const Step& step : c.steps)
      EXPECT_EQ(window->OnLocalNetworkCommand(step.kind, step.data.data(), step.data.size()), step.accepted)
          << step.kind << " " << step.data;
    // Checks that refused jobs were not run, beyond the result reported for them.
    EXPECT_EQ(window->jobs, c.jobs);
  }
}

// ---- the system report ----

TEST_F(WorkspaceStartupMarkers, TheSystemReportIsWrittenToTheDesktopInItsSectionOrder) {
  Start();
  ASSERT_TRUE(WriteFileBytes(Desktop("KOLT_SysInfo.txt"), "an older report that is replaced\n"));
  std::vector<std::string> shown;
  TestQueueModalAnswer([&shown](WindowRef w) {
    shown = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(window->OnCommand(FourCC("mSys"), nullptr));
  // Nothing pending means the alert did appear and took the queued answer.
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  const std::string report = ReadFileBytes(Desktop("KOLT_SysInfo.txt"));
  EXPECT_EQ(report.rfind("KOLT: 1;11\n[App]: ", 0), 0u) << report.substr(0, 200);
  EXPECT_NE(report.find("\n[Desktop] " + home.File("Desktop")), std::string::npos);
  EXPECT_EQ(report.find("an older report"), std::string::npos);
  std::size_t at = 0;
  for (const char* section : {"[SYSTEM]", "[HOST]", "[SCREEN]", "[DRIVE]", "[DATA]", "[FTDI]", "[COM]", "[USBPRINT]",
                              "[MAC USB]", "[MAC USB IO]"}) {
    // The newlines on both sides require the section name to stand alone on its line. Searching
    // from the hit itself, not past it, lets the newline that ends one section line also begin the
    // next.
    const std::size_t found = report.find(std::string("\n") + section + "\n", at);
    ASSERT_NE(found, std::string::npos) << section;
    at = found;
  }
  // No cutter is configured in a fresh home.
  EXPECT_NE(report.find("[DATA]\nCUTTER: NA\n"), std::string::npos);
  // Compared with the program's own string 3049, so the test does not repeat its wording; a failed
  // write shows 3050 instead.
  EXPECT_NE(Joined(shown).find(CDW_String(3049).GetText()), std::string::npos) << Joined(shown);
}

TEST_F(WorkspaceStartupMarkers, AReportThatCannotBeWrittenSaysSo) {
  Start();
  // A folder in the report's place cannot be opened for writing.
  ASSERT_EQ(mkdir(Desktop("KOLT_SysInfo.txt").c_str(), 0700), 0);
  std::vector<std::string> shown;
  TestQueueModalAnswer([&shown](WindowRef w) {
    shown = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  window->WriteSystemReport();
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_NE(Joined(shown).find(CDW_String(3050).GetText()), std::string::npos) << Joined(shown);
  // The failed write must leave the folder as it was, not replace it with a file.
  struct stat st;
  ASSERT_EQ(stat(Desktop("KOLT_SysInfo.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}
