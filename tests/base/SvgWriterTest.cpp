/*
 * Writes SVG documents with CDW_SvgFile into temporary folders and compares the bytes read back
 * with the expected markup. Most tests go through Document, which opens a file, lets a callback
 * write objects, closes it and returns the text; Body and StartTag then cut out the part of
 * interest. The flag passed to WriteObject settles ownership: with true the object stays the
 * caller's, with false it is handed over. Closing matters before reading, because the end tag
 * comes last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgClipPath.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGradient.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgImage.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;
using namespace svgtk;

// Writes one document (header defaults unless given) with the objects that write() hands to the
// file, and returns the file's text.
template <typename Fn>
std::string Document(Fn write, CDW_SvgHeader* given = nullptr) {
  // Open fills in fields of the header, so a caller who wants to see or reuse them passes its own;
  // otherwise this local one serves.
  CDW_SvgHeader defaults;
  CDW_SvgHeader& header = given ? *given : defaults;
  // Declared before the file, so the folder object is destroyed after it.
  TempDir dir;
  const std::string path = dir.File("out.svg");
  CDW_SvgFile file;
  EXPECT_TRUE(file.Open(CDW_FilePath(path.c_str()), header, false));
  write(file);
  EXPECT_TRUE(file.Close());
  return ReadFileBytes(path);
}

std::string Body(const std::string& document) {
  const std::size_t start = document.find("xml:space=\"preserve\">\n");
  const std::size_t end = document.rfind("\n</svg>");
  // A missing marker gives a text that fails the comparison readably, where substr would throw or
  // cut at a wrong place.
  if (start == std::string::npos || end == std::string::npos) return "<no body>";
  // The opening marker is 22 characters long with its newline. The newline before the end tag
  // belongs to the ending, so an object's own final newline stays in the result.
  return document.substr(start + 22, end - start - 22);
}

std::string StartTag(CDW_SvgHeader& header) {
  std::string text = Document([](CDW_SvgFile&) {}, &header);
  const std::size_t start = text.find("<svg ");
  // The search for the closing bracket begins at the svg tag, so those of the XML declaration and
  // the document type are passed over.
  return text.substr(start, text.find('>', start) - start + 1);
}

bool XmlParses(const std::string& path) {
  // Without xmllint on the machine the check counts as passed, so a failure here always comes from
  // the tool itself.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return true;
  // The option --nonet bars network access for the document type named in the file.
  return std::system(("xmllint --noout --nonet '" + path + "'").c_str()) == 0;
}

TEST(SvgFile, WholeDocumentOfOnePath) {
  const std::string text = Document([](CDW_SvgFile& file) {
    auto* path = new CDW_SvgPath;
    // The commands are locals that the path refers to by address when they are added; they live
    // until the path has been written, and nobody may delete them.
    CDW_SvgPathCommandMoveTo move(1, 2, true);
    CDW_SvgPathCommandLineTo line(3, 4, true);
    CDW_SvgPathCommandClosePath close;
    path->AddCommand(&move);
    path->AddCommand(&line);
    path->AddCommand(&close);
    file.WriteObject(path, false);
  });
  // The flag true on a command gives capital letters for absolute coordinates; the closing z is
  // lower case regardless. The blank line before the end tag comes from the path's own newline
  // followed by the one that starts the ending.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
            "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
            "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0px\" y=\"0px\" width=\"500px\" "
            "height=\"500px\" viewBox=\"0 0 500 500\" xml:space=\"preserve\">\n"
            "<path d=\"M 1 2 L 3 4 z\"/>\n"
            "\n</svg>");
}

TEST(SvgFile, StartTagSizesAndViewBox) {
  struct Case {
    double width, height, scale;
    int unit;
    const char* expected;
  };
  // The viewBox is size times scale cut toward zero: 8.5 * 1000 = 8500, and -2.7 gives -2. Pixel
  // sizes become whole numbers as if 0.5 were added before cutting: 99.5 gives 100, and -2.7 gives
  // -2.2 and then -2. Other units keep their decimals. The unknown unit 9 is written as px but not
  // rounded, so 10.5 stays and 10.5 * 2 gives 21.
  const Case cases[] = {
      {8.5, 11, 1000, kSvgUnitIn, "width=\"8.5in\" height=\"11in\" viewBox=\"0 0 8500 11000\""},
      {99.5, -2.7, 1, kSvgUnitPx, "width=\"100px\" height=\"-2px\" viewBox=\"0 0 99 -2\""},
      {210, 297.25, 1, kSvgUnitMm, "width=\"210mm\" height=\"297.25mm\" viewBox=\"0 0 210 297\""},
      {10.5, 4, 2, 9, "width=\"10.5px\" height=\"4px\" viewBox=\"0 0 21 8\""},
  };
  for (const Case& c : cases) {
    CDW_SvgHeader header;
    header.SetSize(c.width, c.height, c.unit);
    header.scale = c.scale;
    EXPECT_NE(StartTag(header).find(c.expected), std::string::npos)
        << StartTag(header) << "\nexpected " << c.expected;
  }
  CDW_SvgHeader header;
  header.SetSize(8.5, 11, kSvgUnitIn);
  header.scale = 1000;
  TempDir dir;
  CDW_SvgFile file;
  ASSERT_TRUE(file.Open(CDW_FilePath(dir.File("a.svg").c_str()), header, false));
  // Open stores the computed viewBox in the caller's header, not just in the file.
  EXPECT_EQ(header.viewBoxWidth, 8500);
  EXPECT_EQ(header.viewBoxHeight, 11000);
}

TEST(SvgFile, ElementsAsWritten) {
  const std::string body = Document([](CDW_SvgFile& file) {
    auto* stroke = new CDW_SvgStyle;
    // Colours keep red in the lowest byte, so 0x0000FF is written as #FF0000.
    stroke->SetStroke(0x0000FF);
    auto* path = new CDW_SvgPath;
    path->SetStyle(stroke);
    path->SetId("p1");
    // Numbers are written with six significant digits, so 1234567 becomes 1.23457e+06 and 1e-5
    // becomes 1e-05. The flag false makes the command relative, shown by the lower-case letter.
    CDW_SvgPathCommandCubicCurve curve(0.5, 1e-5, 1234567, -3, 0.1, 2, false);
    CDW_SvgPathCommandMoveTo move(-1.25, 0, false);
    // The order of AddCommand decides the output, not the order in which the commands were
    // created.
    path->AddCommand(&move);
    path->AddCommand(&curve);
    file.WriteObject(path, false);

    CDW_SvgGroup group;  // children and the group itself belong to the caller
    CDW_SvgPath child;
    group.AddChild(&child);
    // A null child is skipped: the expected group holds a single path.
    group.AddChild(nullptr);
    file.WriteObject(&group, true);

    auto* gradient = new CDW_SvgGradient(kSvgGradientLinear);
    // The number forms the id, here grad3, which the fill refers to below; the radial gradient
    // leaves it unset and gets grad0.
    gradient->number = 3;
    gradient->AddStop(0, 0x0000FF, 1);
    // Kept with true because the style below still points to the gradient; it is deleted by hand
    // once the styled path has been written.
    file.WriteObject(gradient, true);
    auto* styled = new CDW_SvgPath;
    auto* fill = new CDW_SvgStyle;
    // The flags choose which properties appear. Stroke width 1 and font size 24 are never set
    // here, so they show the defaults of the style.
    fill->SetFlags(kSvgStyleGradient | kSvgStyleStrokeWidth | kSvgStyleFontSize | kSvgStyleDashArray);
    fill->SetGradient(gradient);
    fill->SetDashArray({2, 0.5});
    styled->SetStyle(fill);
    file.WriteObject(styled, false);
    delete gradient;

    auto* radial = new CDW_SvgGradient(kSvgGradientRadial);
    radial->SetCenter(1, 2);
    radial->SetRadius(3);
    // The expected tag has a centre and a radius but no focus attributes, so this call leaves no
    // trace in the output.
    radial->SetFocus(9, 9);
    // The low byte comes first in the output: 0x99, 0x66 and 0x33 become 153, 102 and 51.
    radial->AddStop(0.5, 0x336699, 0.25);
    file.WriteObject(radial, false);
    file.WriteObject(new CDW_SvgGradient(7), false);  // unknown type: nothing
  });
  // Gradients end without a newline, unlike paths and groups, so the next element starts on the
  // same line.
  EXPECT_EQ(Body(body),
            "<path id=\"p1\" style=\"fill-rule:evenodd;fill:none;stroke:#FF0000;\" "
            "d=\"m -1.25 0 c 0.5 1e-05 1.23457e+06 -3 0.1 2 \"/>\n"
            "<g id=\"\">\n<path d=\"\"/>\n</g>\n"
            "<linearGradient id=\"grad3\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" "
            "y2=\"0\"><stop offset=\"0\" style=\"stop-color:rgb(255,0,0);stop-opacity:1\" />"
            "</linearGradient>"
            "<path style=\"fill-rule:evenodd;fill:url(#grad3);stroke-width:1;font-size:24;"
            "stroke-dasharray:2,0.5;\" d=\"\"/>\n"
            "<radialGradient id=\"grad0\" gradientUnits=\"userSpaceOnUse\" cx=\"1\" cy=\"2\" r=\"3\">"
            "<stop offset=\"0.5\" style=\"stop-color:rgb(153,102,51);stop-opacity:0.25\" />"
            "</radialGradient>");
}

TEST(SvgFile, TransformsAndImages) {
  // Lives outside the callback because its generated id is needed for the expected text
  // afterwards.
  CDW_SvgClipPath clip;
  const std::string body = Document([&](CDW_SvgFile& file) {
    auto* linked = new CDW_SvgImage;
    // An image with only a link is written with the default size of 100 by 100.
    linked->href = "pics/a b.png";
    file.WriteObject(linked, false);

    auto* image = new CDW_SvgImage;
    CDW_Image pixels;
    // ASSERT macros leave with a plain return, which works here because the lambda returns
    // nothing.
    ASSERT_TRUE(pixels.Create(2, 1, 24, nullptr, false));
    pixels.Fill(0x0000FF);
    // Width 2 and height 1 in the output come from the pixels; no size is set by hand.
    ASSERT_TRUE(image->SetImage(pixels));
    image->SetPosition(5, 6);
    auto* transform = new CDW_SvgTransform;
    transform->SetMatrix(1, 0, 0, -1, 10.5, 20);
    image->SetTransform(transform);
    image->SetClipPath(&clip);
    file.WriteObject(image, false);
  });
  const std::string text = Body(body);
  // The doubled spaces stand where the clip path and the transform would be, so they belong to the
  // exact output.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "<image  x=\"0\" y=\"0\" width=\"100\" height=\"100\" preserveAspectRatio=\"none\"  "
            "xlink:href=\"pics/a b.png\"/>\n");
  const std::string second = text.substr(text.find('\n') + 1);
  const std::string head = "<image clip-path=\"url(#" + clip.id +
                           ")\" x=\"5\" y=\"6\" width=\"2\" height=\"1\" preserveAspectRatio=\"none\" "
                           "transform=\"matrix(1,0,0,-1,10.5,20)\" "
                           "xlink:href=\"data:image/png;base64,";
  ASSERT_EQ(second.substr(0, head.size()), head);
  // Base64 has no quote character, so the data runs up to the next quote.
  const std::string data = second.substr(head.size(), second.find('"', head.size()) - head.size());
  CDW_Base64 decoder;
  ASSERT_TRUE(decoder.Decode(data.c_str(), static_cast<int>(data.size())));
  // Guards the read of the eight-byte PNG signature below.
  ASSERT_GT(decoder.GetLength(), 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoder.GetData()), 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(clip.id.rfind("CLIP", 0), 0u);
}

TEST(SvgFile, HostileTextsAreEscapedAndTheFileParses) {
  TempDir dir;
  const std::string path = dir.File("hostile.svg");
  CDW_SvgHeader header;
  {
    CDW_SvgFile file;
    // XML forbids two hyphens in a row inside a comment, and a hyphen right before its end. Each
    // pair is therefore spaced out, a space follows the last hyphen, and the control byte is
    // dropped, which leaves two spaces in a row.
    file.comment = "made by <me> -- twice --> and \x01 controls-";
    ASSERT_TRUE(file.Open(CDW_FilePath(path.c_str()), header, false));
    auto* style = new CDW_SvgStyle;
    style->SetFlags(kSvgStyleFill | kSvgStyleFontFamily);
    style->fontFamily = "Evil\" onload=\"alert(1)";
    auto* p = new CDW_SvgPath;
    p->SetStyle(style);
    // The bytes C3 8F form U+00CF and become one reference, while the CF at the end starts a
    // sequence that never finishes and becomes U+FFFD.
    p->SetId("a\"b&c<d>'e\tf\x02g\xC3\x8F\xCF");
    file.WriteObject(p, false);
    CDW_SvgGroup group;
    group.SetId("</g><script>x</script>");
    // The group is written on its own and again as a child of the clip path, so it has to stay the
    // caller's.
    file.WriteObject(&group, true);
    CDW_SvgClipPath clip;
    clip.id = "c\"lip";
    clip.AddChild(&group);
    file.WriteObject(&clip, true);
    auto* image = new CDW_SvgImage;
    image->href = "x\" onerror=\"alert(1)";
    image->SetClipPath(&clip);
    file.WriteObject(image, false);
    ASSERT_TRUE(file.Close());
  }
  const std::string text = ReadFileBytes(path);
  EXPECT_NE(text.find("<!-- made by <me> - - twice - -> and  controls- -->"), std::string::npos);
  EXPECT_NE(text.find("font-family:Evil&quot; onload=&quot;alert(1);"), std::string::npos);
  EXPECT_NE(text.find("id=\"a&quot;b&amp;c&lt;d&gt;&apos;e\tfg&#xcf;&#xfffd;\""), std::string::npos)
      << "a tab stays, a control byte goes, UTF-8 is one reference, a stray byte U+FFFD";
  EXPECT_NE(text.find("<g id=\"&lt;/g&gt;&lt;script&gt;x&lt;/script&gt;\">"), std::string::npos);
  EXPECT_NE(text.find("clip-path=\"url(#c&quot;lip)\""), std::string::npos);
  EXPECT_NE(text.find("xlink:href=\"x&quot; onerror=&quot;alert(1)\""), std::string::npos);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_TRUE(XmlParses(path)) << text;
}

// A decimal comma in the program's locale must not reach the file.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(SvgFile, NumbersIgnoreTheGlobalLocale) {
  // The new locale takes ownership of the facet. The call returns the locale that was in force,
  // which is kept for restoring.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  CDW_SvgHeader header;
  header.SetSize(1234.5, 2, kSvgUnitCm);
  const std::string tag = StartTag(header);
  // Restored before the checks, so that their messages and the later tests run under the usual
  // locale.
  std::locale::global(previous);
  EXPECT_NE(tag.find("width=\"1234.5cm\""), std::string::npos) << tag;
  EXPECT_NE(tag.find("viewBox=\"0 0 1234 2\""), std::string::npos) << tag;
}

TEST(SvgFile, OpenReplaceAndCloseRules) {
  TempDir dir;
  const std::string path = dir.File("x.svg");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  CDW_SvgHeader header;
  CDW_SvgFile file;
  // Without the replace flag an existing file is refused and its content stays.
  EXPECT_FALSE(file.Open(CDW_FilePath(path.c_str()), header, false));
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_FALSE(file.Open(CDW_FilePath(dir.path().c_str()), header, true)) << "a folder";
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
  EXPECT_FALSE(file.Open(CDW_FilePath(dir.File("none/x.svg").c_str()), header, true));

  file.objects.push_back(new CDW_SvgGroup);  // written at Open, deleted with the file
  ASSERT_TRUE(file.Open(CDW_FilePath(path.c_str()), header, true));
  EXPECT_TRUE(file.Close());
  // A second Close succeeds too and adds no second end tag.
  EXPECT_TRUE(file.Close());
  const std::string text = ReadFileBytes(path);
  EXPECT_NE(text.find("preserve\">\n<g id=\"\">\n</g>\n\n</svg>"), std::string::npos) << text;
  EXPECT_EQ(text.find("</svg>"), text.rfind("</svg>")) << "ended once";
  EXPECT_EQ(text.back(), '>');

  // Opening again finishes the earlier document first.
  const std::string second = dir.File("y.svg");
  ASSERT_TRUE(file.Open(CDW_FilePath(path.c_str()), header, true));
  ASSERT_TRUE(file.Open(CDW_FilePath(second.c_str()), header, false));
  // The last seven characters are the newline and the six of the end tag, which proves that the
  // first document was completed.
  EXPECT_EQ(ReadFileBytes(path).substr(ReadFileBytes(path).size() - 7), "\n</svg>");
  // A null text counts as a failed write; it is remembered and comes out as the result of Close.
  file.WriteText(nullptr);
  EXPECT_FALSE(file.Close()) << "a failed write is reported";
}

}  // namespace
