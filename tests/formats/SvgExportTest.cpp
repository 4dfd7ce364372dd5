// The SVG exporter: options defaults, the written header at the true size in every unit, ids,
// plain mode, dashes, gradients, tiles and compressed files, checked on the text, through xmllint
// and rsvg-convert where they are installed, and read back through our own importer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltGradient.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "designtools/GradientFactory.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/formats/SvgImportSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::svgimport::Leaves;
using kolt::test::svgimport::NodeBounds;
using kolt::test::svgimport::SvgObjectPtr;

// Lets a test give a rectangle in inches, while the document's own coordinates run at 96 to the
// inch, so an edge at 1 inch is read back as 96.
struct SvgExportRect {
  double left, top, right, bottom;  // inches
};

// Runs the command through the shell and gathers its standard output until end of file. The exit
// status is dropped and a pipe that can't be opened gives an empty string, so a caller can't tell
// a failed command from a silent one. Error output comes along only when the command redirects it.
std::string SvgExportRun(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// Asks the shell to resolve the name, and exit status 0 means it was found. Callers use this to
// leave out the checks that need an external program, so on a machine without it those checks pass
// unseen.
bool SvgExportHasTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixel size rsvg-convert gives the file at 96 dpi, or (-1, -1).
std::pair<int, int> SvgExportRenderedSize(const std::string& svg, const std::string& png) {
  // The tile and size tests use the same picture name again on each pass. Without this removal a
  // failed conversion would leave the previous picture in place and its size would be taken for
  // the new one.
  std::remove(png.c_str());
  SvgExportRun("rsvg-convert --dpi-x 96 --dpi-y 96 -f png -o '" + png + "' '" + svg + "' 2>&1");
  const std::string bytes = kolt::test::ReadFileBytes(png);
  // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type, so
  // the width stands at byte 16 and the height at byte 20. Anything shorter than 24 bytes can't
  // hold both.
  if (bytes.size() < 24) return {-1, -1};
  // PNG numbers are stored high byte first. The unsigned casts matter: 1152 is stored as 00 00 04
  // 80, and where char is signed the last byte would widen to a negative number and turn the
  // result into -128.
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

// The pattern can't pass a closing angle bracket, so only attributes of the opening svg tag are
// found and not those of the shapes. The white space before the name keeps "width" from matching
// the tail of a longer name such as "stroke-width". An absent attribute gives an empty string.
std::string SvgExportAttribute(const std::string& text, const std::string& name) {
  const std::regex pattern("<svg[^>]*\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

// Collects the ids in file order, duplicates included and still escaped as written. The leading
// white space keeps out attributes whose names merely end in "id".
std::vector<std::string> SvgExportIds(const std::string& text) {
  std::vector<std::string> ids;
  const std::regex pattern("\\sid=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1].str());
  return ids;
}

// A mark set that builds four square corner marks and, with segment marks on, one more per side.
class SvgExportMarks : public CDW_KoltRegMarksBase {
 public:
  // Clears the previous build first, because the test exports three times with the same mark set.
  // The marks are left in the base class's members, where the exporter finds them; document and
  // page play no part.
  bool BuildMarks(TDW_KoltDocument*, TDW_KoltPage*) override {
    ClearMarks();
    auto square = [](double x, double y) {
      auto* mark = new CDW_KoltObjectShape();
      auto* contour = new CDW_KoltPath();
      contour->MoveTo(x, y);
      contour->LineTo(x + 10, y);
      contour->LineTo(x + 10, y + 10);
      contour->LineTo(x, y);
      contour->closed = 1;
      mark->GetPathList()->AppendPath(contour);
      mark->UpdateBoundsFromPaths();
      return mark;
    };
    topLeftMark = square(0, 0);
    topRightMark = square(100, 0);
    bottomLeftMark = square(0, 100);
    bottomRightMark = square(100, 100);
    // One more mark goes into each of the four side lists, which takes the total from 4 to 8. They
    // share one position because the test counts paths and doesn't look at where they lie.
    if (segmentedMarks)
      for (auto* list : {&topMarks, &bottomMarks, &leftMarks, &rightMarks}) list->push_back(square(50, 50));
    return true;
  }
};

// Hands out its own member, so the marks live exactly as long as the settings, and a test can
// switch segment marks directly on the member between exports.
class SvgExportCutterSettings : public CDW_KoltCutterSettings {
 public:
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &marks; }
  SvgExportMarks marks;
};

// The least a cutter needs in order to be made the current one: its settings carry the marks, and
// it has no device to offer.
class SvgExportCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  SvgExportCutterSettings settings;
};

// Gives each test a fresh document with one page and a folder of its own, so file names can repeat
// between tests without meeting.
class SvgExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TDW_KoltPage(&document_);
    document_.AddPage(page_);
    // The mat is 12 by 12 inches, given in thousandths. Most expected numbers below follow from
    // it, such as 864 for a side at 72 units to the inch.
    document_.SetMatSizeThousandths(12000, 12000);
    document_.orientation = 0;
  }

  // Builds the shape without attaching it to anything, so that a test can place it inside a group.
  // Add does the same and hangs it below the page's root.
  CDW_KoltObjectShape* Shape(const SvgExportRect& r, const char* name = "") {
    auto* object = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(object, r);
    object->SetName(CDW_String(name));
    return object;
  }

  CDW_KoltObjectShape* Add(const SvgExportRect& r, const char* name = "") {
    CDW_KoltObjectShape* object = Shape(r, name);
    page_->GetRoot()->AddChild(object);
    return object;
  }

  // The options are taken by reference because the export writes back into them: the size in
  // inches, and in plain mode the resolution. The result is the content of the named file alone,
  // so further tiles of a tiled run have to be read by their own names. A mismatch is reported
  // with EXPECT, since ASSERT can't be used in a function that returns a value.
  std::string Export(const std::string& name, TDW_ExportOptions& options, bool expectOk = true) {
    const std::string path = temp_.File(name);
    CDW_KoltObjectExporterSvg exporter;
    EXPECT_EQ(exporter.Export(&document_, page_, CDW_FilePath(path.c_str()), &options), expectOk);
    return kolt::test::ReadFileBytes(path);
  }

  // Needs the file already exported under this name, and checks nothing where xmllint is missing.
  // A failure prints the whole file.
  void ExpectWellFormed(const std::string& name) {
    if (!SvgExportHasTool("xmllint")) return;
    const std::string path = temp_.File(name);
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0) << kolt::test::ReadFileBytes(path);
  }

  kolt::test::TempDir temp_;
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

TEST(ExportOptionsTest, DefaultsAndBase) {
  const TDW_ExportOptions options;
  EXPECT_EQ(options.resolution, 72.0);
  EXPECT_FALSE(options.selectedOnly);
  EXPECT_FALSE(options.regMarks);
  EXPECT_FALSE(options.plainSvg);
  EXPECT_EQ(options.width, 1.0);
  EXPECT_EQ(options.height, 1.0);
  EXPECT_EQ(options.penWidth, 0.35);
  EXPECT_EQ(options.velocity, 32);
  EXPECT_EQ(options.unitsPerInch, 1016);
  EXPECT_EQ(options.originCorner, 0);
  EXPECT_EQ(options.quality, 1);
  EXPECT_EQ(options.unit, 0);
  EXPECT_FALSE(options.tiled);
  EXPECT_EQ(options.tiles, nullptr);

  // Three exports that must be refused share one path: through the base class, without a page and
  // without options. If any of them created the file, the stat call at the end would find it.
  kolt::test::TempDir temp;
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  TDW_ExportOptions used;
  const std::string path = temp.File("base.svg");
  CDW_KoltObjectExporter base;
  EXPECT_FALSE(base.Export(&document, page, CDW_FilePath(path.c_str()), &used));
  CDW_KoltObjectExporterSvg svg;
  EXPECT_FALSE(svg.Export(&document, nullptr, CDW_FilePath(path.c_str()), &used));
  EXPECT_FALSE(svg.Export(&document, page, CDW_FilePath(path.c_str()), nullptr));
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0);  // nothing was written
}

