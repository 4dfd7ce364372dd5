// Pictures of other programs dropped on the real main window (offscreen): BMP and TIFF files are
// placed as the other pictures are, and every picture at the size the resolution its file states
// gives, as ImageMagick's identify reads that resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectSelection.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/raster/MediaImporterOracle.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// Puts generated pictures on a window and checks each placed size against pixels divided by a
// resolution read with another tool. SetUp saves the global picture reading service before
// registration can replace it, and TearDown puts it back for later tests. The test converts one 60
// by 40 base image into each format, drops it and finds the new object through the page's
// selection.
class PictureDrops : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    savedRead_ = ObjectServices().readPictureFile;
    RegisterPictureFileService();
  }
  void TearDown() override {
    ObjectServices().readPictureFile = savedRead_;
    OpeningWindowTest::TearDown();
  }

  decltype(TDW_ObjectServices::readPictureFile) savedRead_ = nullptr;
};

TEST_F(PictureDrops, EachComesInOneStepAtItsFilesResolution) {
  if (!kolt::test::OracleToolExists("convert") || !kolt::test::OracleToolExists("identify")) {
    GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps.sh installs it)";
  }
  MakeWindow(true);
  ASSERT_NE(window->GetWindow(), nullptr);
  ASSERT_TRUE(window->EnableDrop(true));
  const std::string base = files.File("base.png");
  ASSERT_EQ(std::system(("convert -size 60x40 -depth 8 gradient:'#ff0000-#0000ff' '" + base + "'").c_str()), 0);
  struct Case {
    const char* file;
    const char* options;
  };
  // The density of 47.24 per centimetre is about 120 per inch (47.24 x 2.54). The row without
  // options passes no density, so its expected size rests on what identify reports.
  const Case cases[] = {
      {"scan.bmp", "-type TrueColor -density 600 -units PixelsPerInch"},
      {"palette.BMP", "-type Palette -compress RLE -density 150 -units PixelsPerInch"},
      {"scan.tiff", "-density 300 -units PixelsPerInch"},
      {"scan.tif", "-density 47.24 -units PixelsPerCentimeter"},
      {"plain.tiff", ""},
      {"photo.png", "-density 200 -units PixelsPerInch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = files.File(c.file);
    ASSERT_EQ(std::system(("convert '" + base + "' " + c.options + " '" + path + "'").c_str()), 0);
    double dpiX = 0, dpiY = 0;
    ASSERT_TRUE(kolt::test::OracleResolution(path, dpiX, dpiY));
    // Taken afresh for each picture, since the earlier ones stay on the page and in the history.
    const int steps = Steps(), objects = TopLevelCount();
    EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {"file://" + path}));
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(TopLevelCount(), objects + 1);
    ASSERT_EQ(page->GetSelection().Count(), 1);
    const auto* image = dynamic_cast<const CDW_KoltObjectImage*>(page->GetSelection().At(0));
    ASSERT_NE(image, nullptr);
    const TDW_ObjectRect& bounds = image->GetBounds();
    // Bounds count 96 units to the inch. At 600 dots per inch, 60 pixels must come out as 0.1
    // inch, or 9.6 units, within 0.2 percent.
    EXPECT_NEAR((bounds.right - bounds.left) / 96.0, 60 / dpiX, 0.002 * 60 / dpiX);
    EXPECT_NEAR((bounds.bottom - bounds.top) / 96.0, 40 / dpiY, 0.002 * 40 / dpiY);
  }
}

}  // namespace
