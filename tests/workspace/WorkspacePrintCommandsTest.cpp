// The main window's print commands on the real window (offscreen) with fake destinations and a
// stand-in lp: 'prnt' prints the current page through the print dialog, 'page' keeps the page
// setup in the window's printer, without a printer the print is reported, and the start asks the
// print system for nothing until a print command does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/PrintStandIns.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

using kolt::test::FakeDestination;

class WorkspacePrint : public kolt::test::MainWindowPageTest {
 protected:
  WorkspacePrint() : MainWindowPageTest(true) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowPageTest::SetUp());
    document->matWidth = 6000;
    document->matHeight = 6000;
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {96, 96, 192, 192};
    shape->GetPathList()->AddRect(rect);
    shape->GetPathList()->UpdateBounds();
    document->GetCurrentPage()->AddObject(shape, 0, nullptr);
  }

  kolt::test::TempDir home;
  kolt::test::EnvScope homeScope{"HOME", home.path()};
  // Listed before the window is made, so its printer starts on them.
  kolt::test::FakeDestinations fakes{{FakeDestination("office", true, 612, 792, 18, 50)}};
};

TEST_F(WorkspacePrint, PrintSendsTheCurrentPageAsOnePage) {
  ASSERT_NE(window->GetPrinter().GetPageFormat(), nullptr);
  kolt::test::StandInLp lp;
  TestQueueModalHit(FourCC("ok  "));
  ASSERT_TRUE(window->OnCommand(FourCC("prnt"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  ASSERT_TRUE(lp.WasRun());
  const kolt::test::PdfFacts facts = kolt::test::ReadPdfInfo(lp.Printed());
  EXPECT_EQ(facts.pages, 1);
  EXPECT_NEAR(facts.width, 612, 0.5);
  const auto images = kolt::test::ListPdfImages(lp.Printed());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 6 * 50);
  EXPECT_NEAR(images[0].ppiX, 50, 1);

  // Print with a document of the caller's, cancelled.
  kolt::test::StandInLp second;
  TestQueueModalHit(FourCC("not!"));
  EXPECT_FALSE(window->Print(document));
  EXPECT_FALSE(second.WasRun());
}

TEST_F(WorkspacePrint, PageSetupKeepsTheFormatInTheWindowsPrinter) {
  TestQueueModalAnswer([](WindowRef w) {
    const ControlID id{FourCC("pOri"), 2943};
    ControlRef control = nullptr;
    ASSERT_EQ(GetControlByID(w, &id, &control), noErr);
    SetControl32BitValue(control, 2);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  ASSERT_TRUE(window->OnCommand(FourCC("page"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  PMOrientation orientation = kPMPortrait;
  PMGetOrientation(window->GetPrinter().GetPageFormat(), &orientation);
  EXPECT_EQ(orientation, kPMLandscape);

  // The next print starts from it: a landscape page.
  kolt::test::StandInLp lp;
  TestQueueModalHit(FourCC("ok  "));
  ASSERT_TRUE(window->OnCommand(FourCC("prnt"), nullptr));
  const kolt::test::PdfFacts facts = kolt::test::ReadPdfInfo(lp.Printed());
  EXPECT_NEAR(facts.width, 792, 0.5);
  EXPECT_NEAR(facts.height, 612, 0.5);
}

TEST_F(WorkspacePrint, WithoutPrintersThePrintIsReported) {
  // The printers went away after the window was made.
  kolt::test::FakeDestinations::List().clear();
  kolt::test::StandInLp lp;
  std::vector<std::string> texts;
  TestQueueModalAnswer([&](WindowRef alert) {
    texts = TestWindowTexts(alert);
    EXPECT_TRUE(TestHitControlByID(alert, FourCC("ok  ")));
  });
  ASSERT_TRUE(window->OnCommand(FourCC("prnt"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  bool said = false;
  for (const std::string& t : texts) said = said || t.find("No printer is set up") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_FALSE(lp.WasRun());
}

// Counts the window's questions to the print system, answering from the fake destinations.
int gListings = 0;
bool CountingLister(std::vector<PMDestination>& destinations, std::string& error) {
  (void)error;
  ++gListings;
  destinations = kolt::test::FakeDestinations::List();
  return true;
}
struct CountedListings {
  CountedListings() {
    gListings = 0;
    PMSetDestinationLister(&CountingLister);
  }
};

class WorkspacePrintOnDemand : public WorkspacePrint {
 protected:
  // Made after the fakes and before the window.
  CountedListings counted;
};

TEST_F(WorkspacePrintOnDemand, TheStartAsksForNoPrinterAndTheFirstPrintTakesTheDefaultOne) {
  EXPECT_EQ(gListings, 0);
  kolt::test::StandInLp lp;
  TestQueueModalHit(FourCC("ok  "));
  ASSERT_TRUE(window->OnCommand(FourCC("prnt"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_GT(gListings, 0);
  ASSERT_TRUE(lp.WasRun());
  // The default destination's paper.
  const kolt::test::PdfFacts facts = kolt::test::ReadPdfInfo(lp.Printed());
  EXPECT_NEAR(facts.width, 612, 0.5);
  EXPECT_NEAR(facts.height, 792, 0.5);
}

}  // namespace