TEST_F(SvgExportTest, EmptyPageHasHeaderAndClosingTagOnly) {
  TDW_ExportOptions options;
  const std::string text = Export("empty.svg", options);
  EXPECT_EQ(text.find("<path"), std::string::npos);
  // Matches any tag that starts with g, so gradients are ruled out along with groups.
  EXPECT_EQ(text.find("<g"), std::string::npos);
  EXPECT_NE(text.find("<!-- Koltwerk -->"), std::string::npos);
  EXPECT_NE(text.find("xmlns:kolt=\""), std::string::npos);
  EXPECT_NE(text.find("kolt:dpi=\"72\""), std::string::npos);
  // A newline and the six characters of the closing tag make seven, so nothing may follow the tag,
  // not even a line end.
  EXPECT_EQ(text.substr(text.size() - 7), "\n</svg>");
  ExpectWellFormed("empty.svg");
}

TEST_F(SvgExportTest, OrientationOneExchangesTheWrittenSize) {
  // The sides have to differ here, because on the fixture's square mat an exchange of width and
  // height wouldn't show.
  document_.SetMatSizeThousandths(12000, 24000);
  for (int orientation : {0, 1}) {
    document_.orientation = orientation;
    TDW_ExportOptions options;
    options.unit = TDW_ExportOptions::kUnitInches;
    const std::string text = Export("turned.svg", options);
    const double w = orientation == 1 ? 24 : 12, h = orientation == 1 ? 12 : 24;
    EXPECT_EQ(options.width, w) << orientation;
    EXPECT_EQ(options.height, h) << orientation;
    // The cast to int gives "24in", where the text of a double would read "24.000000in".
    EXPECT_EQ(SvgExportAttribute(text, "width"), std::to_string(static_cast<int>(w)) + "in");
    EXPECT_EQ(SvgExportAttribute(text, "height"), std::to_string(static_cast<int>(h)) + "in");
  }
}

