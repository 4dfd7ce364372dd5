// An import whose cancel flag is set stops at its next unit of work and answers none; with the
// flag clear it reads the whole file.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/CDW_FilePath.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "tests/formats/PdfTestSupport.h"
#include "tests/formats/SvgImportSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The 50 rectangles are 2 wide and start 3 apart, so none touches the next: x runs 0 to 2, then 3
// to 5, and the last ends at 149, inside the 200 wide canvas.
std::string ManyRectangles() {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">";
  for (int i = 0; i < 50; ++i) svg += "<rect x=\"" + std::to_string(i * 3) + "\" y=\"10\" width=\"2\" height=\"5\"/>";
  return svg + "</svg>";
}

}  // namespace

TEST(ImportCancel, SvgAndPdfImportsAnswerNoneOnceCancelled) {
  kolt::test::TempDir dir;
  const std::string svg = dir.File("many.svg");
  const std::string pdf = dir.File("page.pdf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(svg, ManyRectangles()));
  // Each rectangle has its own fill operator, so the page yields three separate children, not one
  // shape with three contours.
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      pdf, kolt::test::pdf::SinglePagePdf("0 0 1 rg 10 10 50 50 re f 70 10 50 50 re f 130 10 50 50 re f")));
  // The pass with the flag clear proves that both files can be read; a null answer in the second
  // pass then comes from the flag and not from a bad file.
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "running");
    std::atomic<bool> cancel{cancelled};
    {
      // The importer gets the flag's address, so the flag is declared outside this block and
      // outlives it.
      CDW_KoltObjectImporterSvg importer;
      importer.SetCancelFlag(&cancel);
      kolt::test::svgimport::SvgObjectPtr group(importer.Import(CDW_FilePath(svg.c_str()), 0));
      EXPECT_EQ(group == nullptr, cancelled);
      if (group) EXPECT_EQ(kolt::test::svgimport::Leaves(group.get()).size(), 50u);
    }
    {
      CDW_KoltObjectImporterPdf importer;
      importer.SetCancelFlag(&cancel);
      kolt::test::pdf::PdfObjectPtr page(importer.ImportPage(CDW_FilePath(pdf.c_str()), 0));
      EXPECT_EQ(page == nullptr, cancelled);
      if (page) EXPECT_EQ(page->GetChildCount(), 3);
    }
  }
}
