// SVG export of pattern fills: the outline becomes a clip path and the tiling an embedded picture
// clipped by it, placed on the object; without a readable picture the outline stays unfilled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "base/CDW_Base64.h"
#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/document/PatternDrawSupport.h"
#include "tests/support/TempDir.h"

namespace {

struct SvgPatternRect {
  double left, top, right, bottom;  // inches
};

// Counts by prefix, so "<path" matches neither "</path>" nor "<clipPath", where another character
// follows the bracket.
int SvgPatternCount(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Plain searches: the embedded picture is far too long for std::regex.
double SvgPatternNumber(const std::string& element, const char* name) {
  // The leading space and the trailing =" tie the match to a whole attribute name, so "width" does
  // not hit "stroke-width". atof then stops at the closing quote, and a missing attribute gives
  // -1, a value that no test expects.
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = element.find(key);
  return at == std::string::npos ? -1 : std::atof(element.c_str() + at + key.size());
}

// The first image element, or an empty text.
std::string SvgPatternImage(const std::string& text) {
  const std::size_t at = text.find("<image ");
  if (at == std::string::npos) return {};
  // The base64 alphabet contains a slash but no closing angle bracket, so the embedded data cannot
  // end the element early.
  const std::size_t end = text.find("/>", at);
  return end == std::string::npos ? std::string() : text.substr(at, end + 2 - at);
}

// Pattern fills depend on process-wide state: the service table, the image registry and the assets
// folder. SetUp points these at test values and TearDown puts them back, so that other tests in
// the same binary are not affected.
class SvgPatternExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before RegisterPatternFillServices, or TearDown would restore the test's services
    // instead of the earlier ones.
    saved_ = ObjectServices();
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
    document_.SetMatSizeThousandths(12000, 12000);
    document_.orientation = 0;
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    ObjectServices() = saved_;
  }

  // Uses EXPECT because the fatal ASSERT macros need a function returning void. The object hangs
  // under the page root, which is where the export starts from.
  CDW_KoltObjectShape* AddPatterned(const SvgPatternRect& r, const TDW_PatternFill& fill) {
    auto* object = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(object, r);
    object->SetName(CDW_String("tiled"));
    EXPECT_TRUE(object->SetPatternFill(&fill));
    object->SetFillType(kFillPattern);
    page_->GetRoot()->AddChild(object);
    return object;
  }

  std::string Export(const char* name, TDW_ExportOptions& options) {
    const std::string path = temp_.File(name);
    CDW_KoltObjectExporterSvg exporter;
    EXPECT_TRUE(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), &options));
    // The check for well-formed XML is skipped on machines without xmllint, so a pass there says
    // nothing about the markup as a whole.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
      EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0);
    }
    return kolt::test::ReadFileBytes(path);
  }

  // Members are destroyed in reverse order, so the document goes before the folders its pictures
  // may lie in. That happens after TearDown, when the saved services are already back in place.
  kolt::test::TempDir assets_;
  kolt::test::TempDir sources_;
  kolt::test::TempDir temp_;
  TDW_ObjectServices saved_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

TEST_F(SvgPatternExportTest, PatternFillIsAClippedPicture) {
  TDW_PatternFill fill;
  ASSERT_TRUE(kolt::test::MakePatternFill(fill, sources_.File("tile.png")));
  AddPatterned({1, 2, 3, 3}, fill);
  TDW_ExportOptions options;
  options.resolution = 96;  // pixels, one file unit per document unit
  const std::string text = Export("pattern.svg", options);

  const std::regex clipRe("<clipPath id=\"(CLIP[0-9]+)\">\\s*<path[^>]*>\\s*</clipPath>");
  std::smatch clip;
  ASSERT_TRUE(std::regex_search(text, clip, clipRe)) << text.substr(0, 2000);
  EXPECT_EQ(SvgPatternCount(text, "<path"), 1);  // the outline only inside the clip path
  const std::string element = SvgPatternImage(text);
  // rfind with position 0 tests for a prefix. The id comes from the regex capture, which ties the
  // picture to the very clip path found above rather than to some other one.
  ASSERT_EQ(element.rfind("<image clip-path=\"url(#" + clip[1].str() + ")\"", 0), 0u) << element.substr(0, 300);
  EXPECT_LT(text.find("<clipPath"), text.find("<image"));
  // Placed on the object: 2 x 1 inches at (1, 2), in pixels at 96 per inch.
  EXPECT_DOUBLE_EQ(SvgPatternNumber(element, "x"), 96);
  EXPECT_DOUBLE_EQ(SvgPatternNumber(element, "y"), 192);
  EXPECT_DOUBLE_EQ(SvgPatternNumber(element, "width"), 192);
  EXPECT_DOUBLE_EQ(SvgPatternNumber(element, "height"), 96);

  // The picture decodes to the tiling at the output resolution.
  const std::string prefix = "data:image/png;base64,";
  const std::size_t at = element.find(prefix);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = element.find('"', at);
  // Cuts out the text between the data prefix and the closing quote of the attribute, so that the
  // decoder gets base64 and nothing else.
  const std::string data = element.substr(at + prefix.size(), end - at - prefix.size());
  CDW_Base64 decoder;
  ASSERT_TRUE(decoder.Decode(data.c_str(), static_cast<int>(data.size())));
  CDW_ImagePng png;
  ASSERT_TRUE(png.DecodePngStraight(reinterpret_cast<const unsigned char*>(decoder.GetData()),
                                    static_cast<std::size_t>(decoder.GetLength())));
  EXPECT_EQ(png.GetWidth(), 192);
  EXPECT_EQ(png.GetHeight(), 96);
  // Row 5, column 7, at four bytes per pixel. The expected channels are computed for the same
  // position of the source picture, so a shifted, scaled or flipped tiling would show up as a
  // different colour.
  const unsigned char* pixel = png.GetPixels() + 5 * png.GetRowBytes() + 7 * 4;
  EXPECT_EQ(pixel[0], kolt::test::PatternPictureChannel(7, 5, 0));
  EXPECT_EQ(pixel[1], kolt::test::PatternPictureChannel(7, 5, 1));
  EXPECT_EQ(pixel[3], 255);
}

