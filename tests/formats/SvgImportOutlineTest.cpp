// What an SVG renderer draws and what the import must therefore give: subpaths that end on their
// start, loops of a single curve, the outermost svg's x and y, and box-relative paints on a box
// without width or height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "tests/formats/SvgImportSupport.h"

namespace {

using kolt::test::TempDir;
using kolt::test::svgimport::ImportSvgText;
using kolt::test::svgimport::Leaves;
using kolt::test::svgimport::NodeBounds;
using kolt::test::svgimport::SvgObjectPtr;

class SvgOutlineDpi96 {
 public:
  SvgOutlineDpi96() : saved_(GetSvgImportDpi()) { SetSvgImportDpi(96); }
  ~SvgOutlineDpi96() { SetSvgImportDpi(saved_); }

 private:
  double saved_;
};

std::string SvgOutlineText(const std::string& root, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + root + ">" +
         body + "</svg>";
}

std::vector<bool> SvgOutlineClosedFlags(const CDW_KoltObject* object) {
  std::vector<bool> out;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    for (const CDW_KoltPath* contour : leaf->GetPathList()->paths) out.push_back(contour->closed != 0);
  }
  return out;
}

TEST(SvgImportOutline, SubpathsThatEndOnTheirStartCloseAtTheEndOfThePathToo) {
  SvgOutlineDpi96 dpi;
  TempDir dir;
  struct Case {
    const char* d;
    std::vector<bool> closed;
  } cases[] = {
      // One contour without "z" back on its start: a letter O of the seal.
      {"M0 0 L40 0 L40 40 L0 40 L0 0", {true}},
      // An outline and its counter, neither with "z": the first closes at the M, the last at the end.
      {"M0 0 L40 0 L40 40 L0 40 L0 0 M10 10 L10 30 L30 30 L30 10 L10 10", {true, true}},
      // Curves back to the start close as lines do.
      {"M0 20 C0 0 40 0 40 20 C40 40 0 40 0 20", {true}},
      // Ends that do not meet stay open, at the end as at an M.
      {"M0 0 L40 0 L40 40 M50 0 L90 0 L90 40", {false, false}},
      {"M0 0 L40 0 L40 40 L0 40 L0 0 M50 0 L90 0", {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    SvgObjectPtr result =
        ImportSvgText(dir, SvgOutlineText("width=\"100\" height=\"100\"", std::string("<path d=\"") + c.d + "\"/>"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(SvgOutlineClosedFlags(result.get()), c.closed);
  }
}

TEST(SvgImportOutline, ALoopOfOneCubicIsKept) {
  SvgOutlineDpi96 dpi;
  TempDir dir;
  for (const char* d : {"M 72.6,130.4 C 53.7,151.5 82.6,153.4 72.6,130.4 z",
                        "M 72.6,130.4 C 53.7,151.5 82.6,153.4 72.6,130.4",
                        "M 10,10 Q 30,40 10,10 z"}) {
    SCOPED_TRACE(d);
    SvgObjectPtr result = ImportSvgText(
        dir, SvgOutlineText("width=\"200\" height=\"200\"", std::string("<path d=\"") + d + "\"/>"),
        CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(SvgOutlineClosedFlags(result.get()), std::vector<bool>{true});
  }
  // A curve whose handles sit on its anchor draws nothing and still goes.
  SvgObjectPtr point = ImportSvgText(
      dir, SvgOutlineText("width=\"200\" height=\"200\"", "<path d=\"M 5,5 C 5,5 5,5 5,5 z\"/>"));
  EXPECT_EQ(point, nullptr);
}

TEST(SvgImportOutline, OnlyInnerSvgAndUseTranslateByXAndY) {
  SvgOutlineDpi96 dpi;
  TempDir dir;
  struct Case {
    const char* root;
    const char* body;
    double left, top;
  } cases[] = {
      {"x=\"50\" y=\"40\" width=\"200\" height=\"200\"", "<rect x=\"10\" y=\"20\" width=\"30\" height=\"30\"/>", 10, 20},
      {"x=\"5mm\" y=\"1in\" width=\"200\" height=\"200\"", "<rect x=\"10\" y=\"20\" width=\"30\" height=\"30\"/>", 10,
       20},
      {"x=\"50\" y=\"40\" width=\"200\" height=\"200\"",
       "<svg x=\"50\" y=\"40\"><rect x=\"10\" y=\"20\" width=\"30\" height=\"30\"/></svg>", 60, 60},
      {"x=\"50\" y=\"40\" width=\"200\" height=\"200\"",
       "<defs><rect id=\"r\" x=\"10\" y=\"20\" width=\"30\" height=\"30\"/></defs><use xlink:href=\"#r\" x=\"7\" y=\"3\"/>",
       17, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + std::string(" ") + c.body);
    SvgObjectPtr result =
        ImportSvgText(dir, SvgOutlineText(c.root, c.body), CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(result, nullptr);
    const auto box = NodeBounds(result.get());
    EXPECT_NEAR(box.left, c.left, 1e-9);
    EXPECT_NEAR(box.top, c.top, 1e-9);
  }
}

TEST(SvgImportOutline, BoxRelativePaintOnAFlatBoxIsNotPainted) {
  RegisterGradientFactory();
  SvgOutlineDpi96 dpi;
  TempDir dir;
  const std::string defs =
      "<defs><linearGradient id=\"box\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" "
      "stop-color=\"blue\"/></linearGradient>"
      "<linearGradient id=\"user\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"50\">"
      "<stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
      "<pattern id=\"tiles\" width=\"0.5\" height=\"0.5\"><rect width=\"5\" height=\"5\"/></pattern></defs>";
  struct Case {
    const char* element;
    std::int32_t fill, stroke;
  } cases[] = {
      // A vertical and a horizontal line stroked with a box gradient: no stroke to cut.
      {"<line x1=\"10\" y1=\"0\" x2=\"10\" y2=\"50\" fill=\"none\" stroke=\"url(#box)\"/>", kFillNone, kStrokeNone},
      {"<path d=\"M0 10 H 60\" fill=\"url(#box)\" stroke=\"url(#tiles)\"/>", kFillNone, kStrokeNone},
      // In user space the gradient spans the page, not the line: it is painted.
      {"<line x1=\"10\" y1=\"0\" x2=\"10\" y2=\"50\" fill=\"none\" stroke=\"url(#user)\"/>", kFillNone, kStrokeColor},
      // A box with area keeps its box paints.
      {"<rect width=\"40\" height=\"20\" fill=\"url(#box)\" stroke=\"url(#tiles)\"/>", kFillGradient, kStrokeColor},
      // Colours need no box.
      {"<path d=\"M0 10 H 60\" fill=\"none\" stroke=\"black\"/>", kFillNone, kStrokeColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    SvgObjectPtr result = ImportSvgText(dir, SvgOutlineText("width=\"100\" height=\"100\"", defs + c.element));
    ASSERT_NE(result, nullptr);
    std::int32_t fill = -1, stroke = -1;
    result->GetFillType(fill);
    result->GetStrokeType(stroke);
    EXPECT_EQ(fill, c.fill);
    EXPECT_EQ(stroke, c.stroke);
  }
}

}  // namespace
