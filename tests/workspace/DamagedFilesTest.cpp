// Damaged files on the user's roads in the real window: File > Import, File > Open and a drop on
// the window each say that the file could not be read, place nothing, and leave the canvas taking
// clicks afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltPage.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// Stands in for the arrow tool and counts the presses that reach it.
class DamagedFilesClickTool : public CDW_KoltToolUI {
 public:
  using CDW_KoltToolUI::CDW_KoltToolUI;
  bool MouseDown(int, int, std::uint32_t) override {
    ++presses;
    return true;
  }
  bool MouseUp(int, int, std::uint32_t) override { return true; }
  int presses = 0;
};

// The canvas builds its tools itself; a test puts its own in through the canvas's class.
struct DamagedFilesToolSlot : CDW_KoltControlMatUI {
  static void Install(CDW_KoltControlMatUI& canvas, int id, std::unique_ptr<CDW_KoltToolUI> tool) {
    (canvas.*(&DamagedFilesToolSlot::InstallTool))(id, std::move(tool));
  }
};

struct DamagedFileCase {
  const char* name;
  const char* file;
  std::string bytes;
  bool imported;  // offered by File > Import and by a drop
  bool opened;    // offered by File > Open
};

std::vector<DamagedFileCase> DamagedFileTable() {
  using namespace kolt::test::opening;
  const std::string pdf = OnePagePdf(), jpeg = Jpeg(16, 12), eps = Eps();
  return {
      {"0-byte SVG", "empty.svg", "", true, false},
      {"SVG cut off in its first element", "cut.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=", true, false},
      {"truncated PDF", "cut.pdf", pdf.substr(0, pdf.size() / 3), true, false},
      {"damaged JPEG", "broken.jpg", jpeg.substr(0, 24), true, false},
      {"damaged EPS", "broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n\x01\x02\x03 not PostScript", true, false},
      {"damaged project", "broken.vrun4", "<?xml version=\"1.0\"?>\n<koltwerk version_major=\"4\"", true, true},
  };
}

class DamagedFiles : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    canvas = window->GetCanvas();
    auto made = std::make_unique<DamagedFilesClickTool>(canvas);
    tool = made.get();
    DamagedFilesToolSlot::Install(*canvas, kToolArrow, std::move(made));
    document->SetToolData(kToolArrow);
    canvas->SelectToolById(kToolArrow, true);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }

  // Every alert is recorded with all its texts and closed with OK.
  void AnswerAlerts(int count) {
    for (int i = 0; i < count; ++i)
      TestQueueModalAnswer([this](WindowRef w) {
        std::string texts;
        for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
        alerts.push_back(texts);
        TestHitControlByID(w, FourCC("ok  "));
      });
  }
  void ChooseFile(const std::string& path) {
    TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
  }
  // One alert that says the file could not be read, nothing placed, and a click on the canvas
  // reaching its tool.
  void ExpectReportedAndWindowAlive(int objectsBefore) {
    ASSERT_EQ(alerts.size(), 1u) << "alerts shown";
    EXPECT_NE(alerts[0].find("could not be read"), std::string::npos) << alerts[0];
    EXPECT_EQ(TopLevelCount(), objectsBefore);
    EXPECT_EQ(Steps(), 0);
    Rect bounds;
    canvas->GetBounds(&bounds);
    const int presses = tool->presses;
    ASSERT_TRUE(TestSendMouseClick(window->GetWindow(), bounds.left + 200, bounds.top + 150));
    RunCurrentEventLoop(0);
    EXPECT_EQ(tool->presses, presses + 1) << "the click after the alert did not reach the canvas";
  }

  CDW_KoltControlMatUI* canvas = nullptr;
  DamagedFilesClickTool* tool = nullptr;
  std::vector<std::string> alerts;
};

}  // namespace

TEST_F(DamagedFiles, ImportThroughTheFileMenuSaysTheFileCouldNotBeRead) {
  for (const DamagedFileCase& c : DamagedFileTable()) {
    if (!c.imported) continue;
    SCOPED_TRACE(c.name);
    alerts.clear();
    ChooseFile(Write(c.file, c.bytes));
    AnswerAlerts(2);
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("mImp")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the import dialog did not come up";
    TestClearModalAnswers();
    ExpectReportedAndWindowAlive(0);
  }
}

TEST_F(DamagedFiles, OpenThroughTheFileMenuSaysTheProjectCouldNotBeRead) {
  for (const DamagedFileCase& c : DamagedFileTable()) {
    if (!c.opened) continue;
    SCOPED_TRACE(c.name);
    alerts.clear();
    ChooseFile(Write(c.file, c.bytes));
    AnswerAlerts(2);
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the open dialog did not come up";
    TestClearModalAnswers();
    ExpectReportedAndWindowAlive(0);
    ASSERT_NE(alerts.empty(), true);
    EXPECT_NE(alerts[0].find(c.file), std::string::npos) << alerts[0];
  }
}

TEST_F(DamagedFiles, ADroppedDamagedFileSaysItCouldNotBeRead) {
  for (const DamagedFileCase& c : DamagedFileTable()) {
    if (!c.imported) continue;
    SCOPED_TRACE(c.name);
    alerts.clear();
    AnswerAlerts(2);
    EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {"file://" + Write(c.file, c.bytes)}));
    RunCurrentEventLoop(0);
    TestClearModalAnswers();
    ExpectReportedAndWindowAlive(0);
  }
}
