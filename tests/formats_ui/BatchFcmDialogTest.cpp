// The batch converter window: its controls when it opens, the output folder chooser, a drop that
// converts files with the completion text, and the check boxes kept for the next opening.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "formats/ui/CDW_KoltBatchFcmDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Runs the batch converter window modally against a small tree of SVG files, then checks the
// converted files on disk, the completion text and the stored settings. The fixture builds the
// source tree and an empty output folder in a test home. Each test hands Run a callback that plays
// the user while the window is up, and checks on disk follow once the modal call has returned. The
// two check box settings live in the application settings, outside any one dialog, so SetUp turns
// them on again before each test.
const char kBatchDialogSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\"><rect width=\"20\" height=\"20\"/></svg>";

bool BatchDialogExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Matches by substring, so a control that shows the text among other words, such as a longer
// status line, still counts.
bool BatchDialogShows(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t.find(text) != std::string::npos) return true;
  return false;
}

class BatchFcmDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    GetAppSettings().batchIncludeSubfolders = true;
    GetAppSettings().batchKeepStructure = true;
    source_ = home_.File("source");
    output_ = home_.File("output");
    ::mkdir(source_.c_str(), 0700);
    ::mkdir((source_ + "/sub").c_str(), 0700);
    ::mkdir(output_.c_str(), 0700);
    kolt::test::WriteFileBytes(source_ + "/a.svg", kBatchDialogSvg);
    // The one file below the top level, there to tell the two settings apart: with both on it ends
    // up as output/sub/b.fcm.
    kolt::test::WriteFileBytes(source_ + "/sub/b.svg", kBatchDialogSvg);
    // A tag cut off in the middle, so one of the three files fails to convert while the other two
    // go through.
    kolt::test::WriteFileBytes(source_ + "/broken.svg", "<svg");
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestClearNavAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // The answer has to be queued before DoModal, which does not return until the window is closed.
  // The lambda captures by reference, which works because dialog and drive both outlive the modal
  // call.
  std::int32_t Run(const std::function<void(WindowRef, CDW_KoltBatchFcmDialog&)>& drive) {
    CDW_KoltBatchFcmDialog dialog;
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w, dialog);
      // Cancels when drive left the window up; without this DoModal would not return. A drive that
      // closes the window itself skips the click.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), "IDD_BATCH_FCM", nullptr, CDW_KoltBatchFcmDialog::kDialogId);
  }
  void ChooseOutput(WindowRef w) {
    // Queued before the click, because the button opens the folder chooser and the answer must
    // already be waiting for it.
    TestQueueNavAnswer([this](NavDialogRef d) { TestNavConfirm(d, {output_}); });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bOut")));
  }

  kolt::test::StartupTestHome home_;
  std::string source_, output_;
};

TEST_F(BatchFcmDialogTest, OpensOnTheDesktopWithTheRunHidden) {
  std::vector<std::string> texts;
  std::string folder;
  const std::int32_t answer = Run([&](WindowRef w, CDW_KoltBatchFcmDialog& dialog) {
    texts = TestWindowTexts(w);
    // Copied out while the window is up, because the dialog is local to Run and is gone when the
    // checks below are made.
    folder = dialog.GetOutputFolder().GetPathText();
    // The hidden progress bar and status line take no clicks.
    EXPECT_FALSE(TestHitControlByID(w, FourCC("pbEx")));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The folder's path may end in a slash and the expected one does not, so trailing slashes are
  // trimmed first; the size test keeps a bare "/" from becoming empty.
  EXPECT_EQ(home_.File("Desktop"), folder);
  EXPECT_TRUE(BatchDialogShows(texts, home_.File("Desktop")));
}

TEST_F(BatchFcmDialogTest, ADroppedFolderIsConvertedAndReported) {
  std::string completion;
  std::vector<std::string> texts;
  Run([&](WindowRef w, CDW_KoltBatchFcmDialog& dialog) {
    ChooseOutput(w);
    EXPECT_EQ(output_, dialog.GetOutputFolder().GetPathText());
    EXPECT_TRUE(TestDropOnWindow(w, 40, 40, {"file://" + source_}));
    // Read straight after the drop, so the whole run must be finished by the time the drop call
    // returns.
    completion = dialog.GetCompletionText();
    texts = TestWindowTexts(w);
  });
  EXPECT_TRUE(BatchDialogExists(output_ + "/a.fcm"));
  EXPECT_TRUE(BatchDialogExists(output_ + "/sub/b.fcm"));
  // The three files are a.svg, sub/b.svg and broken.svg; the first two convert, and the failed one
  // is listed by name on the second line.
  EXPECT_EQ("2 of 3 files were converted.\nNot converted: broken.svg", completion);
  EXPECT_TRUE(BatchDialogShows(texts, "2 of 3 files were converted."));
}

TEST_F(BatchFcmDialogTest, CheckBoxesShapeTheRunAndAreKeptForTheNextOpening) {
  Run([&](WindowRef w, CDW_KoltBatchFcmDialog&) {
    ChooseOutput(w);
    // SetUp starts both settings on, so a single click on each box turns it off.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cSub")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cStr")));
    EXPECT_TRUE(TestDropOnWindow(w, 40, 40, {"file://" + source_}));
  });
  EXPECT_TRUE(BatchDialogExists(output_ + "/a.fcm"));
  // Looks for b.fcm in the flat place as well as under sub, so the file is shown to be skipped and
  // not merely put elsewhere.
  EXPECT_FALSE(BatchDialogExists(output_ + "/b.fcm"));
  EXPECT_FALSE(BatchDialogExists(output_ + "/sub"));
  EXPECT_FALSE(GetAppSettings().batchIncludeSubfolders);
  EXPECT_FALSE(GetAppSettings().batchKeepStructure);
  // The next opening starts with both off; a subfolder file lands flat.
  Run([&](WindowRef w, CDW_KoltBatchFcmDialog&) {
    ChooseOutput(w);
    EXPECT_TRUE(TestDropOnWindow(w, 40, 40, {"file://" + source_ + "/sub/b.svg"}));
  });
  // This file was absent after the first run, so it can only come from the second. The file was
  // dropped by itself, so the switched-off subfolder search does not keep it out.
  EXPECT_TRUE(BatchDialogExists(output_ + "/b.fcm"));
}

TEST_F(BatchFcmDialogTest, AMissingOutputFolderIsAskedForAndCancellingConvertsNothing) {
  // Starts as a value the dialog would not give, so the empty text expected below proves that the
  // callback ran and read it.
  std::string completion = "?";
  Run([&](WindowRef w, CDW_KoltBatchFcmDialog& dialog) {
    // The path is set directly and the folder is not created, which makes the drop ask for another
    // one.
    dialog.SetOutputFolder(CDW_FilePath(home_.File("gone").c_str()));
    TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
    // The drop itself is still accepted; cancelling the chooser stops only the conversion.
    EXPECT_TRUE(TestDropOnWindow(w, 40, 40, {"file://" + source_ + "/a.svg"}));
    completion = dialog.GetCompletionText();
  });
  EXPECT_EQ("", completion);
  // The missing folder must not be created as a side effect of the abandoned run.
  EXPECT_FALSE(BatchDialogExists(home_.File("gone")));
}

}  // namespace
