// The PDF importer on pages that other programs write: even-odd clips around shadings, packed
// low-depth pictures, hairline strokes and text, which is read past with a notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_fidelity_test {

using kolt::test::pdf::FlateStream;
using kolt::test::pdf::PdfObjectPtr;
using kolt::test::pdf::SinglePagePdf;
using kolt::test::pdf::Stream;

constexpr double kScale = 96.0 / 72.0;

struct Imported {
  PdfObjectPtr group;
  std::uint32_t notices = 0;
};

Imported Import(const std::string& bytes) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("fixture.pdf");
  kolt::test::WriteFileBytes(path, bytes);
  CDW_KoltObjectImporterPdf importer;
  Imported out;
  out.group = PdfObjectPtr(importer.ImportPage(CDW_FilePath(path.c_str()), 0));
  out.notices = importer.GetNotices();
  return out;
}

std::int32_t FillType(const CDW_KoltObject* o) {
  std::int32_t t = 0;
  o->GetFillType(t);
  return t;
}

class PdfFidelity : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGradientFactory(); }
  void SetUp() override { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets_.path().c_str())); }
  kolt::test::TempDir assets_;
};

// What cairo writes for a gradient inside a clip: the clip path, W* n, then sh.
TEST_F(PdfFidelity, ShadingInsideAnEvenOddClipFillsTheClip) {
  const std::string shading =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 100 0] /Function 5 0 R /Extend [true true] >>";
  const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  for (const char* op : {"W", "W*"}) {
    SCOPED_TRACE(op);
    const std::string content = std::string("q 10 10 m 100 10 l 100 80 l 10 80 l h ") + op + " n /sh6 sh Q";
    Imported page = Import(SinglePagePdf(content, "<< /Shading << /sh6 6 0 R >> >>", {function, shading}));
    ASSERT_NE(page.group, nullptr);
    ASSERT_EQ(page.group->GetChildCount(), 1);
    const CDW_KoltObject* clip = page.group->ChildAt(0);
    EXPECT_EQ(FillType(clip), kFillGradient);
    const TDW_ObjectRect& b = clip->GetBounds();
    EXPECT_NEAR(b.right - b.left, 90 * kScale, 1e-3);
    EXPECT_NEAR(b.bottom - b.top, 70 * kScale, 1e-3);
  }
}

// A 4 x 2 gray picture packed at 1, 2 and 4 bits, its rows padded to whole bytes, stored plain
// and deflated: each gives the same black, white and (for 2 and 4 bits) gray pixels.
TEST_F(PdfFidelity, PackedPicturesImportPlainOrDeflated) {
  struct Case {
    int bits;
    std::string samples;
    std::string predicted;  // the same rows with PNG filter bytes (None, then Up)
    std::vector<int> gray;  // expected, row by row
  };
  const std::vector<Case> cases = {
      {1, std::string("\xA0\x50", 2), std::string("\x00\xA0\x02\xB0", 4), {255, 0, 255, 0, 0, 255, 0, 255}},
      {2, std::string("\xE4\x1B", 2), std::string("\x00\xE4\x02\x37", 4), {255, 170, 85, 0, 0, 85, 170, 255}},
      {4, std::string("\xF0\x0F\x80\x08", 4), std::string("\x00\xF0\x0F\x02\x90\xF9", 6),
       {255, 0, 0, 255, 136, 0, 0, 136}},
  };
  for (const Case& c : cases) {
    for (int storage = 0; storage < 3; ++storage) {
      const char* names[] = {" bits, plain", " bits, deflated", " bits, deflated with prediction"};
      SCOPED_TRACE(std::to_string(c.bits) + names[storage]);
      const std::string entries = "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent " + std::to_string(c.bits);
      const std::string parms =
          " /DecodeParms << /Predictor 15 /Colors 1 /Columns 4 /BitsPerComponent " + std::to_string(c.bits) + " >>";
      const std::string image = storage == 0   ? Stream(entries, c.samples)
                                : storage == 1 ? FlateStream(entries, c.samples)
                                               : FlateStream(entries + parms, c.predicted);
      Imported page = Import(SinglePagePdf("q 40 0 0 20 10 20 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>",
                                           {image}));
      ASSERT_NE(page.group, nullptr);
      ASSERT_EQ(page.group->GetChildCount(), 1);
      const auto* placed = dynamic_cast<const CDW_KoltObjectImage*>(page.group->ChildAt(0));
      ASSERT_NE(placed, nullptr);
      CDW_Image pixels;
      ASSERT_TRUE(placed->LoadImage(pixels));
      ASSERT_EQ(pixels.GetWidth(), 4);
      ASSERT_EQ(pixels.GetHeight(), 2);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
          std::uint32_t p = 0;
          pixels.GetPixel(x, y, p);
          EXPECT_EQ(static_cast<int>(p & 0xFF), c.gray[y * 4 + x]) << "pixel " << x << ", " << y;
        }
      }
    }
  }
}

