// The EPS exporter: the box is the mat in points, Ghostscript draws the objects where the page
// renderer puts them (selection honoured), our PostScript importer reads the same shapes back,
// and refusals leave no file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporterEps.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "tests/support/TempDir.h"

namespace {

struct EpsExportPixels {
  int width = 0, height = 0;
  std::string rgb;
  // Red, green, blue of a pixel as 0xRRGGBB.
  unsigned At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<unsigned char>(rgb[at]) << 16) | (static_cast<unsigned char>(rgb[at + 1]) << 8) |
           static_cast<unsigned char>(rgb[at + 2]);
  }
};

bool EpsExportHaveGs() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

// Ghostscript's drawing of the EPS file at 72 dpi, cropped to its box.
EpsExportPixels EpsExportRender(const std::string& eps, const std::string& ppm) {
  std::remove(ppm.c_str());
  const std::string command = "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile='" + ppm +
                              "' '" + eps + "' >/dev/null 2>&1";
  EpsExportPixels pixels;
  if (std::system(command.c_str()) != 0) return pixels;
  const std::string bytes = kolt::test::ReadFileBytes(ppm);
  // "P6", width, height, maximum, each after blanks or "#" comment lines, then one blank.
  std::size_t at = 0;
  std::vector<int> numbers;
  if (bytes.rfind("P6", 0) != 0) return {};
  at = 2;
  while (numbers.size() < 3 && at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
      ++at;
    } else {
      int value = 0;
      while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) value = value * 10 + (bytes[at++] - '0');
      numbers.push_back(value);
    }
  }
  if (numbers.size() != 3 || at >= bytes.size()) return {};
  pixels.width = numbers[0];
  pixels.height = numbers[1];
  pixels.rgb = bytes.substr(at + 1);
  if (pixels.rgb.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 3) return {};
  return pixels;
}

struct EpsExportShapeDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};

class EpsExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
    document_.SetMatSizeThousandths(8000, 4000);  // 8 x 4 inches as stored
  }

  // A filled rectangle in inches, colour 0x00BBGGRR.
  CDW_KoltObjectShape* Add(double left, double top, double right, double bottom, std::uint32_t colour) {
    auto* object = new CDW_KoltObjectShape();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(left * 96, top * 96);
    contour->LineTo(right * 96, top * 96);
    contour->LineTo(right * 96, bottom * 96);
    contour->LineTo(left * 96, bottom * 96);
    contour->LineTo(left * 96, top * 96);
    contour->closed = 1;
    object->GetPathList()->AppendPath(contour);
    object->UpdateBoundsFromPaths();
    object->SetFillType(kFillColor);
    object->SetFillColor(colour);
    object->SetStrokeType(kStrokeNone);
    page_->GetRoot()->AddChild(object);
    return object;
  }

  bool Export(const std::string& name, TDW_ExportOptions& options) {
    CDW_KoltObjectExporterEps exporter;
    return exporter.Export(&document_, page_, CDW_FilePath(temp_.File(name).c_str()), &options);
  }

  kolt::test::TempDir temp_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

