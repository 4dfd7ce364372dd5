// The print command through our print and page setup dialogs, with fake destinations and a
// stand-in lp: the dialog's starting choices, the registration marks checked against the
// printable area, what is reported when a print cannot be made, and the page setup that makes
// its printer the user's default.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltPrintDialogs.h"
#include "printcut/ui/CDW_Printer.h"
#include "tests/support/PrintMarkCutter.h"
#include "tests/support/PrintStandIns.h"
#include "windowing/HIView.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::EnvScope;
using kolt::test::FakeDestination;
using kolt::test::FakeDestinations;
using kolt::test::PrintMarkCutter;
using kolt::test::StandInLp;

// Chooses item index (0-based) of the pop-up in the window, as a click on it would.
bool PrintChoose(WindowRef window, OSType signature, int index) {
  // The same pop-up signature can belong to the print dialog or the page setup dialog, so both
  // dialog ids are tried in turn. False means the window has the control under neither id.
  const ControlID id{signature, CDW_KoltPrintDialog::kDialogId};
  const ControlID setupId{signature, CDW_KoltPageSetupDialog::kDialogId};
  ControlRef control = nullptr;
  if (GetControlByID(window, &id, &control) != noErr && GetControlByID(window, &setupId, &control) != noErr)
    return false;
  // Control values count from 1, so index 1 becomes value 2. This only sets the value; a caller
  // that needs the dialog to react follows it with TestHitControlByID.
  SetControl32BitValue(control, index + 1);
  return true;
}

// Matches a case-sensitive fragment inside a single text of the window, so a sentence split over
// two controls is not found.
bool WindowSays(WindowRef window, const std::string& text) {
  for (const std::string& shown : TestWindowTexts(window))
    if (shown.find(text) != std::string::npos) return true;
  return false;
}

// Gives each test a document with one page, a current cutter and a private HOME. Tests queue their
// answers first and then call the code that opens the dialogs, because those calls do not return
// until the dialogs have been answered.
class PrintDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs, so TearDown must cope
    // with a half-finished setup.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The page is handed to the document through AddPage and the fixture does not delete it; the
    // member is just a shortcut to the page under test.
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    SetCurrentCutter(&cutter);
  }
  void TearDown() override {
    // The cutter is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture is destroyed.
    SetCurrentCutter(nullptr);
    // Answers left over from a failed test may hold references to that test's locals, which are
    // gone by now, so they are dropped and not run.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // Takes inches and stores 96 units to the inch: left 3 with edge 0.5 gives 288 to 336. The
  // square goes to whatever page currently points at, so a case that wants its own page must set
  // that first.
  void AddSquare(double left, double top, double edge) {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {left * 96, top * 96, (left + edge) * 96, (top + edge) * 96};
    shape->GetPathList()->AddRect(rect);
    shape->GetPathList()->UpdateBounds();
    page->AddObject(shape, 0, nullptr);
  }

  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  PrintMarkCutter cutter;
  kolt::test::TempDir home;
  // Declared after home because it needs the directory's path at construction; members are
  // destroyed in reverse, so the variable's scope ends before the directory goes.
  EnvScope homeScope{"HOME", home.path()};
};

// The dialog opens with outlines and selection off and the marks on only while a wizard shows
// them; what the user leaves there decides the marks and the warning.
TEST_F(PrintDesignTest, MarksAreCheckedAgainstThePrintableArea) {
  // The click toggles the box, so the marks end up on when exactly one of show and tickMarks is
  // true. With both true the user has switched them off again.
  struct Case {
    const char* name;
    bool show;             // the wizard's show flag
    bool tickMarks;        // the user clicks the marks box
    double squareLeft;     // inches; past 7 the right-hand marks leave letter paper
    bool warningExpected;
    std::uint32_t warningAnswer;
    bool printed;
  };
  // A square at 7.5 ends at 8.0 inches, still inside the 8.25 that this paper prints, so the
  // design itself raises no question and a warning can come from the marks alone.
  const Case cases[] = {
      {"marks inside print without a warning", true, false, 3, false, 0, true},
      {"marks outside, printed anyway", true, false, 7.5, true, FourCC("ok  "), true},
      {"marks outside, cancelled", true, false, 7.5, true, FourCC("not!"), false},
      {"marks ticked by the user", false, true, 7.5, true, FourCC("not!"), false},
      {"marks unticked: no check", true, true, 7.5, false, 0, true},
      {"marks off: no check", false, false, 7.5, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh page, so squares from earlier cases do not affect its bounds.
    TDW_KoltPage* fresh = new TDW_KoltPage(&document);
    document.AddPage(fresh);
    page = fresh;
    AddSquare(c.squareLeft, 3, 0.5);
    // Set before PrintDesign runs, since the dialog's starting state for the marks box is taken
    // from this flag.
    cutter.settings.marks.SetShow(c.show);
    FakeDestinations fakes({FakeDestination("office", true, 612, 792, 18, 40)});
    StandInLp lp;
    CDW_Printer printer;
    ASSERT_NE(printer.GetPageFormat(), nullptr);
    bool warned = false;
    // Answers are used in the order they were queued: the print dialog takes this one, and the
    // warning, if expected, takes the next.
    TestQueueModalAnswer([&](WindowRef w) {
      EXPECT_TRUE(WindowSays(w, "Print outlines only"));
      if (c.tickMarks) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("cReg")));
      }
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    if (c.warningExpected) {
      TestQueueModalAnswer([&](WindowRef w) {
        warned = WindowSays(w, "do not fit the printable area");
        EXPECT_TRUE(TestHitControlByID(w, c.warningAnswer));
      });
    }
    EXPECT_EQ(PrintDesign(printer, &document, kPrintFlagRender, nullptr), c.printed);
    EXPECT_EQ(warned, c.warningExpected);
    // Nothing pending means each expected dialog really opened; a warning that never appeared
    // would leave its answer in the queue.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(lp.WasRun(), c.printed);
    if (c.printed) {
      // One page is expected although the document gains another page with each case.
      EXPECT_EQ(kolt::test::ReadPdfInfo(lp.Printed()).pages, 1);
    }
    // Without this a failed case's unused answer would be given to the first dialog of the next
    // case.
    TestClearModalAnswers();
  }
}

