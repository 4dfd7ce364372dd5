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

using kolt::test::opening::CommandOutput;
using kolt::test::opening::ShownWindowTest;

class ExportPngResolution : public ShownWindowTest {};

TEST_F(ExportPngResolution, TheExportMenuWritesThePngAtItsResolution) {
  ASSERT_FALSE(CommandOutput("command -v pngcheck").empty()) << "Debian's pngcheck is the oracle";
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
  const std::string check = CommandOutput("pngcheck -v '" + path + "'");
  EXPECT_NE(check.find("11811x11811 pixels/meter (300 dpi)"), std::string::npos) << check;
  EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
  // Back in the window: the next command reaches it.
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

}  // namespace
