// The files named on the command line reach the main window's OpenDocument once it is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "framework/ApplicationStartup.h"
#include "framework/CDW_KoltMainWindow.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace {

// What one OpenDocument call saw at the moment it ran. It is copied then because the window and
// the list of start-up documents no longer exist in that state once the run is over.
struct OpenedDocument {
  std::string path;
  bool windowVisible = false;
  bool afterShownHook = false;
  std::vector<std::string> startupDocuments;  // what GetStartupDocuments answered then
};

// The record of one whole run, reset by RunWithArguments. The count is taken as the shown hook
// starts, so it can be compared with the number of documents expected by then.
struct DocumentsRunSeen {
  std::vector<OpenedDocument> opened;
  bool shownHookRan = false;
  std::size_t openedBeforeShownHook = 0;
};
// Global because the window factory, the hook and the timer handler are plain functions with no
// place for the test's own data.
DocumentsRunSeen gDocumentsRun;

// Answers alternately true and false, as an import and a project open would: neither stops the next.
class DocumentsWindow : public CDW_KoltMainWindow {
 public:
  bool OpenDocument(const CDW_FilePath& path) override {
    OpenedDocument seen;
    seen.path = path.GetPosixText();
    seen.windowVisible = GetWindow() != nullptr && IsWindowVisible(GetWindow());
    seen.afterShownHook = gDocumentsRun.shownHookRan;
    seen.startupDocuments = GetStartupDocuments();
    gDocumentsRun.opened.push_back(seen);
    // The size already includes this document, so the first call answers true, the second false
    // and the third true again.
    return gDocumentsRun.opened.size() % 2 == 1;
  }
};

CDW_KoltMainWindow* NewDocumentsWindow() { return new DocumentsWindow(); }

// Runs inside the event loop and ends it by way of the Quit command, so RunProgram returns to the
// test as after a user's quit.
void DocumentsRunQuit(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  TestChooseMenuCommand(kHICommandQuit);
}

// Runs after the window is shown but before the event loop. Quitting is therefore left to a timer,
// which cannot fire until the loop is running; the interval of 0 makes it fire once.
void DocumentsRunShown(CDW_KoltMainWindow*) {
  gDocumentsRun.shownHookRan = true;
  gDocumentsRun.openedBeforeShownHook = gDocumentsRun.opened.size();
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, DocumentsRunQuit, nullptr, &timer);
}

// Takes the arguments by value because argv needs writable characters that stay in place for the
// whole run.
int RunWithArguments(std::vector<std::string> arguments) {
  gDocumentsRun = DocumentsRunSeen();
  // The program name goes in before any pointer is taken, since inserting may move the strings and
  // leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "koltbeam");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // The closing null is part of the argv convention and is not counted: argc comes from the
  // strings, not from this list.
  argv.push_back(nullptr);
  SetMainWindowFactory(NewDocumentsWindow);
  SetMainWindowShownHook(DocumentsRunShown);
  const int status = RunProgram(static_cast<int>(arguments.size()), argv.data());
  // The hook and the factory are global and would otherwise act on later runs in the same process,
  // as would windows still open.
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  TestDisposeAllWindows();
  return status;
}

std::vector<std::string> OpenedPaths() {
  std::vector<std::string> paths;
  for (const OpenedDocument& d : gDocumentsRun.opened) paths.push_back(d.path);
  return paths;
}

}  // namespace

TEST(ApplicationStartupDocuments, EachFileArgumentReachesTheShownWindowInOrder) {
  kolt::test::StartupTestHome home;
  // Names without a leading slash are resolved against the working folder, so the expected paths
  // have to be built from it.
  const std::string here = std::filesystem::current_path().string();
  // A bare "--" ends the options and is dropped, which makes "--c.svgz" after it a file name.
  // "/x/../y/a.SVG" is tidied to "/y/a.SVG" without its folders having to exist. A name given
  // twice is opened twice.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> opened;
  } cases[] = {
      {{}, {}},
      {{"/tmp/one.vrun4"}, {"/tmp/one.vrun4"}},
      // Files that do not exist are the window's to report; start-up passes them on as named.
      {{"b.vrun4", "/x/../y/a.SVG", "--", "--c.svgz"}, {here + "/b.vrun4", "/y/a.SVG", here + "/--c.svgz"}},
      {{"same.vrun4", "same.vrun4"}, {here + "/same.vrun4", here + "/same.vrun4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    ASSERT_EQ(RunWithArguments(c.arguments), 0);
    EXPECT_TRUE(gDocumentsRun.shownHookRan);
    EXPECT_EQ(OpenedPaths(), c.opened);
    // All of them before the hook, that is before the event loop, with the window on screen.
    EXPECT_EQ(gDocumentsRun.openedBeforeShownHook, c.opened.size());
    for (const OpenedDocument& d : gDocumentsRun.opened) {
      EXPECT_TRUE(d.windowVisible) << d.path;
      EXPECT_FALSE(d.afterShownHook) << d.path;
      // Already at the first document the list holds all of them, so a window can tell how many
      // are still to come.
      EXPECT_EQ(d.startupDocuments, c.opened);
    }
    // The next run in this process starts with none.
    EXPECT_TRUE(GetStartupDocuments().empty());
  }
}

TEST(ApplicationStartupDocuments, OptionsThatEndTheRunOpenNothing) {
  kolt::test::StartupTestHome home;
  for (const char* option : {"--version", "--bogus"}) {
    SCOPED_TRACE(option);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The file stands before the option, so this also shows that the whole command line is read
    // before anything is opened.
    const int status = RunWithArguments({"a.vrun4", option});
    // The captured text is dropped; capturing only keeps the version and usage output out of the
    // test's own.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, std::string(option) == "--version" ? 0 : 2);
    EXPECT_TRUE(gDocumentsRun.opened.empty());
    EXPECT_FALSE(gDocumentsRun.shownHookRan);
  }
}

TEST(ApplicationStartupDocuments, TheStartupLogNamesEachDocumentVerbatim) {
  kolt::test::StartupTestHome home;
  // The empty file has to be on the Desktop before the run starts. The log read back afterwards is
  // a different one, KOLTLog.txt in the same folder.
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Desktop/DoKoltLog.txt"), ""));
  // Names that look like formats are text in the log.
  const std::string odd = "/tmp/100%s %n%d.vrun4";
  ASSERT_EQ(RunWithArguments({odd, "/tmp/plain.svg"}), 0);
  EXPECT_EQ(OpenedPaths(), (std::vector<std::string>{odd, "/tmp/plain.svg"}));
  const std::string log = kolt::test::ReadFileBytes(home.File("Desktop/KOLTLog.txt"));
  const std::size_t first = log.find("Open document " + odd + "\n");
  const std::size_t second = log.find("Open document /tmp/plain.svg\n");
  const std::size_t loop = log.find("Event loop\n");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  // Also fails when "Main window done" is not in the log, because npos is larger than any
  // position.
  EXPECT_LT(log.find("Main window done"), first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, loop);
}