// Every unit and resolution: the declared size is the mat's true size, the view box and the
// coordinates follow the unit, rsvg-convert draws it at that size and our importer reads the
// same geometry back whatever the SVG resolution setting says.
TEST_F(SvgExportTest, TrueSizeInEveryUnitAndResolution) {
  // At 96 units to the inch this box runs from 96 to 384 across and from 192 to 480 down, the
  // numbers expected after each import below.
  Add({1, 2, 4, 5}, "box");
  // Unit 0 writes coordinates at the chosen resolution: at 90, 12 inches become 1080 and the
  // corner at 1, 2 inches becomes 90, 180. The other units ignore the resolution and write
  // thousandths of an inch, a centimetre or a millimetre, so 1 inch is 1000, 2540 or 25400.
  struct Case {
    int unit;
    double resolution;
    const char* width;
    const char* viewBox;
    const char* firstMove;
  } cases[] = {
      {0, 72, "12in", "0 0 864 864", "M 72 144 "},
      {0, 90, "12in", "0 0 1080 1080", "M 90 180 "},
      {0, 300, "12in", "0 0 3600 3600", "M 300 600 "},
      {1, 72, "12in", "0 0 12000 12000", "M 1000 2000 "},
      {2, 72, "30.48cm", "0 0 30480 30480", "M 2540 5080 "},
      {3, 96, "304.8mm", "0 0 304800 304800", "M 25400 50800 "},
  };
  const bool haveRsvg = SvgExportHasTool("rsvg-convert");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + std::to_string(c.resolution));
    TDW_ExportOptions options;
    options.unit = c.unit;
    options.resolution = c.resolution;
    const std::string text = Export("size.svg", options);
    EXPECT_EQ(SvgExportAttribute(text, "width"), c.width);
    // The mat is square, so the same text is expected for both sides.
    EXPECT_EQ(SvgExportAttribute(text, "height"), c.width);
    EXPECT_EQ(SvgExportAttribute(text, "viewBox"), c.viewBox);
    EXPECT_NE(text.find(c.firstMove), std::string::npos) << text;
    // The size written back is in inches even when the file declares centimetres or millimetres.
    EXPECT_EQ(options.width, 12.0);
    ExpectWellFormed("size.svg");
    if (haveRsvg) {
      const auto size = SvgExportRenderedSize(temp_.File("size.svg"), temp_.File("size.png"));
      // 12 inches at 96 dpi are 1152 pixels, whatever the view box holds, because the declared
      // physical size decides.
      EXPECT_EQ(size.first, 1152);
      EXPECT_EQ(size.second, 1152);
    }
    // The file states both a physical size and a view box, which fix the scale between them, so
    // the import resolution must make no difference to the geometry.
    for (double dpi : {72.0, 90.0, 96.0, 100.0, 300.0}) {
      SetSvgImportDpi(dpi);
      CDW_KoltObjectImporterSvg importer;
      SvgObjectPtr back(importer.Import(CDW_FilePath(temp_.File("size.svg").c_str()),
                                        CDW_KoltObjectImporterSvg::kKeepPosition));
      ASSERT_NE(back, nullptr);
      const auto box = NodeBounds(back.get());
      EXPECT_NEAR(box.left, 96, 0.01) << dpi;
      EXPECT_NEAR(box.top, 192, 0.01) << dpi;
      EXPECT_NEAR(box.right, 384, 0.01) << dpi;
      EXPECT_NEAR(box.bottom, 480, 0.01) << dpi;
    }
    // The import resolution is a setting outside the importer object and outlasts it. Without this
    // line the loop's last value, 300, would carry over into whatever is imported next.
    SetSvgImportDpi(72);
  }
}