// Strokes keep their length and their width, however thin: a cutter cuts the line, and the width
// is what the file asked for (in document units, scaled by the matrix).
TEST_F(PdfFidelity, ThinStrokesKeepTheirLengthAndWidth) {
  struct Case {
    const char* name;
    const char* content;
    double length;  // page points along x
    double width;   // page points
  };
  const std::vector<Case> cases = {
      {"0.1 pt wide", "0.1 w 10 10 m 110 10 l S", 100, 0.1},
      {"0.1 pt long", "10 10 m 10.1 10 l S", 0.1, 1.0},
      {"default width", "10 10 m 60 10 l S", 50, 1.0},
      {"width under a scaling matrix", "q 2 0 0 2 0 0 cm 0.5 w 5 5 m 30 5 l S Q", 50, 1.0},
      {"width kept across q and Q", "0.25 w q 3 w Q 10 10 m 30 10 l S", 20, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Imported page = Import(SinglePagePdf(c.content));
    ASSERT_NE(page.group, nullptr);
    ASSERT_EQ(page.group->GetChildCount(), 1);
    const CDW_KoltObject* shape = page.group->ChildAt(0);
    ASSERT_EQ(shape->GetPathList()->paths.size(), 1u);
    const CDW_KoltPath* line = shape->GetPathList()->paths[0];
    ASSERT_EQ(line->NodeCount(), 2);
    EXPECT_NEAR(line->nodes.back()->x - line->nodes.front()->x, c.length * kScale, 1e-6);
    double width = 0;
    shape->GetStrokeWidth(width);
    EXPECT_NEAR(width, c.width * kScale, 1e-6);
  }
}

TEST_F(PdfFidelity, TextIsReadPastWithANotice) {
  struct Case {
    const char* name;
    const char* content;
    bool text;
  };
  const std::vector<Case> cases = {
      {"Tj", "BT /F1 12 Tf 20 100 Td (Hello) Tj ET", true},
      {"TJ", "BT /F1 12 Tf 20 100 Td [(He) 20 (llo)] TJ ET", true},
      {"quote", "BT /F1 12 Tf 14 TL 20 100 Td (Hello) ' ET", true},
      {"double quote", "BT /F1 12 Tf 20 100 Td 1 2 (Hello) \" ET", true},
      {"empty text block", "BT /F1 12 Tf ET", false},
      {"no text", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = std::string(c.content) + "\n0 0 1 rg 10 10 50 20 re f";
    Imported page = Import(SinglePagePdf(content, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
    ASSERT_NE(page.group, nullptr);
    // The text leaves no object, and what follows it is read as ever.
    ASSERT_EQ(page.group->GetChildCount(), 1);
    EXPECT_EQ(FillType(page.group->ChildAt(0)), kFillColor);
    EXPECT_EQ((page.notices & CDW_KoltObjectImporter::kNoticeTextLeftOut) != 0, c.text);
  }
}

TEST_F(PdfFidelity, TextInsideAFormIsNoticedToo) {
  const std::string form = Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << >>",
                                  "BT 20 20 Td (x) Tj ET 0 0 10 10 re f");
  Imported page = Import(SinglePagePdf("/Fm0 Do", "<< /XObject << /Fm0 5 0 R >> >>", {form}));
  ASSERT_NE(page.group, nullptr);
  EXPECT_EQ(page.group->GetChildCount(), 1);
  EXPECT_NE(page.notices & CDW_KoltObjectImporter::kNoticeTextLeftOut, 0u);
}

// A notice scope open around imports collects what each importer left out.
TEST_F(PdfFidelity, NoticeScopesCollectTheImportsMadeInThem) {
  const std::string text = SinglePagePdf("BT (x) Tj ET 0 0 10 10 re f");
  TDW_ImportNoticeScope outer;
  {
    TDW_ImportNoticeScope inner;
    Import(SinglePagePdf("0 0 10 10 re f"));
    EXPECT_EQ(inner.GetNotices(), 0u);
    Import(text);
    EXPECT_EQ(inner.GetNotices(), CDW_KoltObjectImporter::kNoticeTextLeftOut);
  }
  EXPECT_EQ(outer.GetNotices(), 0u);
  Import(text);
  EXPECT_EQ(outer.GetNotices(), CDW_KoltObjectImporter::kNoticeTextLeftOut);
}

// Importing writes nothing on standard output (the program's output stays the user's).
TEST_F(PdfFidelity, ImportPrintsNothing) {
  testing::internal::CaptureStdout();
  Imported page = Import(SinglePagePdf("10 10 100 50 re f"));
  std::fflush(stdout);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(page.group, nullptr);
  EXPECT_EQ(printed, "");
}

}  // namespace pdf_fidelity_test
