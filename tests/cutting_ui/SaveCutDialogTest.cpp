// The save cut window: the folder remembered for the run, the checks behind Save, what the driver
// receives, and an existing job file replaced only after the user agrees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutterSaveCutDialog.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// Each test drives a live modal save window through queued answers and then reads what reached the
// driver. Run queues the test's steps and starts the modal loop, and those steps queue further
// answers for any message or folder chooser before pressing the button that opens it. The driver
// belongs to the fixture, so it outlives each dialog and can be inspected afterwards. The
// remembered folder outlives the dialogs too, which is why it is cleared before and after each
// test.
class SaveCutDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath();
    folder = home.File("jobs");
    mkdir(folder.c_str(), 0700);
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestClearNavAnswers();
    CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // DoModal blocks until the window closes, so the steps are queued first and run from inside its
  // loop.
  std::int32_t Run(const std::function<void(WindowRef, CDW_KoltCutterSaveCutDialog&)>& drive) {
    CDW_KoltCutterSaveCutDialog dialog(nullptr, &driver);
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w, dialog);
      // A refused or declined Save leaves the window open. Cancelling here lets DoModal return, so
      // such runs end in kDialogResultCancel.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), "IDD_CUT_SAVE", nullptr, CDW_KoltCutterSaveCutDialog::kDialogId);
  }
  // Must be called before the click that opens the window it answers. The texts are read before
  // the button is hit, while the window is still up, and the vector passed in must live until
  // then.
  void AnswerNext(OSType button, std::vector<std::string>* texts = nullptr) {
    TestQueueModalAnswer([button, texts](WindowRef w) {
      if (texts) *texts = TestWindowTexts(w);
      TestHitControlByID(w, button);
    });
  }
  void ChooseFolder(WindowRef w) {
    TestQueueNavAnswer([this](NavDialogRef d) { TestNavConfirm(d, {folder}); });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bLoc")));
  }
  static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  // An empty string means the driver holds no output file.
  std::string OutputPath() const {
    return driver.GetOutputFile() ? driver.GetOutputFile()->GetPosixText() : "";
  }

  kolt::test::StartupTestHome home;
  std::string folder;
  CDW_KoltDevice driver;
};

TEST_F(SaveCutDialog, WithoutAFolderOrANameSaveIsRefused) {
  std::vector<std::string> noFolder, noName;
  std::string shownAtStart = "?";
  const std::int32_t answer = Run([&](WindowRef w, CDW_KoltCutterSaveCutDialog& dialog) {
    CDW_String text;
    dialog.LocationText().GetText(text);
    shownAtStart = text.GetText();
    dialog.NameBox().SetText("job", false);
    AnswerNext(FourCC("ok  "), &noFolder);
    TestHitControlByID(w, FourCC("ok  "));
    // With the name already filled in, the first refusal can only be about the folder. Now the
    // folder is set and the name emptied, so the second can only be about the name.
    ChooseFolder(w);
    dialog.NameBox().SetText("", false);
    AnswerNext(FourCC("ok  "), &noName);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_EQ(shownAtStart, "");
  EXPECT_TRUE(Contains(noFolder, CDW_String(3047).GetText()));
  EXPECT_TRUE(Contains(noName, CDW_String(3090).GetText()));
  EXPECT_EQ(OutputPath(), "");
}

TEST_F(SaveCutDialog, SaveHandsThePathAndTheMarkFlagToTheDriverAndTheFolderIsOfferedAgain) {
  // Starts as true, so the false expected later has to come from the unticked box.
  driver.SetRegMarkMode(true);
  std::int32_t answer = Run([&](WindowRef w, CDW_KoltCutterSaveCutDialog& dialog) {
    ChooseFolder(w);
    dialog.RegMarkBox().SetChecked(false, false);
    // The dot checks that the typed name is passed on whole, with ".v2" kept and nothing appended.
    dialog.NameBox().SetText("plate.v2", false);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(OutputPath(), folder + "/plate.v2");
  EXPECT_FALSE(driver.GetRegMarkMode());
  // The next run starts in that folder; cancelling hands nothing over.
  driver.SetOutputFile(nullptr);
  std::string shown;
  // A new dialog object is built here, so the folder can only come from the remembered one.
  answer = Run([&](WindowRef w, CDW_KoltCutterSaveCutDialog& dialog) {
    CDW_String text;
    dialog.LocationText().GetText(text);
    shown = text.GetText();
    dialog.NameBox().SetText("next", false);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_NE(shown.find(folder), std::string::npos);
  EXPECT_EQ(OutputPath(), "");
}

TEST_F(SaveCutDialog, AnExistingJobFileIsReplacedOnlyAfterTheUserAgrees) {
  struct ReplaceCase {
    const char* existing;  // the file already in the folder
    OSType reply;
    std::int32_t answer;
  };
  // The typed name is "job" in each case. Both an existing "job.engrave" and a plain "job" must
  // raise the question, which names the file found, while the driver still receives the path
  // ending in "/job".
  const ReplaceCase cases[] = {
      {"job.engrave", FourCC("not!"), kDialogResultCancel},
      {"job.engrave", FourCC("ok  "), kDialogResultOk},
      {"job", FourCC("not!"), kDialogResultCancel},
      {"job", FourCC("ok  "), kDialogResultOk},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.existing << " " << (c.reply == FourCC("ok  ")));
    const std::string existing = folder + "/" + c.existing;
    ASSERT_TRUE(WriteFileBytes(existing, "old job"));
    // The driver is shared by the cases. Without this, the path accepted in the second case would
    // still be there when the third, a cancelled one, expects none.
    driver.SetOutputFile(nullptr);
    std::vector<std::string> question;
    const std::int32_t answer = Run([&](WindowRef w, CDW_KoltCutterSaveCutDialog& dialog) {
      ChooseFolder(w);
      dialog.NameBox().SetText("job", false);
      AnswerNext(c.reply, &question);
      TestHitControlByID(w, FourCC("ok  "));
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(Contains(question, std::string("\"") + c.existing + "\""));
    EXPECT_EQ(OutputPath(), c.answer == kDialogResultOk ? folder + "/job" : "");
    // Agreeing only hands the path over; the dialog itself leaves the old file's bytes alone.
    EXPECT_EQ(ReadFileBytes(existing), "old job");
    // A leftover "job.engrave" would still be in the folder for the "job" cases, which must meet
    // only their own file.
    std::remove(existing.c_str());
    TestDisposeAllWindows();
  }
  // No file there: no question.
  const std::int32_t answer = Run([&](WindowRef w, CDW_KoltCutterSaveCutDialog& dialog) {
    ChooseFolder(w);
    dialog.NameBox().SetText("fresh", false);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
}

}  // namespace
