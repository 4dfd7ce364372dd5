// The print manager without a print service: sessions on fake destinations, page formats and
// their rectangles, the user's default printer in lpoptions, one-page documents sent through a
// stand-in lp, and the error when no print service answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PrintManager.h"
#include "tests/support/PrintStandIns.h"

namespace {

using kolt::test::EnvScope;
using kolt::test::FakeDestination;
using kolt::test::FakeDestinations;

TEST(PrintManager, WithoutAPrintServiceTheSessionFailsWithAClearError) {
  // A port nothing listens on: the service cannot be reached.
  EnvScope server("CUPS_SERVER", "127.0.0.1:9");
  PMPrintSession session = nullptr;
  EXPECT_EQ(PMCreateSession(&session), kPMServiceUnavailable);
  // On failure the caller gets no session, so there is nothing to release.
  EXPECT_EQ(session, nullptr);
  const std::string text = PMGetLastErrorText();
  EXPECT_NE(text.find("print service"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be reached"), std::string::npos) << text;
  PMPrinter printer = nullptr;
  EXPECT_NE(PMPrinterCreateFromPrinterID("office", &printer), noErr);
  EXPECT_EQ(printer, nullptr);
}

TEST(PrintManager, NoDestinationIsNoPrinter) {
  // Here the destinations are answered for but the list is empty, which gives a different status
  // and text from a service that cannot be reached.
  FakeDestinations fakes({});
  PMPrintSession session = nullptr;
  EXPECT_EQ(PMCreateSession(&session), kPMNoDefaultPrinter);
  EXPECT_NE(std::string(PMGetLastErrorText()).find("No printer"), std::string::npos);
}

TEST(PrintManager, FormatsFollowTheDefaultDestinationAndMoveWhenTheirsIsGone) {
  // After the name come the default flag, the paper's width and height, the margin and the
  // resolution. The default is listed second, so a format that simply took the first destination
  // would fail the check for "b".
  FakeDestinations fakes({FakeDestination("a", false, 612, 792, 18, 0), FakeDestination("b", true, 595, 842, 10, 600)});
  PMPrintSession session = nullptr;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  PMPageFormat format = nullptr;
  ASSERT_EQ(PMCreatePageFormat(&format), noErr);
  ASSERT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
  std::string id;
  PMPageFormatGetPrinterID(format, &id);
  EXPECT_EQ(id, "b");

  struct Case {
    PMOrientation orientation;
    PMRect paper, page, unadjustedPaper, unadjustedPage;
  };
  // Rectangles are top, left, bottom, right. The adjusted ones have their origin at the corner of
  // the printable area: with a margin of 10 the page is 842 - 20 = 822 by 595 - 20 = 575, and the
  // paper begins at -10. Landscape swaps the sides of the adjusted rectangles, while the
  // unadjusted ones stay as the paper lies.
  const Case cases[] = {
      {kPMPortrait, {-10, -10, 832, 585}, {0, 0, 822, 575}, {0, 0, 842, 595}, {10, 10, 832, 585}},
      {kPMLandscape, {-10, -10, 585, 832}, {0, 0, 575, 822}, {0, 0, 842, 595}, {10, 10, 832, 585}},
  };
  for (const Case& c : cases) {
    // The same format is turned in place, so the second case also shows that nothing of the first
    // orientation is left in it.
    ASSERT_EQ(PMSetOrientation(format, c.orientation), noErr);
    PMRect r;
    auto same = [](const PMRect& a, const PMRect& b) {
      EXPECT_DOUBLE_EQ(a.top, b.top);
      EXPECT_DOUBLE_EQ(a.left, b.left);
      EXPECT_DOUBLE_EQ(a.bottom, b.bottom);
      EXPECT_DOUBLE_EQ(a.right, b.right);
    };
    PMGetAdjustedPaperRect(format, &r);
    same(r, c.paper);
    PMGetAdjustedPageRect(format, &r);
    same(r, c.page);
    PMGetUnadjustedPaperRect(format, &r);
    same(r, c.unadjustedPaper);
    PMGetUnadjustedPageRect(format, &r);
    same(r, c.unadjustedPage);
  }
  EXPECT_EQ(PMSetOrientation(format, 7), kPMInvalidParameter);

  // A format for a destination the session does not list moves to the current one.
  PMPaper paper;
  paper.name = "b-paper";
  // Setting a paper does not check that the destination exists; that is found out when the format
  // is validated against a session.
  ASSERT_EQ(PMSetPageFormatPaper(format, "gone", paper), noErr);
  bool changed = false;
  ASSERT_EQ(PMSessionValidatePageFormat(session, format, &changed), noErr);
  EXPECT_TRUE(changed);
  PMPageFormatGetPrinterID(format, &id);
  EXPECT_EQ(id, "b");
  PMGetPageFormatPaper(format, &paper);
  EXPECT_EQ(paper.width, 595);
  // A paper without width is refused even for a destination that is listed.
  paper.width = 0;
  EXPECT_NE(PMSetPageFormatPaper(format, "b", paper), noErr);

  // Resolution only when the destination gives one.
  PMPrinter printer = nullptr;
  PMResolution resolution;
  ASSERT_EQ(PMSessionGetCurrentPrinter(session, &printer), noErr);
  ASSERT_EQ(PMPrinterGetOutputResolution(printer, nullptr, &resolution), noErr);
  EXPECT_EQ(resolution.hRes, 600);
  // The current printer is handed out as a reference the caller releases, so it is let go before
  // the variable is used for the next one.
  PMRelease(printer);
  ASSERT_EQ(PMSessionSetCurrentPrinterName(session, "a"), noErr);
  ASSERT_EQ(PMSessionGetCurrentPrinter(session, &printer), noErr);
  // Destination "a" was made with resolution 0, which counts as giving none.
  EXPECT_EQ(PMPrinterGetOutputResolution(printer, nullptr, &resolution), kPMKeyNotFound);
  PMRelease(printer);
  EXPECT_NE(PMSessionSetCurrentPrinterName(session, "nobody"), noErr);
  PMRelease(format);
  PMRelease(session);
}

TEST(PrintManager, SettingsKeepPagesAndCustomValues) {
  FakeDestinations fakes({FakeDestination("a", true, 612, 792, 0, 0)});
  PMPrintSession session = nullptr;
  PMPrintSettings settings = nullptr;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PMCreatePrintSettings(&settings), noErr);
  ASSERT_EQ(PMSessionDefaultPrintSettings(session, settings), noErr);
  std::uint32_t first = 0, last = 0;
  // Fresh settings have an open end: the last page is kPMPrintAllPages until a range is set.
  PMGetLastPage(settings, &last);
  EXPECT_EQ(last, kPMPrintAllPages);
  ASSERT_EQ(PMSetPageRange(settings, 1, 1), noErr);
  PMGetFirstPage(settings, &first);
  PMGetLastPage(settings, &last);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 1u);
  // Starts as true so that the false read back must have been written by the call. The status is
  // what tells a missing key from a stored false.
  bool value = true;
  EXPECT_EQ(PMPrintSettingsGetValue(settings, "k", &value), kPMKeyNotFound);
  ASSERT_EQ(PMPrintSettingsSetValue(settings, "k", false, false), noErr);
  ASSERT_EQ(PMPrintSettingsGetValue(settings, "k", &value), noErr);
  EXPECT_FALSE(value);
  std::string name;
  PMGetDestinationName(settings, &name);
  // The default settings take the destination name from the session.
  EXPECT_EQ(name, "a");
  PMRelease(settings);
  PMRelease(session);
}

// Only the user's lpoptions file changes; every line keeps its options.
TEST(PrintManager, SetDefaultWritesTheUsersLpoptions) {
  // "before" and "after" are the whole text of the file, so a refused name must leave it byte for
  // byte as it was.
  struct Case {
    const char* name;
    std::string before;
    const char* printer;
    std::string after;
    OSStatus status;
  };
  // The old default line becomes a Dest line and the chosen printer's Dest line becomes Default,
  // both in place. An instance such as office/draft is not the printer office, so in the third
  // case no line matches and "Default office" is appended.
  const Case cases[] = {
      {"no file yet", "", "office", "Default office\n", noErr},
      {"moves the default", "Default old media=a4\nDest office sides=two-sided-long-edge\n", "office",
       "Dest old media=a4\nDefault office sides=two-sided-long-edge\n", noErr},
      {"instances and other lines stay", "Dest office/draft draft=yes\n# note\nDefault old\n", "office",
       "Dest office/draft draft=yes\n# note\nDest old\nDefault office\n", noErr},
      {"a name with a space is refused", "Default old\n", "bad name", "Default old\n", kPMInvalidPrinter},
      {"a name with a line break is refused", "Default old\n", "bad\nDefault evil", "Default old\n",
       kPMInvalidPrinter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kolt::test::TempDir home;
    // HOME leads to a temporary folder, so the real lpoptions of whoever runs the test is not
    // touched. Being declared after the folder, the scope ends before the folder goes.
    EnvScope homeScope("HOME", home.path());
    // An empty "before" leaves out both the folder and the file, so setting the default has to
    // create them.
    if (!c.before.empty()) {
      ASSERT_EQ(mkdir(home.File(".cups").c_str(), 0700), 0);
      ASSERT_TRUE(kolt::test::WriteFileBytes(home.File(".cups/lpoptions"), c.before));
    }
    // The names to be refused are listed destinations too. Creating the printer therefore
    // succeeds, and the refusal comes from PMPrinterSetDefault itself.
    FakeDestinations fakes({FakeDestination(c.printer, false, 612, 792, 0, 0), FakeDestination("old", true, 612, 792, 0, 0)});
    PMPrinter printer = nullptr;
    ASSERT_EQ(PMPrinterCreateFromPrinterID(c.printer, &printer), noErr);
    EXPECT_FALSE(PMPrinterIsDefault(printer));
    EXPECT_EQ(PMPrinterSetDefault(printer), c.status);
    EXPECT_EQ(kolt::test::ReadFileBytes(home.File(".cups/lpoptions")), c.after);
    PMRelease(printer);
  }
}

// What lp is told: the paper by the service's name, the orientation and no scaling, each option an
// argument of its own and the file after "--"; a paper name lp would read more options out of is
// refused rather than passed.
TEST(PrintManager, LpIsToldThePaperTheOrientationAndNoScaling) {
  struct Case {
    const char* name;
    std::string destination, paper;
    PMOrientation orientation;
    std::vector<std::string> arguments;  // empty: refused
  };
  const std::vector<std::string> tail = {"-o", "print-scaling=none", "--", "/tmp/a b.pdf"};
  // Takes the head by value and appends the shared tail to that copy. The tail is captured by
  // reference, so it has to be declared first and outlive the calls.
  auto with = [&tail](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // A blank is fine in "Shop Laser", because the destination is an argument of its own. The paper
  // is embedded in the text of an -o option, where a blank or a comma would end the value and
  // begin another option.
  const Case cases[] = {
      {"letter portrait", "office", "na_letter_8.5x11in", kPMPortrait,
       with({"lp", "-d", "office", "-o", "media=na_letter_8.5x11in", "-o", "orientation-requested=3"})},
      {"borderless A4 landscape", "Shop Laser", "iso_a4_210x297mm_borderless", kPMLandscape,
       with({"lp", "-d", "Shop Laser", "-o", "media=iso_a4_210x297mm_borderless", "-o",
             "orientation-requested=4"})},
      {"no paper name leaves the paper to the queue", "office", "", kPMPortrait,
       with({"lp", "-d", "office", "-o", "orientation-requested=3"})},
      {"a blank would start another option", "office", "a4 print-scaling=fit", kPMPortrait, {}},
      {"a comma would too", "office", "a4,fit-to-page", kPMPortrait, {}},
      {"quotes", "office", "a4\"x", kPMPortrait, {}},
      {"no destination", "", "na_letter_8.5x11in", kPMPortrait, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The leftover entry shows that the list is replaced when the call succeeds and emptied when
    // it refuses.
    std::vector<std::string> arguments = {"left over"};
    std::string error;
    const bool made = PMMakeLpArguments(c.destination, c.paper, c.orientation, "/tmp/a b.pdf", arguments, error);
    EXPECT_EQ(made, !c.arguments.empty());
    EXPECT_EQ(arguments, c.arguments);
    // There is an error text exactly when no arguments were made.
    EXPECT_EQ(error.empty(), made) << error;
  }
}

TEST(PrintManager, DocumentsGoToLpAsOnePdfAndOnlyWhenComplete) {
  // An uncommon paper size, so that the size found in the PDF further down can hardly be a
  // built-in default.
  FakeDestinations fakes({FakeDestination("office", true, 300, 400, 0, 0)});
  PMPrintSession session = nullptr;
  PMPageFormat format = nullptr;
  PMPrintSettings settings = nullptr;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  PMCreatePageFormat(&format);
  PMSessionDefaultPageFormat(session, format);
  PMCreatePrintSettings(&settings);
  PMSessionDefaultPrintSettings(session, settings);
  cairo_t* context = nullptr;
  {
    // Out of order: no page without a document, no context without a page.
    EXPECT_NE(PMSessionBeginPageNoDialog(session, format, nullptr), noErr);
    EXPECT_NE(PMSessionGetCGGraphicsContext(session, &context), noErr);
    EXPECT_NE(PMSessionEndDocumentNoDialog(session), noErr);
  }
  {
    // A document without a page sends nothing.
    kolt::test::StandInLp lp;
    ASSERT_EQ(PMSessionBeginCGDocumentNoDialog(session, settings, format), noErr);
    // The failed end still closes the document, as the next block begins a new one on the same
    // session.
    EXPECT_EQ(PMSessionEndDocumentNoDialog(session), kPMDocumentFailed);
    EXPECT_FALSE(lp.WasRun());
  }
  {
    kolt::test::StandInLp lp;
    ASSERT_EQ(PMSessionBeginCGDocumentNoDialog(session, settings, format), noErr);
    ASSERT_EQ(PMSessionBeginPageNoDialog(session, format, nullptr), noErr);
    ASSERT_EQ(PMSessionGetCGGraphicsContext(session, &context), noErr);
    EXPECT_NE(context, nullptr);
    // The page has to be ended before its document.
    ASSERT_EQ(PMSessionEndPageNoDialog(session), noErr);
    ASSERT_EQ(PMSessionEndDocumentNoDialog(session), noErr);
    // Asserted before reading, since without a run of lp there is no printed file to examine.
    ASSERT_TRUE(lp.WasRun());
    const kolt::test::PdfFacts facts = kolt::test::ReadPdfInfo(lp.Printed());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.width, 300, 0.5);
    EXPECT_NEAR(facts.height, 400, 0.5);
  }
  {
    // A destination that went away while the dialog was open.
    PMSetDestinationName(settings, "gone");
    kolt::test::StandInLp lp;
    EXPECT_EQ(PMSessionBeginCGDocumentNoDialog(session, settings, format), kPMInvalidPrinter);
    EXPECT_FALSE(lp.WasRun());
  }
  PMRelease(settings);
  PMRelease(format);
  PMRelease(session);
}

}  // namespace
