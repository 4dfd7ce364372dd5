// Printing the page through the print manager with fake destinations and a stand-in lp: one PDF
// page of the paper's size holding one image at the printer's resolution, the printable area the
// marks are checked against, failures that send nothing, and the cutter's selection flag.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "base/CDW_FilePath.h"
#include "printcut/TDW_PrintPages.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/support/PrintMarkCutter.h"
#include "tests/support/PrintStandIns.h"
#include "tests/support/PrivateTemporaryFolder.h"

namespace {

using kolt::test::FakeDestination;
using kolt::test::FakeDestinations;
using kolt::test::PrintMarkCutter;
using kolt::test::StandInLp;

struct PrintInches {
  double left, top, right, bottom;
};

class PrintCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  CDW_KoltCutterSettings settings{this, "Print"};
};

// Dark pixels of the last rendered page inside and outside a box (pixels).
struct PrintInk {
  int inside = 0, outside = 0;
};

PrintInk CountInk(int left, int top, int right, int bottom) {
  PrintInk ink;
  CDW_FilePath png;
  if (!png.SetToTemporaryItem("print.png", true)) return ink;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.GetPosixText().c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = data + y * stride + x * 4;
        if (p[3] < 128 || p[0] + p[1] + p[2] > 600) continue;
        if (x >= left && x < right && y >= top && y < bottom) {
          ++ink.inside;
        } else {
          ++ink.outside;
        }
      }
  }
  cairo_surface_destroy(image);
  return ink;
}

class PrintPagesTest : public ::testing::Test {
 protected:
  // "print.png" is read back from the temporary folder, which other test programs print into too.
  kolt::test::PrivateTemporaryFolder temporary_;

  void SetUp() override {
    document.matWidth = 4000;
    document.matHeight = 4000;
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    auto* square = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(square, PrintInches{1, 1, 2, 2});
    square->SetFillType(kFillColor);
    square->SetFillColor(0x000000FFu);
    page->GetRoot()->AddChild(square);
  }
  void TearDown() override { Close(); }

  // A session on the listing with its default format and settings.
  void Open(PMOrientation orientation = kPMPortrait) {
    ASSERT_EQ(PMCreateSession(&session), noErr) << PMGetLastErrorText();
    ASSERT_EQ(PMCreatePageFormat(&format), noErr);
    ASSERT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
    ASSERT_EQ(PMSetOrientation(format, orientation), noErr);
    ASSERT_EQ(PMCreatePrintSettings(&settings), noErr);
    ASSERT_EQ(PMSessionDefaultPrintSettings(session, settings), noErr);
  }

  // Releases what Open made, so that the next case opens afresh.
  void Close() {
    PMRelease(settings);
    PMRelease(format);
    PMRelease(session);
    settings = nullptr;
    format = nullptr;
    session = nullptr;
  }

  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  PMPrintSession session = nullptr;
  PMPageFormat format = nullptr;
  PMPrintSettings settings = nullptr;
};

TEST_F(PrintPagesTest, OnePageOfThePaperSizeWithOneImageAtThePrinterResolution) {
  struct Case {
    const char* name;
    double width, height, margin, resolution;
    PMOrientation orientation;
    double pageWidth, pageHeight;  // points, as pdfinfo reports
    int ppi;
  };
  const Case cases[] = {
      {"letter at 150 dpi", 612, 792, 18, 150, kPMPortrait, 612, 792, 150},
      {"A4 without a resolution renders at 300", 595.28, 841.89, 12, 0, kPMPortrait, 595.28, 841.89, 300},
      {"landscape turns the page", 612, 792, 0, 100, kPMLandscape, 792, 612, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDestinations fakes({FakeDestination("office", true, c.width, c.height, c.margin, c.resolution)});
    StandInLp lp;
    Open(c.orientation);
    std::string error;
    ASSERT_TRUE(PrintPages(session, format, settings, kPrintFlagRender, &document, error)) << error;
    // The queue is told the paper and the orientation, and to scale nothing: a page fitted to the
    // queue's own default paper would no longer match the cut.
    const std::vector<std::string> args = lp.Arguments();
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
              (std::vector<std::string>{"-d", "office", "-o", "media=office-paper", "-o",
                                        c.orientation == kPMLandscape ? "orientation-requested=4"
                                                                      : "orientation-requested=3",
                                        "-o", "print-scaling=none", "--"}));
    const kolt::test::PdfFacts facts = kolt::test::ReadPdfInfo(lp.Printed());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.width, c.pageWidth, 0.5);
    EXPECT_NEAR(facts.height, c.pageHeight, 0.5);
    const std::vector<kolt::test::PdfImage> images = kolt::test::ListPdfImages(lp.Printed());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].type, "image");
    EXPECT_EQ(images[0].width, 4 * c.ppi);
    EXPECT_EQ(images[0].height, 4 * c.ppi);
    EXPECT_NEAR(images[0].ppiX, c.ppi, 1);
    EXPECT_NEAR(images[0].ppiY, c.ppi, 1);
    std::uint32_t last = 0;
    EXPECT_EQ(PMGetLastPage(settings, &last), noErr);
    EXPECT_EQ(last, 1u);
    Close();
  }
}

