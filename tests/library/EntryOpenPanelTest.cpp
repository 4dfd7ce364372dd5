// The open panel: the filters it offers in order, its title, and what it leaves for the open
// command when one file, several files or nothing is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/TDW_KoltOpenPanel.h"
#include "tests/support/TempDir.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Gives each test two real files of different formats, so that a filter can be seen to accept one
// and hide the other.
class OpenPanel : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body, but TearDown still runs and clears queued
    // answers that could otherwise reach the next test.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    first = temp.File("card.vrun4");
    second = temp.File("leaf.svg");
    ASSERT_TRUE(WriteFileBytes(first, "<koltwerk/>"));
    ASSERT_TRUE(WriteFileBytes(second, "<svg/>"));
  }
  void TearDown() override {
    TestClearNavAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  TempDir temp;
  std::string first, second;
};

TEST_F(OpenPanel, OffersEveryReadableFormatUnderTheImportTitle) {
  std::vector<std::string> items;
  std::string title;
  // Both flags start at the opposite of the expected value, so the test also fails if the callback
  // never runs.
  bool svgListed = false, pdfListed = true;
  // The answer has to be queued before Run, because it acts on the dialog while Run has it open.
  TestQueueNavAnswer([&](NavDialogRef d) {
    items = TestNavPopupItems(d);
    title = TestNavWindowTitle(d);
    // Filters count from 0 and "All Readable Files" is number 0, so 1 selects the SVG filter.
    TestNavChooseFilter(d, 1);
    svgListed = TestNavIsListed(d, second);
    pdfListed = TestNavIsListed(d, first);
    TestNavCancel(d);
  });
  TDW_KoltOpenPanel panel;
  EXPECT_FALSE(panel.Run(nullptr, 0));
  EXPECT_EQ(items,
            (std::vector<std::string>{"All Readable Files", "Scalable Vector Graphic (*.svg, *.svgz)",
                                      "Koltwerk Project (*.vrun, *.vrun2, *.vrun3, *.vrun4)", "PDF (*.pdf)",
                                      "All PNG (*.png)", "EPS (*.eps)", "Adobe Illustrator (*.ai)",
                                      "FCM (*.fcm)", "GSD (*.gsd)", "WPC (*.wpc)"}));
  EXPECT_EQ(title, CDW_String(1013).GetText());
  EXPECT_TRUE(svgListed);
  EXPECT_FALSE(pdfListed);  // the project is not an SVG
  EXPECT_EQ(panel.picked, 0);
}

TEST_F(OpenPanel, LeavesTheChosenFiles) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::vector<std::string> choose;  // empty: cancel
    bool picked;
    int listed;
  };
  const Case cases[] = {
      {"one file", 0, {first}, true, 0},
      {"several allowed", TDW_KoltOpenPanel::kAllowSeveral, {first, second}, true, 2},
      {"cancelled", TDW_KoltOpenPanel::kAllowSeveral, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Capturing the case by reference works because the answer is used up inside Run, while the
    // array is still alive.
    TestQueueNavAnswer([&c](NavDialogRef d) {
      if (c.choose.empty())
        TestNavCancel(d);
      else
        TestNavConfirm(d, c.choose);
    });
    TDW_KoltOpenPanel panel;
    EXPECT_EQ(panel.Run(nullptr, c.flags), c.picked);
    EXPECT_EQ(panel.picked != 0, c.picked);
    if (c.picked) {
      // With several files chosen, this holds the first of them.
      EXPECT_EQ(panel.chosen.GetPosixText(), first);
    }
    // The list is filled only when several files are allowed; a single choice without that flag
    // leaves it at 0.
    EXPECT_EQ(panel.paths.GetCount(), c.listed);
    // No answer left over means that the panel really opened and took it.
    EXPECT_EQ(TestPendingNavAnswers(), 0);
  }
}

}  // namespace
