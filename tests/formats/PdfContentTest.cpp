// The content-stream interpreter on content held in memory: operators, operands, offsets, the
// colour-state and resource stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pdf/TDW_PdfContentContext.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_content_test {

using kolt::test::pdf::CallRecorder;
using kolt::test::pdf::LoadedPage;
using kolt::test::pdf::SinglePagePdf;
using Calls = std::vector<std::string>;

// Runs short pieces of content through the interpreter and checks the callbacks it makes, the
// stacks it keeps and the pages it reads from files. The operator table goes through both
// tokenizers and compares recorded calls, while other tests inspect colorStates and resources on
// the loaded page's context. The last two tests write a PDF to a temporary folder and use the file
// functions, with a context that InitPdfContentContext prepares first and FreePdfContentContext
// releases at the end.
struct ContentCase {
  const char* name;
  const char* content;
  // Offset given to Run. It moves points but not sizes: with ox 10, "5 6 7 8 re" is reported as re
  // 15 6 7 8.
  double ox, oy;
  Calls expected;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class PdfContentOperators : public testing::TestWithParam<ContentCase> {};

// The interpreter's lexer and the library's tokenizer read content alike.
TEST_P(PdfContentOperators, GiveTheCallbacks) {
  const ContentCase& c = GetParam();
  for (bool library : {false, true}) {
    SCOPED_TRACE(library ? "library tokenizer" : "own lexer");
    // Page and recorder are made anew for each tokenizer, so no state or recorded call from the
    // first pass reaches the second.
    LoadedPage page(SinglePagePdf(""));
    CallRecorder recorder;
    recorder.Bind(page.context);
    ASSERT_TRUE(page.Run(c.content, c.ox, c.oy, library));
    EXPECT_EQ(recorder.calls, c.expected) << c.content;
  }
}

// The v operator takes the current point as its first control point, and y repeats the end point
// as its second. After an offset re, the current point is the moved corner, 15 6, and v must not
// add the offset again. The number after f, B and b is 0 for the nonzero rule and 1 for even-odd.
// In CMYK, 0.5 0 0 0.5 gives red 0.5 * 0.5 = 0.25 and green and blue 1 * 0.5 = 0.5. An operator
// short of operands is skipped and reading goes on; a Q without a q makes no callback.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfContentOperators,
    testing::Values(
        ContentCase{
            "CurveWithOffset", "10 20 m 30 40 50 60 70 80 c", 100, 0, {"m 110 20", "c 130 40 150 60 170 80"}},
        ContentCase{"CurveV", "10 10 m 20 20 30 30 v", 0, 0, {"m 10 10", "c 10 10 20 20 30 30"}},
        ContentCase{"CurveY", "10 10 m 20 20 30 30 y", 0, 0, {"m 10 10", "c 20 20 30 30 30 30"}},
        ContentCase{"VAfterOffsetRectUsesItsCorner",
                    "5 6 7 8 re 1 1 2 2 v",
                    10,
                    0,
                    {"re 15 6 7 8", "c 15 6 11 1 12 2"}},
        ContentCase{"PaintOperators",
                    "S s f F f* B B* b b* n h W",
                    0,
                    0,
                    {"S", "h", "S", "f 0", "f 0", "f 1", "B 0", "B 1", "b 0", "b 1", "n", "h", "W"}},
        ContentCase{"CmykFillIsBlackWithFullK", "0.2 0.4 0.6 1 k", 0, 0, {"rg 0 0 0"}},
        ContentCase{"CmykStrokeOfNothingIsWhite", "0 0 0 0 K", 0, 0, {"RG 1 1 1"}},
        ContentCase{"CmykMixes", "0.5 0 0 0.5 k", 0, 0, {"rg 0.25 0.5 0.5"}},
        ContentCase{"GrayStroke", "0.5 G 0.25 g", 0, 0, {"RG 0.5 0.5 0.5", "rg 0.25 0.25 0.25"}},
        ContentCase{"RgbAndWidth", "1 0 0 rg 0 0 1 RG 3 w", 0, 0, {"rg 1 0 0", "RG 0 0 1", "w 3"}},
        ContentCase{"Matrix", "1 0 0 1 100 100 cm", 0, 0, {"cm 1 0 0 1 100 100"}},
        ContentCase{
            "TextIsIgnoredAndItsOperandsStayBelow", "BT /F1 12 Tf (Hello) Tj ET 1 2 m", 0, 0, {"m 1 2"}},
        ContentCase{"ShortOfOperandsIsSkipped", "5 m 1 2 3 c 7 8 l", 0, 0, {"l 7 8"}},
        ContentCase{"EmptyStackOperatorsAreSkipped", "m l c re cm rg RG k K g G w", 0, 0, {}},
        ContentCase{"SavesAndRestores", "q Q q Q", 0, 0, {"q", "Q", "q", "Q"}},
        ContentCase{"RestoreWithoutSaveLeavesOuterStates", "Q Q q", 0, 0, {"q", "Q"}},
        ContentCase{"MissingXObjectLeavesNameAndGoesOn", "/Im1 Do 1 1 m", 0, 0, {"m 1 1"}},
        ContentCase{"InlineImageEndsAtEI", "BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI 3 4 m", 0, 0, {"m 3 4"}},
        ContentCase{"InlineImageDataHoldingOperators",
                    "BI /W 4 /H 1 /CS /G /BPC 8 ID 1 2 m\n EI 3 4 m",
                    0,
                    0,
                    {"m 3 4"}},
        ContentCase{
            "CommentsAndStringsHideOperators", "% 9 9 m\n(a \\) 5 5 m (x) Tj) Tj 1 2 m", 0, 0, {"m 1 2"}},
        ContentCase{"NestedArraysAndDictionaries",
                    "[(x]) 1 [2 <41> (\\() ] << /A [1] >> ] TJ /P << /M (]) >> BDC 1 1 m",
                    0,
                    0,
                    {"m 1 1"}},
        ContentCase{"NumberForms",
                    "-.5 +3 m 0.0001 12345678901234567890.5 l 007 -0 l",
                    0,
                    0,
                    {"m -0.5 3", "l 0.0001 1.23457e+19", "l 7 0"}},
        ContentCase{"NamesWithEscapes", "/Device#52GB cs 1 0 0 sc", 0, 0, {"rg 1 0 0"}},
        ContentCase{"DelimitersEndTokens", "1 2 m[3]4 5 l(x)6 7 l", 0, 0, {"m 1 2", "l 4 5", "l 6 7"}}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(PdfContent, NameWhereANumberBelongsRaisesTheLibraryError) {
  LoadedPage page(SinglePagePdf(""));
  CallRecorder recorder;
  recorder.Bind(page.context);
  // Both operands are there, so m is not skipped as it would be with too few; reading /Name as a
  // number throws, and the exception leaves Run. Callers have to expect it.
  EXPECT_THROW(page.Run("/Name 10 m"), PoDoFo::PdfError);
}

TEST(PdfContent, ColorStateStackKeepsItsBaseEntryThroughSavesAndRestores) {
  LoadedPage page(SinglePagePdf(""));
  page.context.colorStates.GetCurrent();
  // Two saves and two restores balance, so the stack must be back at one entry. DeviceRGB was set
  // after the first q, so the last Q has to discard it.
  ASSERT_TRUE(page.Run("q /DeviceRGB cs q Q Q"));
  EXPECT_EQ(page.context.colorStates.Size(), 1);
  // The space set inside the saved state went with it.
  EXPECT_EQ(page.context.colorStates.GetCurrent().fillSpace, nullptr);
}

TEST(PdfContent, ColourSpaceOperatorsDeliverThroughTheSpace) {
  LoadedPage page(SinglePagePdf(""));
  CallRecorder recorder;
  recorder.Bind(page.context);
  // Lower-case cs and sc act on the fill and upper-case CS and SC on the stroke, each with its own
  // space. The last SC has one operand more than DeviceGray takes, and it still delivers a colour.
  ASSERT_TRUE(page.Run("/DeviceRGB cs 0.2 0.4 0.6 sc /DeviceGray CS 0.5 SC 0.5 0.5 SC"));
  EXPECT_EQ(recorder.calls, (Calls{"rg 0.2 0.4 0.6", "RG 0.5 0.5 0.5", "RG 0.5 0.5 0.5"}));
}

// Category dictionaries given by reference resolve like XObject ones do.
TEST(PdfContent, ResourceCategoriesByReferenceResolve) {
  // The order of the extra objects fixes their numbers: 5 to 8 are the category dictionaries, 9
  // the ICC stream, 10 the shading and 11 the pattern. Inserting one in between would break the
  // references.
  const std::string bytes =
      SinglePagePdf("", "<< /ColorSpace 5 0 R /Shading 6 0 R /Pattern 7 0 R /XObject 8 0 R >>",
                    {"<< /CS0 [/ICCBased 9 0 R] >>", "<< /Sh0 10 0 R >>", "<< /P0 11 0 R >>", "<< >>",
                     kolt::test::pdf::Stream("/N 3", "not a profile"),
                     "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                     "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>",
                     "<< /PatternType 1 >>"});
  LoadedPage page(bytes);
  // The stream behind CS0 is no valid profile, yet the lookup must still find the entry: finding a
  // resource does not depend on its colour data being usable.
  EXPECT_NE(page.context.resources.FindColorSpace("CS0"), nullptr);
  EXPECT_NE(page.context.resources.FindShading("Sh0"), nullptr);
  EXPECT_NE(page.context.resources.FindPattern("P0"), nullptr);
  // The XObject category resolves to an empty dictionary, so a name it lacks gives null.
  EXPECT_EQ(page.context.resources.FindXObject("Nothing"), nullptr);
}

TEST(PdfContent, ResourceStackRefusesDuplicatesAndKeepsThePageEntry) {
  LoadedPage page(SinglePagePdf("", "<< /XObject << >> >>"));
  PoDoFo::PdfObject* pageResources = page.document.GetPage(0)->GetResources();
  // Loading the page has already put these resources on the stack, so pushing the same object
  // again is refused, as is null.
  EXPECT_FALSE(page.context.resources.Push(pageResources));
  EXPECT_FALSE(page.context.resources.Push(nullptr));
  // Neither push added anything, so the page's entry is the only one left. Both pops must leave it
  // in place, which keeps the page's resources within reach after unbalanced pops.
  page.context.resources.Pop();
  page.context.resources.Pop();
  EXPECT_EQ(page.context.resources.Size(), 1);
}

TEST(PdfContent, PageCountAndPagesOutsideTheDocument) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("two.pdf");
  // BuildPdf numbers its objects from 1 in list order, so "2 0 R" is the second string. Both pages
  // share the content stream, object 5.
  kolt::test::WriteFileBytes(path,
                             kolt::test::pdf::BuildPdf({
                                 "<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R >>",
                                 kolt::test::pdf::Stream("", "0 0 10 10 re f"),
                             }));
  TDW_PdfContentContext context;
  InitPdfContentContext(context);
  EXPECT_EQ(CountPdfPages(context, CDW_FilePath(path.c_str())), 2);
  // Page indices start at 0, so a document of two pages has 0 and 1. The values tried are one
  // below, the first one past the end and one far outside.
  for (int index : {-1, 2, 1000}) {
    EXPECT_FALSE(RenderPdfPage(context, CDW_FilePath(path.c_str()), index)) << index;
  }
  // The same context must still render the last page after three refusals.
  EXPECT_TRUE(RenderPdfPage(context, CDW_FilePath(path.c_str()), 1));
  // A file that cannot be opened counts as zero pages; no exception is expected.
  EXPECT_EQ(CountPdfPages(context, CDW_FilePath(dir.File("missing.pdf").c_str())), 0);
  FreePdfContentContext(context);
}

TEST(PdfContent, PageBoxIsReportedLeftTopRightBottom) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("box.pdf");
  kolt::test::WriteFileBytes(path,
                             kolt::test::pdf::BuildPdf({
                                 "<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [10 20 110 220] /Contents 4 0 R >>",
                                 kolt::test::pdf::Stream("", ""),
                             }));
  TDW_PdfContentContext context;
  InitPdfContentContext(context);
  // Static storage lets the lambda below write to the box without capturing anything.
  static double box[4];
  // Copies the four numbers, so that they can be compared after RenderPdfPage has returned.
  context.SetPageBox = [](const double b[4], void*) { std::copy(b, b + 4, box); };
  ASSERT_TRUE(RenderPdfPage(context, CDW_FilePath(path.c_str()), 0));
  // The MediaBox lists left, bottom, right, top, here 10 20 110 220. The callback gets the top
  // second and the bottom last, so 20 and 220 change places.
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 220, 110, 20}));
  FreePdfContentContext(context);
}

}  // namespace pdf_content_test