// Nothing reaches the printer when the page cannot be made or sent, and the reason is given.
TEST_F(PrintPagesTest, FailuresAreReportedAndSendNothing) {
  struct Case {
    const char* name;
    int lpStatus;
    bool pathWithoutLp;
    double resolution;
    bool withoutPage;
    const char* mentions;
  };
  const Case cases[] = {
      {"lp refuses", 1, false, 150, false, "lp"},
      {"no lp at all", 0, true, 150, false, "lp"},
      {"bitmap beyond the limits", 0, false, 1e7, false, "rendered"},
      {"no page", 0, false, 150, true, "page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDestinations fakes({FakeDestination("office", true, 612, 792, 0, c.resolution)});
    StandInLp lp(c.lpStatus);
    kolt::test::TempDir empty;
    std::unique_ptr<kolt::test::EnvScope> path;
    if (c.pathWithoutLp) path = std::make_unique<kolt::test::EnvScope>("PATH", empty.path());
    TDW_KoltDocument bare;
    Open();
    std::string error;
    EXPECT_FALSE(PrintPages(session, format, settings, kPrintFlagRender, c.withoutPage ? &bare : &document, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    if (c.lpStatus == 0) {
      EXPECT_FALSE(lp.WasRun());
    }
    Close();
  }
}

TEST_F(PrintPagesTest, TheCuttersSelectionFlagIsRestoredAfterPrinting) {
  FakeDestinations fakes({FakeDestination("office", true, 612, 792, 0, 50)});
  PrintCutter cutter;
  SetCurrentCutter(&cutter);
  for (bool before : {false, true}) {
    for (std::int32_t flags : {std::int32_t{kPrintFlagRender}, std::int32_t{kPrintFlagRender | kPrintFlagSelection}}) {
      SCOPED_TRACE(std::to_string(before) + " " + std::to_string(flags));
      StandInLp lp;
      cutter.settings.cutSelectionOnly = before;
      Open();
      std::string error;
      EXPECT_TRUE(PrintPages(session, format, settings, flags, &document, error)) << error;
      EXPECT_EQ(cutter.settings.cutSelectionOnly, before);
      // A print that fails restores it too.
      StandInLp refusing(3);
      EXPECT_FALSE(PrintPages(session, format, settings, flags, &document, error));
      EXPECT_EQ(cutter.settings.cutSelectionOnly, before);
      Close();
    }
  }
  SetCurrentCutter(nullptr);
}

// The marks come out around the design; with the selection choice and nothing selected the page
// holds neither the design nor marks.
TEST_F(PrintPagesTest, MarksAndTheSelectionChoiceShapeTheRenderedPage) {
  FakeDestinations fakes({FakeDestination("office", true, 612, 792, 0, 50)});
  PrintMarkCutter cutter;
  SetCurrentCutter(&cutter);
  struct Case {
    const char* name;
    std::int32_t flags;
    bool designInk, markInk;
  };
  const Case cases[] = {
      {"design only", kPrintFlagRender, true, false},
      {"design and marks", kPrintFlagRender | kPrintFlagRegMarks, true, true},
      {"selection with nothing selected", kPrintFlagRender | kPrintFlagRegMarks | kPrintFlagSelection, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLp lp;
    Open();
    std::string error;
    ASSERT_TRUE(PrintPages(session, format, settings, c.flags, &document, error)) << error;
    // The square spans 1 to 2 inches: 50 to 100 pixels at 50 dpi.
    const PrintInk ink = CountInk(50, 50, 100, 100);
    EXPECT_EQ(ink.inside > 0, c.designInk);
    EXPECT_EQ(ink.outside > 0, c.markInk);
    EXPECT_FALSE(cutter.settings.cutSelectionOnly);
    Close();
  }
  SetCurrentCutter(nullptr);
}

// The printable area on the mat is where the printed page reaches the paper's printable area: a
// rectangle drawn over exactly that area prints exactly over the paper's, on a vertical mat and on
// a horizontal one that the page turns.
TEST_F(PrintPagesTest, TheAreaOnTheMatIsWhereThePaperPrints) {
  struct Case {
    const char* name;
    std::int32_t orientation, matWidth, matHeight;
  };
  const Case cases[] = {{"vertical letter mat", 1, 8500, 11000}, {"horizontal 12 x 24 mat", 0, 12000, 24000}};
  // Uneven margins on letter paper at 50 dots per inch: 0.5, 0.2, 1 and 0.8 inches, so the
  // printable area spans the pixels 25 to 375 across and 10 to 510 down.
  PMDestination office = FakeDestination("office", true, 612, 792, 0, 50);
  office.papers[0].left = 36;
  office.papers[0].top = 14.4;
  office.papers[0].right = 72;
  office.papers[0].bottom = 57.6;
  FakeDestinations fakes({office});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument mat;
    mat.matWidth = c.matWidth;
    mat.matHeight = c.matHeight;
    mat.orientation = c.orientation;
    auto* sheet = new TDW_KoltPage(&mat);
    mat.AddPage(sheet);
    Open();
    double area[4] = {0, 0, 0, 0};
    ASSERT_TRUE(GetPrintableAreaOnMat(format, mat, area));
    auto* cover = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(cover, PrintInches{area[0], area[1], area[2], area[3]});
    cover->SetFillType(kFillColor);
    cover->SetFillColor(0x000000FFu);
    sheet->GetRoot()->AddChild(cover);
    StandInLp lp;
    std::string error;
    ASSERT_TRUE(PrintPages(session, format, settings, kPrintFlagRender, &mat, error)) << error;
    // The paper's printable area in pixels, one pixel in from each edge against rounding.
    const PrintInk ink = CountInk(25 + 1, 10 + 1, 375 - 1, 510 - 1);
    const PrintInk wider = CountInk(25 - 1, 10 - 1, 375 + 1, 510 + 1);
    EXPECT_EQ((375 - 25 - 2) * (510 - 10 - 2), ink.inside);
    EXPECT_EQ(0, wider.outside);
    Close();
  }
}

// The area in inches: the margins inside the paper; on a horizontal mat turned onto the mat, where
// the paper's left edge lies along the mat's width (the renderer's quarter turn).
TEST_F(PrintPagesTest, PrintableAreaOnTheMat) {
  struct Case {
    const char* name;
    double left, top, right, bottom;  // margins in points
    std::int32_t orientation;
    std::int32_t matHeight;
    double area[4];
  };
  const Case cases[] = {
      {"no margins", 0, 0, 0, 0, 1, 12000, {0, 0, 8.5, 11}},
      {"quarter-inch margins", 18, 18, 18, 18, 1, 12000, {0.25, 0.25, 8.25, 10.75}},
      {"uneven margins", 36, 9, 18, 72, 1, 12000, {0.5, 0.125, 8.25, 10}},
      {"horizontal mat 12 in", 18, 36, 18, 36, 0, 12000, {0.5, 0.25 + 3.5, 10.5, 8.25 + 3.5}},
      {"horizontal mat 24 in", 0, 0, 0, 0, 0, 24000, {0, 3.5, 11, 12}},
      {"horizontal mat, uneven margins", 36, 9, 18, 72, 0, 24000, {0.125, 12 - 8.25, 10, 12 - 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PMPageFormat f = nullptr;
    ASSERT_EQ(PMCreatePageFormat(&f), noErr);
    PMPaper paper;
    paper.left = c.left;
    paper.top = c.top;
    paper.right = c.right;
    paper.bottom = c.bottom;
    ASSERT_EQ(PMSetPageFormatPaper(f, "office", paper), noErr);
    document.orientation = c.orientation;
    document.matWidth = 12000;
    document.matHeight = c.matHeight;
    double area[4] = {0, 0, 0, 0};
    ASSERT_TRUE(GetPrintableAreaOnMat(f, document, area));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(area[i], c.area[i], 1e-9) << i;
    PMRelease(f);
  }
}

}  // namespace