// Names become ids escaped and unique, never one of the file's own definition ids, and come back
// as the same names through our importer.
TEST_F(SvgExportTest, IdsAreEscapedUniqueAndReadBack) {
  // Each name brings its own case: characters that need escaping, a duplicate, the id the gradient
  // will take, a letter outside ASCII and no name at all.
  const char* names[] = {"a&b <c> \"d\" 'e'", "twin", "twin", "grad1", "CLIP7", "Käse", ""};
  double x = 0.5;
  for (const char* name : names) {
    Add({x, 1, x + 0.5, 2}, name);
    x += 1;
  }
  CDW_KoltObjectShape* shaded = Add({0.5, 3, 2, 4}, "shaded");
  CDW_KoltGradient* gradient = CDW_KoltGradient::Create(CDW_KoltGradient::kLinear);
  // Creation gives null until the factory has been registered, which another test in the same
  // process may already have done. Trying first and registering only on null works in any test
  // order.
  if (gradient == nullptr) {
    RegisterGradientFactory();
    gradient = CDW_KoltGradient::Create(CDW_KoltGradient::kLinear);
  }
  ASSERT_NE(gradient, nullptr);
  // In document units this runs along the shape's top edge, from its left side at 0.5 inch to its
  // right side at 2 inches, 3 inches down the page.
  gradient->SetLinearPoints(48, 288, 192, 288);
  gradient->SetStop(0, 0x0000FF, 1);
  gradient->SetStop(1, 0xFF0000, 0.5f);
  shaded->SetGradient(gradient, nullptr);
  // The gradient is gone before the export starts, so the checks below depend on the shape holding
  // one of its own.
  delete gradient;
  shaded->SetFillType(kFillGradient);

  TDW_ExportOptions options;
  const std::string text = Export("ids.svg", options);
  ExpectWellFormed("ids.svg");
  const std::vector<std::string> ids = SvgExportIds(text);
  const std::set<std::string> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size()) << text;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "grad1"), 1) << text;  // the gradient's own
  EXPECT_NE(text.find("id=\"a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;\""), std::string::npos) << text;
  EXPECT_NE(text.find("fill:url(#grad1);"), std::string::npos);
  // The definition has to stand before the shape that refers to it. Were it missing, find would
  // give npos, the largest position, and the comparison would fail too.
  EXPECT_LT(text.find("<linearGradient"), text.find("id=\"shaded\""));
  EXPECT_EQ(text.find("id=\"\""), std::string::npos);  // an unnamed shape carries no id

  SvgObjectPtr back(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("ids.svg").c_str()), 0));
  ASSERT_NE(back, nullptr);
  // A multiset keeps repeated names, so a count of one for "twin" shows that the second shape came
  // back under a different name, not merely that the name exists.
  std::multiset<std::string> names_back;
  for (const CDW_KoltObject* leaf : Leaves(back.get())) names_back.insert(leaf->GetName().GetText());
  for (const char* name : {"a&b <c> \"d\" 'e'", "twin", "Käse", "shaded"})
    EXPECT_EQ(names_back.count(name), 1u) << name;
  EXPECT_EQ(names_back.count("grad1"), 0u);  // renamed away from the gradient's id
}

