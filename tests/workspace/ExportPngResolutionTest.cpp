// File > Export as PNG writes the chosen resolution into the picture (its pHYs chunk, which
// Debian's pngcheck reads), so other programs place it at the design's size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "framework/TDW_AppSettings.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

std::string ExportPngToolOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

class ExportPngResolution : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }
};

TEST_F(ExportPngResolution, TheExportMenuWritesThePngAtItsResolution) {
  ASSERT_FALSE(ExportPngToolOutput("command -v pngcheck").empty()) << "Debian's pngcheck is the oracle";
  page->AddObject(kolt::test::MakeRectShape(96, 96, 288, 192), 0, nullptr);  // 2 x 1 in
  mkdir(files.File("out").c_str(), 0700);
  TDW_AppSettings& settings = GetAppSettings();
  const std::int32_t keptDpi = settings.exportDpi;
  settings.exportDpi = 300;
  TestQueueNavAnswer([&](NavDialogRef d) {
    TestNavSetFileName(d, "card.png");
    TestNavChooseFilter(d, 3);  // PNG
    TestNavConfirm(d, {files.File("out")});
  });
  TestQueueModalHit(FourCC("ok  "));  // the PNG options, at the resolution of the settings
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mExp")));
  EXPECT_EQ(TestPendingNavAnswers(), 0) << "the export dialog did not come up";
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "the PNG options did not come up";
  settings.exportDpi = keptDpi;
  TestClearModalAnswers();

  const std::string path = files.File("out") + "/card.png";
  const std::string check = ExportPngToolOutput("pngcheck -v '" + path + "'");
  EXPECT_NE(check.find("11811x11811 pixels/meter (300 dpi)"), std::string::npos) << check;
  EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
  // Back in the window: the next command reaches it.
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

}  // namespace