TEST_F(PrintDesignTest, TheDialogStartsFromTheOptionsAndStoresTheChoices) {
  FakeDestinations fakes({FakeDestination("a", false, 612, 792, 0, 0), FakeDestination("b", true, 595, 842, 0, 0)});
  // Destination a gets a second paper, borrowed from a throwaway destination. Its width of 1000 is
  // unlike the others, so the check on the page format below can tell which paper was taken.
  FakeDestinations::List()[0].papers.push_back(FakeDestination("x", false, 1000, 700, 0, 0).papers[0]);
  CDW_Printer printer;
  TDW_PrintOptions options;
  cutter.settings.marks.SetShow(true);
  // The marks choice is read from the cutter at the moment of this call, which is why it is called
  // again after the flag changes.
  InitPrintOptions(options, printer.GetPageFormat());
  EXPECT_FALSE(options.printOutlines);
  EXPECT_TRUE(options.printRegMarks);
  EXPECT_FALSE(options.printSelection);
  cutter.settings.marks.SetShow(false);
  InitPrintOptions(options, printer.GetPageFormat());
  EXPECT_FALSE(options.printRegMarks);

  TDW_PrintJob job;
  // The options now start with all three choices off. The marks box is left alone, so it must come
  // back false while the two clicked ones come back true.
  TestQueueModalAnswer([&](WindowRef w) {
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cOut")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cSel")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  ASSERT_TRUE(job.RunPrintDialog(options, nullptr));
  EXPECT_TRUE(job.printOutlines);
  EXPECT_FALSE(job.printRegMarks);
  EXPECT_TRUE(job.printSelection);
  // Starts at 0 so that the expected 1 can only come from the settings.
  std::uint32_t last = 0;
  PMGetLastPage(job.settings, &last);
  EXPECT_EQ(last, 1u);
  std::string destination;
  PMGetDestinationName(job.settings, &destination);
  EXPECT_EQ(destination, "b");

  // Another destination and its second paper go into the printer's page format.
  PMPrintSession session = nullptr;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  bool outlines = false, marks = false, selection = false;
  // Built directly, without PrintDesign, so that the answer below can reach the dialog's own
  // lists.
  CDW_KoltPrintDialog dialog(session, printer.GetPageFormat(), &outlines, &marks, &selection);
  TestQueueModalAnswer([&](WindowRef w) {
    EXPECT_EQ(dialog.Destinations().GetCount(), 2);
    // List positions count from 0, so 1 is destination b, the default one.
    EXPECT_EQ(dialog.Destinations().GetSelection(), 1);
    EXPECT_EQ(dialog.Papers().GetCount(), 1);
    dialog.Destinations().SetSelection(0);
    // SetSelection only moves the choice; the hit makes the dialog refill its papers, from b's
    // single paper to a's two.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("pDst")));
    EXPECT_EQ(dialog.Papers().GetCount(), 2);
    dialog.Papers().SetSelection(1);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), CDW_KoltPrintDialog::kWindowName, nullptr, CDW_KoltPrintDialog::kDialogId),
            kDialogResultOk);
  PMPaper paper;
  PMGetPageFormatPaper(printer.GetPageFormat(), &paper);
  EXPECT_EQ(paper.width, 1000);
  std::string id;
  PMPageFormatGetPrinterID(printer.GetPageFormat(), &id);
  EXPECT_EQ(id, "a");
  PMRelease(session);

  // Cancelling prints nothing and reports nothing.
  StandInLp lp;
  TestQueueModalHit(FourCC("not!"));
  EXPECT_FALSE(PrintDesign(printer, &document, kPrintFlagRender, nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_FALSE(lp.WasRun());
}

// A design reaching past the paper's printable area would be cut off without a word: the user is
// asked first. With the selection choice only the selected objects count.
TEST_F(PrintDesignTest, PartOfTheDesignBeyondThePrintableAreaAsksFirst) {
  // The tested square is one inch wide and the limit is 612 less 18 points, or 8.25 inches. Left
  // 7.25 ends exactly there and passes, while 7.5 ends at 8.5 and raises the question.
  struct Case {
    const char* name;
    double left;          // inches; letter paper prints up to 8.25
    bool selectionOnly;   // the user ticks "Print selection only"; the square is not selected
    bool warningExpected;
    std::uint32_t answer;
    bool printed;
  };
  const Case cases[] = {
      {"inside: no question", 3, false, false, 0, true},
      {"touching the edge is inside", 7.25, false, false, 0, true},
      {"past the right margin, printed anyway", 7.5, false, true, FourCC("ok  "), true},
      {"past the right margin, cancelled", 7.5, false, true, FourCC("not!"), false},
      {"outside but not printed: no question", 7.5, true, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltPage* fresh = new TDW_KoltPage(&document);
    document.AddPage(fresh);
    page = fresh;
    AddSquare(1, 1, 0.5);
    // Selects the small square just added. This must come before the next AddSquare, after which
    // back() would no longer be sure to give this one.
    page->GetRoot()->GetChildren().back()->SetSelected(true, true);
    AddSquare(c.left, 3, 1);
    FakeDestinations fakes({FakeDestination("office", true, 612, 792, 18, 40)});
    StandInLp lp;
    CDW_Printer printer;
    TestQueueModalAnswer([&](WindowRef w) {
      if (c.selectionOnly) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("cSel")));
      }
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    bool asked = false;
    if (c.warningExpected) {
      TestQueueModalAnswer([&](WindowRef w) {
        // The wording differs from that of the registration marks warning, so the wrong question
        // would not pass.
        asked = WindowSays(w, "outside the printable area of the chosen paper");
        EXPECT_TRUE(TestHitControlByID(w, c.answer));
      });
    }
    EXPECT_EQ(PrintDesign(printer, &document, kPrintFlagRender, nullptr), c.printed);
    EXPECT_EQ(asked, c.warningExpected);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(lp.WasRun(), c.printed);
    TestClearModalAnswers();
  }
}

// The papers are listed by the names the print service shows, with their sizes.
TEST_F(PrintDesignTest, PapersAreListedByTheNamesTheServiceShows) {
  // Sizes are in points and are shown in inches to two decimals: 595.2756 / 72 gives 8.27 and
  // 841.8898 / 72 gives 11.69.
  PMDestination office = FakeDestination("office", true, 595.2756, 841.8898, 0, 0);
  office.papers[0].name = "iso_a4_210x297mm_borderless";
  office.papers[0].displayName = "A4 (Borderless)";
  office.papers.push_back(FakeDestination("office", true, 612, 792, 18, 0).papers[0]);
  // With the display name empty, the list is expected to fall back to the raw name.
  office.papers.back().name = "na_letter_8.5x11in";  // no display name given
  FakeDestinations fakes({office});
  CDW_Printer printer;
  PMPrintSession session = nullptr;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  CDW_KoltPageSetupDialog dialog(session, printer.GetPageFormat());
  std::vector<std::string> shown;
  TestQueueModalAnswer([&](WindowRef w) {
    // The text is read through the selection, so each row is selected in turn. The dialog is then
    // cancelled, as only the texts matter.
    for (int i = 0; i < dialog.Papers().GetCount(); ++i) {
      dialog.Papers().SetSelection(i);
      CDW_String text;
      dialog.Papers().GetSelection(&text);
      shown.push_back(text.GetText());
    }
    EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  dialog.DoModal(GetMainNibRef(), CDW_KoltPageSetupDialog::kWindowName, nullptr, CDW_KoltPageSetupDialog::kDialogId);
  EXPECT_EQ(shown, (std::vector<std::string>{"A4 (Borderless) (8.27 x 11.69 in)",
                                             "na_letter_8.5x11in (8.50 x 11.00 in)"}));
  PMRelease(session);
}

// Failures end in an alert that says why, and nothing reaches the printer.
TEST_F(PrintDesignTest, APrintThatCannotBeMadeIsReported) {
  AddSquare(3, 3, 0.5);
  struct Case {
    const char* name;
    bool service;  // fake destinations, else an unreachable print service
    int lpStatus;
    const char* says;
  };
  const Case cases[] = {
      {"no print service", false, 0, "cannot be reached"},
      {"lp refuses the page", true, 2, "lp refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by pointer so that the fakes exist only in the case that wants them, yet last until the
    // end of that case.
    std::unique_ptr<FakeDestinations> fakes;
    if (c.service) fakes = std::make_unique<FakeDestinations>(std::vector<PMDestination>{FakeDestination("office", true, 612, 792, 0, 30)});
    EnvScope server("CUPS_SERVER", "127.0.0.1:9");
    StandInLp lp(c.lpStatus);
    CDW_Printer printer;
    // With no print service the print dialog is not expected to open, so the alert is the first
    // window and no answer may be queued ahead of it.
    if (c.service) TestQueueModalHit(FourCC("ok  "));
    bool reported = false;
    TestQueueModalAnswer([&](WindowRef w) {
      // Both the general message and the specific reason must show, so an alert for another
      // failure does not count.
      reported = WindowSays(w, "could not be printed") && WindowSays(w, c.says);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    EXPECT_FALSE(PrintDesign(printer, &document, kPrintFlagRender, nullptr));
    EXPECT_TRUE(reported);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    TestClearModalAnswers();
  }
}

TEST_F(PrintDesignTest, PageSetupChangesTheFormatAndTheUsersDefault) {
  FakeDestinations fakes({FakeDestination("a", true, 612, 792, 0, 0), FakeDestination("b", false, 595, 842, 0, 0)});
  CDW_Printer printer;
  std::string id;
  PMPageFormatGetPrinterID(printer.GetPageFormat(), &id);
  EXPECT_EQ(id, "a");
  EXPECT_TRUE(printer.RefreshFromDefaultPrinter());

  // Cancel: nothing changes, and the default printer's format writes no default.
  TestQueueModalAnswer([](WindowRef w) {
    EXPECT_TRUE(WindowSays(w, "Orientation"));
    // Makes a real change before cancelling, so the checks below show that it was discarded.
    EXPECT_TRUE(PrintChoose(w, FourCC("pOri"), 1));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  // True even though the user cancelled: the result tells that the dialog could be shown, not that
  // it was accepted.
  EXPECT_TRUE(printer.PageSetup(nullptr));
  EXPECT_EQ(kolt::test::ReadFileBytes(home.File(".cups/lpoptions")), "");
  // Starts at the opposite value, so a read that left the variable untouched would fail the check.
  PMOrientation orientation = kPMLandscape;
  PMGetOrientation(printer.GetPageFormat(), &orientation);
  EXPECT_EQ(orientation, kPMPortrait);

  // Destination b in landscape: the format follows and b becomes the user's default.
  TestQueueModalAnswer([](WindowRef w) {
    EXPECT_TRUE(PrintChoose(w, FourCC("pDst"), 1));
    // The hit lets the dialog take up the new destination before OK; the value set by PrintChoose
    // alone does not stand for a click.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("pDst")));
    EXPECT_TRUE(PrintChoose(w, FourCC("pOri"), 1));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_TRUE(printer.PageSetup(nullptr));
  PMGetOrientation(printer.GetPageFormat(), &orientation);
  EXPECT_EQ(orientation, kPMLandscape);
  PMPageFormatGetPrinterID(printer.GetPageFormat(), &id);
  EXPECT_EQ(id, "b");
  PMPaper paper;
  PMGetPageFormatPaper(printer.GetPageFormat(), &paper);
  // The paper has followed the destination: 595 is b's width, where a's was 612.
  EXPECT_EQ(paper.width, 595);
  EXPECT_EQ(kolt::test::ReadFileBytes(home.File(".cups/lpoptions")), "Default b\n");
}

TEST_F(PrintDesignTest, WithoutAPrintServiceThePrinterHasNoFormatAndTheProbeFails) {
  // Must be in place before the printer is constructed, because the page format is already
  // expected to be null right after construction.
  EnvScope server("CUPS_SERVER", "127.0.0.1:9");
  CDW_Printer printer;
  EXPECT_EQ(printer.GetPageFormat(), nullptr);
  EXPECT_FALSE(printer.RefreshFromDefaultPrinter());
  bool reported = false;
  TestQueueModalAnswer([&](WindowRef w) {
    reported = WindowSays(w, "Page setup is not available") && WindowSays(w, "cannot be reached");
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  // False here, unlike after a cancel, because the page setup itself could not be offered and an
  // alert took its place.
  EXPECT_FALSE(printer.PageSetup(nullptr));
  EXPECT_TRUE(reported);
}

}  // namespace