TEST_F(SvgExportTest, RadialGradientTakesCentreAndRadiusDifference) {
  CDW_KoltObjectShape* disc = Add({0, 0, 2, 2}, "disc");
  std::unique_ptr<CDW_KoltGradient> gradient(CDW_KoltGradient::Create(CDW_KoltGradient::kRadial));
  if (gradient == nullptr) {
    RegisterGradientFactory();
    gradient.reset(CDW_KoltGradient::Create(CDW_KoltGradient::kRadial));
  }
  ASSERT_NE(gradient, nullptr);
  // Both circles are centred on 96, 96 with radii 24 and 120, and the file is expected to carry
  // their difference, 96. The export resolution of 96 leaves coordinates unscaled, so the numbers
  // can be compared directly.
  gradient->SetRadialCircles(96, 96, 24, 96, 96, 120);
  gradient->SetStop(0, 0x00FF00, 1);
  gradient->SetStop(1, 0x000000, 1);
  disc->SetGradient(gradient.get(), nullptr);
  disc->SetFillType(kFillGradient);
  TDW_ExportOptions options;
  options.resolution = 96;
  const std::string text = Export("radial.svg", options);
  ExpectWellFormed("radial.svg");
  EXPECT_NE(text.find("<radialGradient id=\"grad1\" gradientUnits=\"userSpaceOnUse\" cx=\"96\" cy=\"96\" r=\"96\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("stop-color:rgb(0,255,0)"), std::string::npos) << text;
}

TEST_F(SvgExportTest, PlainModeDropsIdsFillsEverythingAndForces72) {
  CDW_KoltObjectShape* outlined = Add({1, 1, 2, 2}, "outlined");
  outlined->SetFillType(kFillNone);
  // Colours hold red in the lowest byte: 0x00FF8000 is blue FF, green 80 and red 00, written as
  // #0080FF. The shape has no fill, yet plain mode is expected to fill it with this colour.
  outlined->SetFillColor(0x00FF8000);
  auto* group = new CDW_KoltObjectGroup();
  group->SetName(CDW_String("layer"));
  group->AddChild(Shape({3, 3, 4, 4}, "inner"));
  page_->GetRoot()->AddChild(group);

  TDW_ExportOptions options;
  options.plainSvg = true;
  // A resolution other than 72 is set on purpose, so that both the option written back and the
  // file's dpi attribute show that plain mode replaced it.
  options.resolution = 300;
  const std::string text = Export("plain.svg", options);
  ExpectWellFormed("plain.svg");
  EXPECT_EQ(options.resolution, 72.0);
  EXPECT_NE(text.find("kolt:dpi=\"72\""), std::string::npos);
  EXPECT_TRUE(SvgExportIds(text).empty()) << text;
  // The group stays in the file but its tag carries no attributes, although the group has a name.
  EXPECT_NE(text.find("<g>"), std::string::npos);
  EXPECT_NE(text.find("fill:#0080FF;"), std::string::npos) << text;
  EXPECT_EQ(text.find("fill:none"), std::string::npos) << text;
}

TEST_F(SvgExportTest, DashedShapeHasDashArrayAndNoColourFill) {
  CDW_KoltObjectShape* dashed = Add({1, 1, 2, 2}, "dashed");
  // A colour fill is switched on so that its absence from the file means something: a dashed shape
  // is written without it.
  dashed->SetFillType(kFillColor);
  dashed->SetStrokeType(kStrokeColor);
  TDW_DashStyle style;
  style.segmentCount = 1;
  // In document units 9.6 is a tenth of an inch, which the inch unit writes as 100 thousandths;
  // the gap of 4.8 becomes 50.
  style.dash[0] = 9.6;
  style.gap[0] = 4.8;
  style.custom = true;
  dashed->SetCustomStroke(TDW_DashStyleList::Instance().FindOrAdd(style), false);
  TDW_ExportOptions options;
  options.unit = TDW_ExportOptions::kUnitInches;
  const std::string text = Export("dash.svg", options);
  EXPECT_NE(text.find("stroke-dasharray:100,50"), std::string::npos) << text;
  EXPECT_EQ(text.find("fill:#"), std::string::npos) << text;

  // Plain mode writes the dashes themselves: round a 384-unit outline a 9.6 + 4.8 pattern starts
  // 27 dashes (a dash that meets a corner turns it within the same subpath).
  options.plainSvg = true;
  const std::string plainText = Export("dash-plain.svg", options);
  EXPECT_EQ(plainText.find("dasharray"), std::string::npos) << plainText;
  EXPECT_EQ(plainText.find("fill:#"), std::string::npos) << plainText;
  // Each dash written out is a subpath that opens with its own move, so counting the moves counts
  // the dashes.
  const std::regex move("M ");
  const auto moves = std::distance(std::sregex_iterator(plainText.begin(), plainText.end(), move), std::sregex_iterator());
  EXPECT_EQ(moves, 27) << plainText;
  // The first dash runs along the top edge from the corner for 9.6 units (0.1 inch).
  EXPECT_NE(plainText.find("M 1000 1000 L 1100 1000 "), std::string::npos) << plainText;
}

TEST_F(SvgExportTest, DashArrayHoldsAllFivePairs) {
  CDW_KoltObjectShape* dashed = Add({1, 1, 2, 2}, "five");
  dashed->SetStrokeType(kStrokeColor);
  // The constructor takes dash and gap lengths in turn, five pairs in all. The last pair differs
  // from the others, so a list that is cut short or reordered would be noticed.
  const double lengths[TDW_DashStyle::kLengths] = {9.6, 4.8, 9.6, 4.8, 9.6, 4.8, 9.6, 4.8, 19.2, 9.6};
  TDW_DashStyle style(lengths);
  style.custom = true;
  dashed->SetCustomStroke(TDW_DashStyleList::Instance().FindOrAdd(style), false);
  TDW_ExportOptions options;
  options.unit = TDW_ExportOptions::kUnitInches;
  const std::string text = Export("dash-five.svg", options);
  EXPECT_NE(text.find("stroke-dasharray:100,50,100,50,100,50,100,50,200,100"), std::string::npos) << text;
}

// Where the first dash along row y ends, scanning right from column x0: the first white column
// after an inked one (any ink counts: the export's hairline inks a tenth of a pixel); -1 when
// there is none.
int SvgExportFirstDashEnd(const CDW_Image& image, int y, int x0) {
  return kolt::test::svgimport::FirstDashEnd(image, y, x0, 245);
}

// A dash style's offset reaches the file, as the dash array's stroke-dashoffset and in plain mode
// in the dashes written out: rsvg-convert's picture of each export ends the first dash of the top
// edge where the program's own drawing of the shape ends it.
TEST_F(SvgExportTest, DashOffsetReachesTheFile) {
  if (!SvgExportHasTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
  // The top edge lies on the middle of pixel row 96, so that a thin stroke inks that row.
  CDW_KoltObjectShape* dashed = Add({1, 1 + 0.5 / 96, 2, 2}, "offset");
  dashed->SetStrokeType(kStrokeColor);
  dashed->SetStrokeColor(0);
  // Only the first pair is given and the rest are zero. Without the offset the first dash would
  // end about 19.2 pixels past the corner; starting 9.6 into the pattern leaves 9.6 of it. That
  // gap is far wider than the 1.5 pixels allowed below.
  const double lengths[TDW_DashStyle::kLengths] = {19.2, 9.6};
  TDW_DashStyle style(lengths);
  style.custom = true;
  style.offset = 9.6;
  dashed->SetCustomStroke(TDW_DashStyleList::Instance().FindOrAdd(style), false);

  CDW_DrawContext context;
  // 1152 pixels cover the 12 inch mat at 96 dpi, the same size and scale as the converted picture,
  // so columns of the two images can be compared one to one.
  ASSERT_TRUE(context.Create(1152, 1152, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFF);
  DrawOutline(*dashed, context, kDrawStroke, 0, 0);
  std::unique_ptr<CDW_Image> ours(context.ToImage());
  ASSERT_NE(ours, nullptr);
  // The scan starts two pixels left of the shape's edge at column 96, on blank background. The
  // check that follows also rejects -1, the answer when no dash was found.
  const int drawn = SvgExportFirstDashEnd(*ours, 96, 94);
  ASSERT_GT(drawn, 96);

  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "dash array");
    TDW_ExportOptions options;
    options.unit = TDW_ExportOptions::kUnitInches;
    options.plainSvg = plain;
    const std::string text = Export("offset.svg", options);
    // One comparison covers both modes: the attribute must be there with a dash array, and must be
    // absent in plain mode, where the offset is already worked into the dashes.
    EXPECT_EQ(text.find("stroke-dashoffset") != std::string::npos, !plain) << text;
    const std::string png = temp_.File("offset.png");
    // Both passes write the same picture name, so the first pass's picture must not be left for
    // the second to load.
    std::remove(png.c_str());
    ASSERT_EQ(std::system(("rsvg-convert -d 96 -p 96 -b white -f png -o '" + png + "' '" + temp_.File("offset.svg") +
                           "'")
                              .c_str()),
              0);
    CDW_ImagePng picture;
    ASSERT_TRUE(picture.LoadPngFile(CDW_FilePath(png.c_str())));
    ASSERT_EQ(picture.GetWidth(), 1152);
    EXPECT_NEAR(SvgExportFirstDashEnd(picture, 96, 94), drawn, 1.5);
  }
}

TEST_F(SvgExportTest, SelectedOnlyKeepsGroupsAndDropsUnselectedLeaves) {
  Add({1, 1, 2, 2}, "chosen")->SetSelected(true, false);
  Add({3, 1, 4, 2}, "left out");
  CDW_KoltObjectShape* hidden = Add({3, 3, 4, 4}, "hidden");
  // Selected but invisible, which shows that selection alone doesn't bring a shape into the file.
  hidden->SetSelected(true, false);
  hidden->SetVisible(false);
  // Neither the group nor its child is selected. The group is still written, with nothing between
  // its tags.
  auto* group = new CDW_KoltObjectGroup();
  group->SetName(CDW_String("folder"));
  group->AddChild(Shape({5, 5, 6, 6}, "child"));
  page_->GetRoot()->AddChild(group);
  TDW_ExportOptions options;
  options.selectedOnly = true;
  const std::string text = Export("selected.svg", options);
  EXPECT_NE(text.find("id=\"chosen\""), std::string::npos);
  EXPECT_EQ(text.find("left out"), std::string::npos);
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("id=\"child\""), std::string::npos);
  EXPECT_NE(text.find("<g id=\"folder\">\n</g>"), std::string::npos) << text;
}

TEST_F(SvgExportTest, RegistrationMarksGoIntoTheirOwnGroup) {
  SvgExportCutter cutter;
  // The current cutter is global state, while the one set here is a local object, so the earlier
  // one is kept to be put back before this one is destroyed.
  CDW_KoltCutter* previous = GetCurrentCutter();
  SetCurrentCutter(&cutter);
  struct Case {
    // Four corner marks, then four more with segment marks on. Exporting only the selection still
    // writes the group but leaves it empty.
    bool segmented, selectedOnly;
    int paths;
  } cases[] = {{false, false, 4}, {true, false, 8}, {true, true, 0}};
  for (const Case& c : cases) {
    cutter.settings.marks.segmentedMarks = c.segmented;
    TDW_ExportOptions options;
    options.regMarks = true;
    options.selectedOnly = c.selectedOnly;
    const std::string text = Export("marks.svg", options);
    const std::size_t group = text.find("<g id=\"Reg Marks\">");
    ASSERT_NE(group, std::string::npos) << text;
    // Takes the text up to the first closing group tag, so the count covers the marks alone and
    // relies on their group having no group inside it.
    const std::string inside = text.substr(group, text.find("</g>", group) - group);
    const std::regex path("<path ");
    EXPECT_EQ(std::distance(std::sregex_iterator(inside.begin(), inside.end(), path), std::sregex_iterator()), c.paths)
        << text;
  }
  SetCurrentCutter(previous);
}

TEST_F(SvgExportTest, ContourStopsBeforeATrailingLoneHandleAndLeadingHandlesAreSkipped) {
  auto* object = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  // The nodes are appended by hand because this order is meant to be irregular. The handle at 5, 5
  // has no anchor before it and is skipped; the pair at 30, 10 and 40, 20 makes the curve to 50,
  // 30; the handle at 60, 30 has no partner and ends the contour. The contour is left open, so no
  // closing command is expected either.
  contour->nodes.push_back(new CDW_KoltPathNode(5, 5, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(10, 10, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(20, 10, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(30, 10, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(40, 20, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(50, 30, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  contour->nodes.push_back(new CDW_KoltPathNode(60, 30, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp));
  object->GetPathList()->AppendPath(contour);
  object->UpdateBoundsFromPaths();
  page_->GetRoot()->AddChild(object);
  TDW_ExportOptions options;
  options.resolution = 96;
  const std::string text = Export("handles.svg", options);
  EXPECT_NE(text.find("d=\"M 10 10 L 20 10 C 30 10 40 20 50 30 \""), std::string::npos) << text;
}

TEST_F(SvgExportTest, TilesWriteOneFilePerTileAtTheTileSize) {
  Add({1, 1, 7, 2}, "bar");
  TDW_KoltTiling tiling;
  // Two tiles of 4 by 3 inches lie side by side. The options only point at the tiling, so it has
  // to outlive every export that uses them.
  tiling.AppendTile(0, 0, 4 * 96, 3 * 96);
  tiling.AppendTile(4 * 96, 0, 8 * 96, 3 * 96);
  TDW_ExportOptions options;
  options.unit = TDW_ExportOptions::kUnitInches;
  options.tiled = true;
  options.tiles = &tiling;
  // Unlike the whole page, a tile keeps its width and height under orientation 1.
  for (int orientation : {0, 1}) {
    document_.orientation = orientation;
    // The first tile takes the given name itself, and later ones add their number to it, as in
    // Card_T02.svg.
    const std::string first = Export("Card.svg", options);
    const std::string second = kolt::test::ReadFileBytes(temp_.File("Card_T02.svg"));
    ASSERT_FALSE(second.empty());
    for (const std::string* text : {&first, &second}) {
      EXPECT_EQ(SvgExportAttribute(*text, "width"), "4in") << orientation;
      EXPECT_EQ(SvgExportAttribute(*text, "height"), "3in") << orientation;
    }
    EXPECT_EQ(options.width, 4.0);
    EXPECT_EQ(options.height, 3.0);
    ExpectWellFormed("Card.svg");
    ExpectWellFormed("Card_T02.svg");
    if (SvgExportHasTool("rsvg-convert")) {
      const auto size = SvgExportRenderedSize(temp_.File("Card_T02.svg"), temp_.File("Card_T02.png"));
      EXPECT_EQ(size.first, 384);
      EXPECT_EQ(size.second, 288);
    }
    // The bar from 1 to 7 inches is cut at 4 inches; the second piece starts at the tile's origin.
    SvgObjectPtr a(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("Card.svg").c_str()),
                                                       CDW_KoltObjectImporterSvg::kKeepPosition));
    SvgObjectPtr b(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("Card_T02.svg").c_str()),
                                                       CDW_KoltObjectImporterSvg::kKeepPosition));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The bar spans 96 to 672. The first tile keeps 96 to 384; the second keeps 384 to 672 and
    // moves it left by its own corner, 384, which gives 0 to 288.
    EXPECT_NEAR(NodeBounds(a.get()).left, 96, 0.5);
    EXPECT_NEAR(NodeBounds(a.get()).right, 384, 0.5);
    EXPECT_NEAR(NodeBounds(b.get()).left, 0, 0.5);
    EXPECT_NEAR(NodeBounds(b.get()).right, 288, 0.5);
  }
}

// Overlaps widen the tile before the crop on both sides, and the shapes move by the widened
// rectangle's corner; the declared page is the widened rectangle, so that nothing lies outside it.
TEST_F(SvgExportTest, TileOverlapWidensTheCrop) {
  Add({1, 1, 7, 2}, "bar");
  TDW_KoltTiling tiling;
  tiling.AppendTile(0, 0, 4 * 96, 3 * 96);
  tiling.AppendTile(4 * 96, 0, 8 * 96, 3 * 96);
  // Half an inch is 48 units on each side, so a 4 inch tile becomes 5 inches wide. Only the column
  // overlap is set, which is why the height stays at 3. The amount and the switch are separate
  // calls.
  ASSERT_TRUE(tiling.SetColumnOverlap(0.5));
  tiling.SetColumnOverlapOn(true);
  TDW_ExportOptions options;
  options.unit = TDW_ExportOptions::kUnitInches;
  options.tiled = true;
  options.tiles = &tiling;
  const std::string first = Export("Lap.svg", options);
  EXPECT_EQ(SvgExportAttribute(first, "width"), "5in");
  EXPECT_EQ(SvgExportAttribute(first, "height"), "3in");
  SvgObjectPtr a(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("Lap.svg").c_str()),
                                                     CDW_KoltObjectImporterSvg::kKeepPosition));
  SvgObjectPtr b(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("Lap_T02.svg").c_str()),
                                                     CDW_KoltObjectImporterSvg::kKeepPosition));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Tile 1 reaches -48 .. 432: the bar keeps 96 .. 432 and moves right by 48.
  EXPECT_NEAR(NodeBounds(a.get()).left, 144, 0.5);
  EXPECT_NEAR(NodeBounds(a.get()).right, 480, 0.5);
  // Tile 2 reaches 336 .. 816: the bar keeps 336 .. 672 and moves left by 336.
  EXPECT_NEAR(NodeBounds(b.get()).left, 0, 0.5);
  EXPECT_NEAR(NodeBounds(b.get()).right, 336, 0.5);
}

