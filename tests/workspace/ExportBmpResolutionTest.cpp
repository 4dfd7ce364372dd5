// File > Export as BMP writes the chosen resolution into the picture's header (pixels per metre,
// which file(1) and ImageMagick's identify read), as the PNG, JPEG and TIFF exports carry theirs.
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

constexpr int kBmpExportFilter = 1;

class ExportBmpResolution : public ShownWindowTest {};

TEST_F(ExportBmpResolution, TheExportMenuWritesTheBmpAtItsResolution) {
  ASSERT_FALSE(CommandOutput("command -v identify").empty()) << "ImageMagick's identify is the oracle";
  page->AddObject(kolt::test::MakeRectShape(96, 96, 288, 192), 0, nullptr);  // 2 x 1 in
  mkdir(files.File("out").c_str(), 0700);
  TDW_AppSettings& settings = GetAppSettings();
  const std::int32_t keptDpi = settings.exportDpi;
  struct Case {
    int dpi;
    const char* name;
    const char* perMetre;  // as file(1) prints it
  };
  const Case cases[] = {{150, "card150.bmp", "5906 x 5906 px/m"}, {72, "card72.bmp", "2835 x 2835 px/m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.exportDpi = c.dpi;
    TestQueueNavAnswer([&](NavDialogRef d) {
      TestNavSetFileName(d, c.name);
      TestNavChooseFilter(d, kBmpExportFilter);
      TestNavConfirm(d, {files.File("out")});
    });
    TestQueueModalHit(FourCC("ok  "));  // the image options, at the resolution of the settings
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("mExp")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the export dialog did not come up";
    EXPECT_EQ(TestPendingModalAnswers(), 0) << "the image options did not come up";
    TestClearModalAnswers();

    const std::string path = files.File("out") + "/" + c.name;
    const std::string described = CommandOutput("file -b '" + path + "'");
    EXPECT_NE(described.find("PC bitmap"), std::string::npos) << described;
    EXPECT_NE(described.find(c.perMetre), std::string::npos) << described;
    // identify turns the header back into dots per inch: the chosen resolution, 12 x 12 in of mat.
    const std::string identified = CommandOutput(
        "identify -units PixelsPerInch -format '%w %h %[fx:round(resolution.x)] "
        "%[fx:round(resolution.y)]' '" +
        path + "'");
    const std::string size = std::to_string(12 * c.dpi);
    EXPECT_EQ(identified, size + " " + size + " " + std::to_string(c.dpi) + " " + std::to_string(c.dpi));
  }
  settings.exportDpi = keptDpi;
  // Back in the window: the next command reaches it.
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

}  // namespace