TEST_F(EpsExportTest, RefusalsLeaveNoFile) {
  TDW_ExportOptions options;
  CDW_KoltObjectExporterEps exporter;
  const std::string path = temp_.File("none.eps");
  EXPECT_FALSE(exporter.Export(&document_, nullptr, CDW_FilePath(path.c_str()), &options));
  EXPECT_FALSE(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), nullptr));
  EXPECT_FALSE(exporter.Export(&document_, page_, CDW_FilePath(temp_.File("missing/dir/x.eps").c_str()), &options));
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0);
  // A folder in the way is neither written nor removed.
  ASSERT_EQ(mkdir(temp_.File("folder.eps").c_str(), 0700), 0);
  EXPECT_FALSE(exporter.Export(&document_, page_, CDW_FilePath(temp_.File("folder.eps").c_str()), &options));
  EXPECT_EQ(stat(temp_.File("folder.eps").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The box and the position of the drawing follow the renderer's turn of the page: orientation 1
// draws the design as it stands, any other value turns it a quarter (x to the left edge's
// distance from the right).
TEST_F(EpsExportTest, BoxAndDrawingFollowTheRenderer) {
  Add(1, 1, 2, 1.5, 0x0000FF);  // red
  struct Case {
    int orientation;
    int width, height;  // points
    int redX, redY;     // a pixel inside the red rectangle at 72 dpi
  } cases[] = {
      {1, 288, 576, 108, 90},
      {0, 288, 576, 288 - 90, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    document_.orientation = c.orientation;
    TDW_ExportOptions options;
    ASSERT_TRUE(Export("page.eps", options));
    const std::string text = kolt::test::ReadFileBytes(temp_.File("page.eps"));
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_NE(text.find("%%BoundingBox: 0 0 " + std::to_string(c.width) + " " + std::to_string(c.height)),
              std::string::npos)
        << text.substr(0, 400);
    if (!EpsExportHaveGs()) continue;
    const EpsExportPixels pixels = EpsExportRender(temp_.File("page.eps"), temp_.File("page.ppm"));
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    EXPECT_EQ(pixels.At(c.redX, c.redY), 0xFF0000u);
    EXPECT_EQ(pixels.At(5, 5), 0xFFFFFFu);
  }
}

TEST_F(EpsExportTest, EmptyPageGivesTheMatBox) {
  TDW_ExportOptions options;
  ASSERT_TRUE(Export("empty.eps", options));
  const std::string text = kolt::test::ReadFileBytes(temp_.File("empty.eps"));
  EXPECT_NE(text.find("%%BoundingBox: 0 0 288 576"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("%%BoundingBox: 0 0 0 0"), std::string::npos);
}

TEST_F(EpsExportTest, SelectedOnlyLeavesTheOthersOut) {
  document_.orientation = 1;
  Add(0.5, 0.5, 1.5, 1.5, 0x0000FF)->SetSelected(true, false);
  Add(2, 0.5, 3, 1.5, 0x00FF00);
  TDW_ExportOptions options;
  options.selectedOnly = true;
  ASSERT_TRUE(Export("selected.eps", options));
  if (!EpsExportHaveGs()) GTEST_SKIP() << "gs missing";
  const EpsExportPixels pixels = EpsExportRender(temp_.File("selected.eps"), temp_.File("selected.ppm"));
  ASSERT_GT(pixels.width, 0);
  EXPECT_EQ(pixels.At(72, 72), 0xFF0000u);
  EXPECT_EQ(pixels.At(180, 72), 0xFFFFFFu);
}

TEST_F(EpsExportTest, PostscriptImporterReadsTheShapesBack) {
  document_.orientation = 1;
  Add(1, 1, 2, 1.5, 0x0000FF);
  Add(2.5, 2, 3.25, 3, 0x00FF00);
  TDW_ExportOptions options;
  ASSERT_TRUE(Export("back.eps", options));
  CDW_KoltObjectImporterPs importer;
  std::unique_ptr<CDW_KoltObject, EpsExportShapeDeleter> back(
      importer.Import(CDW_FilePath(temp_.File("back.eps").c_str()), 0));
  ASSERT_NE(back, nullptr);
  std::vector<std::array<double, 4>> boxes;
  for (const CDW_KoltObject* child : back->GetChildren()) {
    std::array<double, 4> box = {1e300, 1e300, -1e300, -1e300};
    for (const CDW_KoltPath* contour : child->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        box[0] = std::min(box[0], node->x), box[1] = std::min(box[1], node->y);
        box[2] = std::max(box[2], node->x), box[3] = std::max(box[3], node->y);
      }
    boxes.push_back(box);
  }
  ASSERT_EQ(boxes.size(), 2u);
  // The importer moves the group to the left edge; sizes and the offset between shapes stay.
  EXPECT_NEAR(boxes[0][2] - boxes[0][0], 96, 0.5);
  EXPECT_NEAR(boxes[0][3] - boxes[0][1], 48, 0.5);
  EXPECT_NEAR(boxes[1][2] - boxes[1][0], 72, 0.5);
  EXPECT_NEAR(boxes[1][3] - boxes[1][1], 96, 0.5);
  EXPECT_NEAR(boxes[1][0] - boxes[0][0], 144, 0.5);
  EXPECT_NEAR(boxes[1][1] - boxes[0][1], 96, 0.5);
}

}  // namespace