TEST_F(SvgExportTest, OneTileWritesTheWholePageAndAFailedTileFailsTheRun) {
  Add({1, 1, 7, 2}, "bar");
  TDW_KoltTiling tiling;
  tiling.AppendTile(0, 0, 4 * 96, 3 * 96);
  TDW_ExportOptions options;
  options.unit = TDW_ExportOptions::kUnitInches;
  options.tiled = true;
  options.tiles = &tiling;
  std::string text = Export("Single.svg", options);
  // With a single tile the tiling is passed over: the page is written at its full 12 inches and
  // the bar runs uncut from 1000 to 7000.
  EXPECT_EQ(SvgExportAttribute(text, "width"), "12in");
  EXPECT_NE(text.find("M 1000 1000 L 7000 1000"), std::string::npos) << text;

  // The options still point at this tiling, so the next export sees three tiles without being told
  // again.
  tiling.AppendTile(4 * 96, 0, 8 * 96, 3 * 96);
  tiling.AppendTile(8 * 96, 0, 12 * 96, 3 * 96);
  ASSERT_EQ(mkdir(temp_.File("Run_T02.svg").c_str(), 0700), 0);  // blocks the second tile
  // The run reports failure but doesn't stop at the tile that failed: the third file is written as
  // well as the first.
  Export("Run.svg", options, false);
  EXPECT_FALSE(kolt::test::ReadFileBytes(temp_.File("Run.svg")).empty());
  EXPECT_FALSE(kolt::test::ReadFileBytes(temp_.File("Run_T03.svg")).empty());

  CDW_KoltObjectExporterSvg exporter;
  // Tiles are numbered from 0, so with three of them 3 is the first index out of range.
  EXPECT_FALSE(exporter.ExportTile(3, &document_, page_, CDW_FilePath(temp_.File("x.svg").c_str()), &options));
  EXPECT_FALSE(exporter.ExportTile(-1, &document_, page_, CDW_FilePath(temp_.File("x.svg").c_str()), &options));
  options.tiled = false;
  // A tiling is still set, but with the tiled option off the call is refused.
  EXPECT_FALSE(exporter.ExportTiles(&document_, page_, CDW_FilePath(temp_.File("x.svg").c_str()), &options));
}