TEST_F(SvgPatternExportTest, UnitsScaleThePlacementAndPlainModeFillsWithColour) {
  TDW_PatternFill fill;
  ASSERT_TRUE(kolt::test::MakePatternFill(fill, sources_.File("tile.png")));
  fill.SetRotate(30);  // margins: the picture is larger than the object, the clip trims it
  AddPatterned({0.5, 0.5, 2.5, 1.5}, fill);
  TDW_ExportOptions options;
  options.unit = 1;  // inches: thousandths in the file
  const std::string text = Export("inches.svg", options);
  const std::string image = SvgPatternImage(text);
  ASSERT_EQ(image.rfind("<image clip-path=", 0), 0u);
  // The margins do not move the placement: 0.5 inch is 500 in the file, the object's own corner.
  EXPECT_DOUBLE_EQ(SvgPatternNumber(image, "x"), 500);
  EXPECT_DOUBLE_EQ(SvgPatternNumber(image, "y"), 500);
  // d = 214 pixels: margins of 2 tiles across (48) and 20 tiles down (240) around 192 x 96.
  EXPECT_DOUBLE_EQ(SvgPatternNumber(image, "width"), 2500);
  EXPECT_DOUBLE_EQ(SvgPatternNumber(image, "height"), 3500);

  TDW_ExportOptions plain;
  // The same rotated pattern object must now come out as one ordinary path, with neither picture
  // nor clip path.
  plain.plainSvg = true;
  const std::string flat = Export("plain.svg", plain);
  EXPECT_EQ(SvgPatternCount(flat, "<image"), 0);
  EXPECT_EQ(SvgPatternCount(flat, "<clipPath"), 0);
  EXPECT_EQ(SvgPatternCount(flat, "<path"), 1);
}

TEST_F(SvgPatternExportTest, UnreadablePictureLeavesTheOutlineUnfilled) {
  TDW_PatternFill fill;
  ASSERT_TRUE(kolt::test::MakePatternFill(fill, sources_.File("tile.png")));
  const std::string junk = sources_.File("junk.png");
  // Begins with the first four bytes of the PNG signature and then breaks off, so the name and
  // opening bytes look right but decoding has to fail.
  ASSERT_TRUE(kolt::test::WriteFileBytes(junk, "\x89PNG broken"));
  fill.SetPaths(fill.GetSourcePath(), CDW_FilePath(), CDW_FilePath(junk.c_str()), CDW_FilePath(junk.c_str()));
  AddPatterned({0, 0, 1, 1}, fill);
  TDW_PatternFill hostile;
  ASSERT_TRUE(kolt::test::MakePatternFill(hostile, sources_.File("tile2.png")));
  // Here the picture file itself is readable, but a tile of zero width gives no step by which to
  // repeat it, so this object must end up like the one with the broken file.
  hostile.SetTileWidth(0);
  AddPatterned({2, 0, 3, 1}, hostile);
  TDW_ExportOptions options;
  const std::string text = Export("broken.svg", options);
  EXPECT_EQ(SvgPatternCount(text, "<image"), 0);
  EXPECT_EQ(SvgPatternCount(text, "<clipPath"), 0);
  // Both outlines are still written, one path per object and each unfilled, and Export has already
  // checked that the exporter reported success.
  EXPECT_EQ(SvgPatternCount(text, "<path"), 2);
  EXPECT_EQ(SvgPatternCount(text, "fill:none"), 2);
}

}  // namespace
