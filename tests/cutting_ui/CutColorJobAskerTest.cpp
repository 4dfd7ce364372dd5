/*
 * Checks who answers a colour-job question: the installed asker function, or the plain prompt
 * window once the asker is set back to null. The asker is a free function with no access to the
 * fixture, so it leaves its arguments in a global that SetUp resets and the test reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutColorJobDialog.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "document/TDW_KoltDocument.h"
#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

struct AskRecord {
  TDW_KoltDocument* document = nullptr;
  TDW_CutJobList* jobs = nullptr;
  std::int32_t index = -1;
  int calls = 0;
};
AskRecord gAsked;

std::int32_t RecordingAsker(TDW_KoltDocument* document, CDW_KoltDevice*, TDW_CutJobList* jobs, std::int32_t index,
                            CDW_KoltCutterSettings*) {
  gAsked.document = document;
  gAsked.jobs = jobs;
  gAsked.index = index;
  ++gAsked.calls;
  // A code the test expects back unchanged, which shows the asker's answer is passed on.
  return FourCC("bStp");
}

class CutColorJobAsker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    gAsked = {};
    for (int i = 0; i < 3; ++i) jobs.Add(new TDW_CutColorJob());
  }
  void TearDown() override {
    // The installed asker outlives a test, so it is taken out here.
    SetCutColorJobAsker(nullptr);
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  TDW_KoltDocument document;
  TDW_CutJobList jobs;
};

TEST_F(CutColorJobAsker, TheInstalledDialogIsAskedElseThePlainPrompt) {
  SetCutColorJobAsker(RecordingAsker);
  EXPECT_EQ(AskCutColorJob(&document, nullptr, &jobs, 2, nullptr), std::int32_t(FourCC("bStp")));
  EXPECT_EQ(gAsked.calls, 1);
  EXPECT_EQ(gAsked.document, &document);
  EXPECT_EQ(gAsked.jobs, &jobs);
  EXPECT_EQ(gAsked.index, 2);
  EXPECT_EQ(TestPendingModalAnswers(), 0);

  SetCutColorJobAsker(nullptr);
  std::vector<std::string> texts;
  TestQueueModalAnswer([&](WindowRef w) {
    texts = TestWindowTexts(w);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bSkp")));
  });
  EXPECT_EQ(AskCutColorJob(&document, nullptr, &jobs, 2, nullptr), std::int32_t(FourCC("bSkp")));
  // Still one call: the second answer came from the window, not from the recorder.
  EXPECT_EQ(gAsked.calls, 1);
  // The index counts from 0 and the caption from 1, so index 2 of three jobs reads 3 of 3.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Job 3 of 3"), texts.end());
}

}  // namespace