// A placed image goes out as embedded PNG data through its image matrix and comes back in place;
// plain mode leaves it out.
TEST_F(SvgExportTest, PlacedImageIsEmbeddedInPlaceAndLeftOutWhenPlain) {
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(40, 20, 32, nullptr, false));
  auto* image = new CDW_KoltObjectImage();
  ASSERT_TRUE(image->SetFromImage(picture, CDW_KoltObjectImage::kSetImageStore));
  ASSERT_TRUE(image->SetPosition(1, 2));
  image->SetName(CDW_String("photo"));
  page_->GetRoot()->AddChild(image);
  // The bounds are copied before the export, to be compared with those of the image read back.
  const TDW_ObjectRect placed = image->GetBounds();

  TDW_ExportOptions options;
  const std::string text = Export("image.svg", options);
  ExpectWellFormed("image.svg");
  EXPECT_NE(text.find("xlink:href=\"data:image/png;base64,"), std::string::npos) << text.substr(0, 2000);
  // The image's own units are 96 to the inch and the file's are 72, hence the scale of 0.75. Its
  // position of 1 and 2 inches becomes 72 and 144.
  EXPECT_NE(text.find("transform=\"matrix(0.75,0,0,0.75,72,144)\""), std::string::npos) << text.substr(0, 2000);
  SvgObjectPtr back(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("image.svg").c_str()),
                                                        CDW_KoltObjectImporterSvg::kKeepPosition));
  ASSERT_NE(back, nullptr);
  const std::vector<const CDW_KoltObject*> leaves = Leaves(back.get());
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0]->GetKind(), kKindImage);
  EXPECT_NEAR(leaves[0]->GetBounds().left, placed.left, 0.01);
  EXPECT_NEAR(leaves[0]->GetBounds().top, placed.top, 0.01);
  EXPECT_NEAR(leaves[0]->GetBounds().right, placed.right, 0.01);
  EXPECT_NEAR(leaves[0]->GetBounds().bottom, placed.bottom, 0.01);

  options.plainSvg = true;
  EXPECT_EQ(Export("image-plain.svg", options).find("<image"), std::string::npos);
}

TEST_F(SvgExportTest, SvgzIsCompressedAndReadsBack) {
  Add({1, 2, 3, 4}, "packed");
  TDW_ExportOptions options;
  const std::string bytes = Export("packed.svgz", options);
  ASSERT_GE(bytes.size(), 2u);
  // These two bytes open every gzip stream. The casts are needed because 0x8B would be negative
  // where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B);
  SvgObjectPtr back(CDW_KoltObjectImporterSvg().Import(CDW_FilePath(temp_.File("packed.svgz").c_str()),
                                                        CDW_KoltObjectImporterSvg::kKeepPosition));
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(NodeBounds(back.get()).left, 96, 0.01);
  EXPECT_NEAR(NodeBounds(back.get()).bottom, 384, 0.01);
  // Only the target is left in the folder.
  EXPECT_EQ(SvgExportRun("ls -A '" + temp_.File("") + "'"), "packed.svgz\n");
}

}  // namespace
