// The manual and automatic print-and-cut wizards on their real windows, with a driver that records
// what the wizards ask of it and a front end that records reports, prints and scan answers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "printcut/TDW_PrintCutWizardFlow.h"
#include "printcut/ui/CDW_KoltHpglAutoPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltPrintCutWizardHost.h"
#include "tests/support/InterfaceBundleFixture.h"

namespace {

using WizardFlow = TDW_PrintCutWizardFlow;
using WizardCalls = std::vector<std::string>;

class WizardSettings : public CDW_KoltCutterSettings {
 public:
  // Public so that tests can set the expected marks and the layout, and play the sensor by filling
  // in the found ones.
  CDW_KoltRegMarks_AutoScanQel marks;
  explicit WizardSettings(CDW_KoltCutter* owner) : CDW_KoltCutterSettings(owner, "QEL"), marks(owner) {}
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &marks; }
};

// A cutter whose settings hand out the mark set above. It creates no device, since the tests pass
// their recording driver to the wizards themselves.
class WizardCutter : public CDW_KoltCutter {
 public:
  WizardSettings settings{this};
  WizardCutter() { makerCode = 10; }
  int GetKind() const override { return 10; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// Records the operations the wizards call, in order.
class WizardDriver : public CDW_KoltDevice {
 public:
  // One text per call, with arguments after a colon, such as "end:1" or "move:5080,8128".
  // Comparing the whole list checks the order too.
  WizardCalls calls;
  bool opens = true;
  bool reads = true;
  bool OpenForControl(TDW_KoltDocument* doc, int ownerValue) override {
    (void)doc;
    (void)ownerValue;
    // Recorded before the outcome is known, so a failed attempt counts as well. The error code set
    // below is what the wizard can pass on to the host.
    calls.push_back("open");
    if (!opens) error = kErrorNoMachine;
    return opens;
  }
  void BeginJog() override { calls.push_back("begin"); }
  void EndJog(int flags) override { calls.push_back("end:" + std::to_string(flags)); }
  bool Cleanup() override {
    calls.push_back("cleanup");
    return true;
  }
  void MoveHeadTo(int x, int y) override { calls.push_back("move:" + std::to_string(x) + "," + std::to_string(y)); }
  void Poll() override { calls.push_back("poll"); }
  bool SenseRegMarks(CDW_KoltRegMarksBase* marks) override {
    calls.push_back(marks != nullptr ? "sense" : "sense:none");
    return true;
  }
  bool ReadSensedRegMarks(CDW_KoltRegMarksBase* marks) override {
    calls.push_back("read");
    // False stands for a read-back that fails after the marks were sensed. No marks are filled in
    // here; a test that needs them writes them into the mark set beforehand.
    return reads && marks != nullptr;
  }
  // Matches the whole text, so "end:0" and "end:1" are counted apart.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  // Searches from the end, as later calls may follow the move. Gives an empty text when the head
  // was not moved.
  std::string LastMove() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->rfind("move:", 0) == 0) return *it;
    return "";
  }
};

class WizardHost : public CDW_KoltPrintCutWizardHost {
 public:
  WizardCalls calls;
  // Answers for the coming scans, first in first out. Once they run out, a scan counts as
  // cancelled, so a test that forgets one does not go on as if marks had been found.
  std::deque<std::int32_t> scanAnswers;
  void ReportOutputError(std::int32_t kind, std::int32_t code, WindowRef parent) override {
    (void)parent;
    calls.push_back("error:" + std::to_string(kind) + ":" + std::to_string(code));
  }
  bool PrintWithMarks(TDW_KoltDocument* document) override {
    calls.push_back(document != nullptr ? "print" : "print:none");
    return true;
  }
  std::int32_t RunScanMarksProgress(WindowRef parent) override {
    (void)parent;
    calls.push_back("scan");
    if (scanAnswers.empty()) return kDialogResultCancel;
    const std::int32_t answer = scanAnswers.front();
    scanAnswers.pop_front();
    return answer;
  }
};

// The wizards with their alerts recorded instead of shown.
template <class Base>
class WizardQuiet : public Base {
 public:
  using Base::Base;
  std::vector<int> alerts;
  // Keeps alerts from blocking the test and records the message numbers. It also checks that each
  // alert uses the same heading.
  void ShowErrorAlert(int headingId, int messageId) override {
    EXPECT_EQ(headingId, 10000);
    alerts.push_back(messageId);
  }
};

using WizardManual = WizardQuiet<CDW_KoltHpglPrint2CutDialog>;
using WizardManualQel = WizardQuiet<CDW_KoltMarvidPrint2CutSpDialog>;
using WizardAuto = WizardQuiet<CDW_KoltHpglAutoPrint2CutDialog>;
using WizardAutoQel = WizardQuiet<CDW_KoltQelAutoPrint2CutDialog>;

// Mark units in an inch: the readout shows 5080 as 5.00.
constexpr double kWizardUnits = 1016;

// The document, driver and record belong to the fixture and not to a dialog, so a second dialog in
// the same test sees what the first one left, as with a repeated job.
class PrintCutWizard : public kolt::test::InterfaceBundleFixture {
 protected:
  WizardCutter cutter;
  WizardDriver driver;
  WizardHost host;
  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  TDW_RegMarkRecord record;

  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    driver.cutter = &cutter;
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    document.SetCurrentPage(page);
    page->regMarkType = 1;
    // A 6 by 12 inch mat; the expected marks one inch in from the design's corners.
    document.matWidth = 6000;
    document.matHeight = 12000;
    // The rotation, laser offsets and alignment are shared by the whole process. They are set to
    // neutral values here and again in TearDown, so no test inherits them from another.
    SetOutputRotation(0, 6, 12);
    SetDeviceLaserOffsetX(0);
    SetDeviceLaserOffsetY(0);
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    // Pairs of x and y by slot: 0 top left, 1 top right, 2 bottom left, 3 bottom right. In inches
    // these are (1, 2), (4, 2), (1, 9) and (4, 9).
    const double expected[8] = {1016, 2032, 4064, 2032, 1016, 9144, 4064, 9144};
    for (int i = 0; i < 8; ++i) cutter.settings.marks.expected[i] = expected[i];
  }
  void TearDown() override {
    SetDeviceLaserOffsetX(0);
    SetDeviceLaserOffsetY(0);
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    SetOutputRotation(0, 6, 6);
    InterfaceBundleFixture::TearDown();
  }

  template <class Dialog>
  std::unique_ptr<Dialog> Open(const char* nib, TDW_CutJobList* jobs = nullptr) {
    auto dialog = std::make_unique<Dialog>(nullptr, &document, jobs, &driver, &record);
    // Must come before the window is created: a repeated automatic job starts scanning during
    // creation and already needs the host then.
    dialog->SetOwner(&host);
    // Does not stop the test, since this function returns a value. A dialog that failed to open
    // shows up in the callers' page checks.
    EXPECT_TRUE(dialog->CreateFromNib(GetMainNibRef(), nib, nullptr, Dialog::kDialogId));
    return dialog;
  }

  // The head position (laser offset included) at which a corner page's mark lies when the sheet
  // is shifted by (dx, dy) in mark space.
  void PlaceHead(int cornerPage, int orientation, double dx, double dy, bool addLaserY = false) {
    // The slot depends on the orientation: on a horizontal mat the first page's mark belongs in
    // slot 2.
    const int slot = WizardFlow::SlotOf(cornerPage, orientation);
    TDW_PrintCutConversion c;
    c.orientation = orientation;
    c.matWidth = 6;
    c.matHeight = 12;
    const TDW_RegMarkPoint head = c.MarkToHead(cutter.settings.marks.expected[2 * slot] + dx,
                                               cutter.settings.marks.expected[2 * slot + 1] + dy);
    // The reverse of what the wizard does when a mark is confirmed. The conversion to int drops
    // the fraction, so a confirmed mark can be off by up to one unit. The sign of the vertical
    // laser offset is a choice because the Qel form adds it where the plain form subtracts it.
    driver.requestedX = static_cast<int>(head.x) + GetDeviceLaserOffsetX();
    driver.requestedY = static_cast<int>(head.y) + (addLaserY ? -GetDeviceLaserOffsetY() : GetDeviceLaserOffsetY());
  }

  static std::string Text(CDW_ControlStaticText& text) {
    CDW_String value;
    text.GetText(value);
    return value.GetText();
  }
};

// Confirms marks until the wizard ends or 6 confirmations, answering the pages seen.
template <class Dialog>
std::vector<int> WizardConfirmAll(Dialog& dialog, const std::function<void(int)>& placeHead) {
  std::vector<int> pages;
  // The limit of 6 is above the longest walk of 4 pages, so a wizard that does not end gives a
  // wrong page list instead of a hang. A closed window ends the loop.
  for (int i = 0; i < 6 && dialog.GetWindow() != nullptr; ++i) {
    // Noted before Next, which may close the window or change the page.
    pages.push_back(dialog.GetPage());
    placeHead(dialog.GetPage());
    dialog.Next();
  }
  return pages;
}

TEST_F(PrintCutWizard, EachLayoutWalksItsCornersAndAlignsFromTheConfirmedMarks) {
  struct Row {
    int layout;
    int orientation;
    bool absolute;
    std::vector<int> pages;
  };
  // Pages 1 to 4 are top left, top right, bottom left and bottom right. Relative layout 1 skips
  // page 3, layout 2 skips page 2 and layout 3 visits all four. Absolute marks ignore the layout,
  // confirm all four, and take the bottom right before the bottom left.
  const Row rows[] = {
      {3, 1, false, {1, 2, 3, 4}}, {3, 0, false, {1, 2, 3, 4}}, {1, 1, false, {1, 2, 4}},
      {1, 0, false, {1, 2, 4}},    {2, 1, false, {1, 3, 4}},    {2, 0, false, {1, 3, 4}},
      {3, 1, true, {1, 2, 4, 3}},  {1, 0, true, {1, 2, 4, 3}},
  };
  const double dx = 127, dy = -254;  // the sheet lies 1/8 in one way and 1/4 in the other
  for (const Row& row : rows) {
    SCOPED_TRACE("layout " + std::to_string(row.layout) + " orientation " + std::to_string(row.orientation) +
                 (row.absolute ? " absolute" : " relative"));
    // A record left with its marks found would make the next dialog open on the last page instead
    // of the intro.
    record.Clear();
    driver.calls.clear();
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    // A value no confirmed mark in this test can have, so the checks below can tell a slot the
    // wizard wrote from one it left alone.
    for (auto& corner : cutter.settings.marks.found) corner[0] = corner[1] = -1;
    cutter.settings.marks.layoutMode = row.layout;
    document.orientation = row.orientation;
    page->regMarkType = row.absolute ? 2 : 1;

    auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
    ASSERT_EQ(dialog->GetPage(), 0);
    EXPECT_TRUE(cutter.settings.marks.show);
    dialog->Next();
    ASSERT_EQ(dialog->GetPage(), 1);
    EXPECT_EQ(driver.Count("open"), 1);
    EXPECT_EQ(driver.Count("begin"), 1);
    const std::vector<int> pages =
        WizardConfirmAll(*dialog, [&](int p) { PlaceHead(p, row.orientation, dx, dy); });
    EXPECT_EQ(pages, row.pages);
    EXPECT_EQ(dialog->GetResultCode(), kDialogResultOk);
    EXPECT_TRUE(dialog->alerts.empty());
    // 'ok  ' keeps jog mode and the connection for the cut.
    EXPECT_EQ(driver.Count("cleanup"), 0);
    EXPECT_EQ(driver.Count("end:1"), 0);

    // Every confirmed slot holds its mark; the derived one closes the parallelogram.
    for (int slot = 0; slot < 4; ++slot) {
      // The tolerance of one unit covers the fraction lost when the head was placed.
      EXPECT_NEAR(record.found[slot].x, cutter.settings.marks.expected[2 * slot] + dx, 1) << slot;
      EXPECT_NEAR(record.found[slot].y, cutter.settings.marks.expected[2 * slot + 1] + dy, 1) << slot;
    }
    // The mark set received its top-left, top-right and bottom-right, and the bottom-left unless
    // the layout never confirmed it.
    for (int corner : {0, 1, 3}) EXPECT_NEAR(cutter.settings.marks.found[corner][0], record.found[corner].x, 1e-9);
    // Under relative layout 1 the fourth corner is worked out for the record but not passed to the
    // mark set, which still holds the -1 from above. The absolute row with the same layout does
    // confirm that corner.
    if (row.layout == 1 && !row.absolute)
      EXPECT_EQ(cutter.settings.marks.found[2][0], -1);
    else
      EXPECT_NEAR(cutter.settings.marks.found[2][0], record.found[2].x, 1e-9);
    double ox = 0, oy = 0, sx = 0, sy = 0, rot = 0;
    GetRegMarkAlignment(&ox, &oy, &sx, &sy, &rot, nullptr, nullptr);
    // The alignment is in inches: 127 / 1016 = 0.125 and -254 / 1016 = -0.25. The allowed 0.002
    // inch is about two units.
    EXPECT_NEAR(ox, dx / kWizardUnits, 0.002);
    EXPECT_NEAR(oy, dy / kWizardUnits, 0.002);
    EXPECT_NEAR(sx, 1, 1e-3);
    EXPECT_NEAR(sy, 1, 1e-3);
    // All corners were shifted by the same amount, so neither scale nor rotation may appear.
    EXPECT_NEAR(rot, 0, 0.05);
  }
}

TEST_F(PrintCutWizard, TheTopRightLayoutDerivesTheBottomLeftAndTheBottomLeftLayoutNeverOverwritesIt) {
  // Marks confirmed off a perfect rectangle: only the derived corner may differ from what the user
  // confirmed, and a confirmed bottom-left stays as confirmed.
  for (int orientation : {0, 1}) {
    record.Clear();
    document.orientation = orientation;
    cutter.settings.marks.layoutMode = 2;
    auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
    dialog->Next();
    PlaceHead(1, orientation, 0, 0);
    dialog->Next();
    // Layout 2 goes straight from the top left to the bottom left.
    ASSERT_EQ(dialog->GetPage(), 3);
    PlaceHead(3, orientation, 30, 40);  // the bottom-left mark printed slightly off
    dialog->Next();
    // Copied now, because the last step works out the missing corner and could overwrite this one
    // if it took the wrong slot.
    const TDW_RegMarkPoint confirmed = record.found[WizardFlow::SlotOf(3, orientation)];
    PlaceHead(4, orientation, 0, 0);
    dialog->Next();
    EXPECT_EQ(dialog->GetResultCode(), kDialogResultOk);
    EXPECT_EQ(record.found[WizardFlow::SlotOf(3, orientation)], confirmed) << orientation;
    const TDW_RegMarkPoint tl = record.found[WizardFlow::SlotOf(1, orientation)];
    const TDW_RegMarkPoint br = record.found[WizardFlow::SlotOf(4, orientation)];
    const TDW_RegMarkPoint tr = record.found[WizardFlow::SlotOf(2, orientation)];
    // The fourth corner of a parallelogram: top left plus bottom right minus bottom left. As the
    // bottom left was confirmed about 30 and 40 units off, the top right moves by the same amounts
    // the other way.
    EXPECT_DOUBLE_EQ(tr.x, tl.x + br.x - confirmed.x);
    EXPECT_DOUBLE_EQ(tr.y, tl.y + br.y - confirmed.y);
  }
}

TEST_F(PrintCutWizard, HorizontalMatStoresTheTopLeftInSlotTwoAndMovesOnFromIt) {
  document.orientation = 0;
  cutter.settings.marks.layoutMode = 3;
  SetDeviceLaserOffsetX(40);
  SetDeviceLaserOffsetY(25);
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  // Before a mark is confirmed, the readout shows a text from the string table instead of
  // coordinates.
  EXPECT_EQ(Text(dialog->ReadoutText(0)), CDW_String(10021).GetText());
  dialog->Next();
  // The head is at 1056; less the laser offset of 40 that is 1016. On a 6 inch mat the mark's x is
  // 6096 - 1016 = 5080, and its y is 25 - 25 = 0.
  driver.requestedX = 1016 + 40;
  driver.requestedY = 25;
  dialog->Next();
  EXPECT_DOUBLE_EQ(record.found[2].x, 5080);
  EXPECT_DOUBLE_EQ(record.found[2].y, 0);
  EXPECT_EQ(Text(dialog->ReadoutText(0)), "5.00, 0.00");
  ASSERT_EQ(dialog->GetPage(), 2);
  // slot 2 + (expected top-left - expected bottom-left), back to head coordinates.
  const double a = 5080 + (1016 - 1016), b = 0 + (2032 - 9144);
  EXPECT_EQ(driver.LastMove(),
            "move:" + std::to_string(static_cast<int>(6 * kWizardUnits - a)) + "," + std::to_string(static_cast<int>(b)));
  EXPECT_EQ(std::string(dialog->GetHelpPage()), "regmarkTR");
}

TEST_F(PrintCutWizard, TheQelFormAddsTheVerticalLaserOffset) {
  document.orientation = 0;
  SetDeviceLaserOffsetX(40);
  SetDeviceLaserOffsetY(25);
  // Same mat, offsets and head position as for the plain form, so the result differs by the sign
  // alone: 25 + 25 = 50 instead of 25 - 25 = 0.
  auto dialog = Open<WizardManualQel>("IDD_PRINTCUT_HPGL_SP2");
  dialog->Next();
  driver.requestedX = 1016 + 40;
  driver.requestedY = 25;
  dialog->Next();
  EXPECT_DOUBLE_EQ(record.found[2].x, 5080);
  EXPECT_DOUBLE_EQ(record.found[2].y, 50);
}

TEST_F(PrintCutWizard, PreviousFollowsTheWalkBack) {
  struct Row {
    int layout;
    std::vector<int> back;  // pages seen stepping back from the bottom-right page
  };
  // Going back must skip the page that going forward skipped: layout 2 goes from 3 to 1, and
  // layout 1 from 4 to 2.
  for (const Row& row : {Row{2, {4, 3, 1, 0}}, Row{1, {4, 2, 1, 0}}, Row{3, {4, 3, 2, 1, 0}}}) {
    cutter.settings.marks.layoutMode = row.layout;
    driver.calls.clear();
    auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
    dialog->Next();
    // Stops on the last page without confirming it, since that would finish the wizard.
    while (dialog->GetPage() != 4) {
      PlaceHead(dialog->GetPage(), 1, 0, 0);
      dialog->Next();
    }
    std::vector<int> seen;
    // One round more than the longest way back needs, so a step that sticks shows as a repeated
    // page instead of an endless loop.
    for (int i = 0; i < 6; ++i) {
      seen.push_back(dialog->GetPage());
      if (dialog->GetPage() == 0) break;
      dialog->Previous();
    }
    EXPECT_EQ(seen, row.back) << row.layout;
    // Back on the intro nothing was closed.
    EXPECT_EQ(driver.Count("cleanup"), 0);
    // Cancelled so that this round's window and jog mode are finished before the next dialog opens
    // on the same driver.
    dialog->OnCommand(FourCC("not!"), nullptr);
  }
}

TEST_F(PrintCutWizard, CancellingEndsJogModeAndClosesTheConnection) {
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  dialog->Next();
  ASSERT_TRUE(dialog->IsJogging());
  EXPECT_TRUE(dialog->OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog->GetResultCode(), kDialogResultCancel);
  // Cancelling ends jog mode with 1, while a stopped automatic scan ends it with 0. The connection
  // is closed in addition.
  EXPECT_EQ(driver.Count("end:1"), 1);
  EXPECT_EQ(driver.Count("cleanup"), 1);
  EXPECT_FALSE(cutter.settings.marks.show);
  // Calibrate closes as well and answers its own code.
  driver.calls.clear();
  auto again = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  EXPECT_TRUE(again->OnCommand(FourCC("bCal"), nullptr));
  // The command's own code becomes the result, so the caller can tell calibration from cancelling.
  EXPECT_EQ(again->GetResultCode(), static_cast<std::int32_t>(FourCC("bCal")));
  // Closed once even though this dialog was still on its intro and had not opened the connection
  // itself.
  EXPECT_EQ(driver.Count("cleanup"), 1);
  EXPECT_EQ(driver.Count("end:1"), 0);  // never jogged
}

TEST_F(PrintCutWizard, ARepeatedJobOpensOnTheLastPage) {
  for (int layout : {1, 2, 3}) {
    cutter.settings.marks.layoutMode = layout;
    record.Clear();
    record.marksFound = true;
    // Four different positions, so each readout gives away the slot it was taken from.
    record.found[0] = {1016, 2032};
    record.found[1] = {2032, 2032};
    record.found[2] = {3048, 2032};
    record.found[3] = {4064, 1016};
    driver.calls.clear();
    auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
    EXPECT_EQ(dialog->GetPage(), 4);
    EXPECT_EQ(Text(dialog->ReadoutText(0)), "1.00, 2.00");
    EXPECT_EQ(Text(dialog->ReadoutText(2)), "4.00, 1.00");
    // The middle readout shows the second corner that the layout confirms: slot 1 for layout 1 and
    // slot 2 for the others.
    const std::string second = layout == 1 ? "2.00, 2.00" : "3.00, 2.00";
    EXPECT_EQ(Text(dialog->ReadoutText(1)), second) << layout;
    // Vertical mat: x = W*u - b, y = H*u - a.
    EXPECT_EQ(driver.LastMove(), "move:" + std::to_string(6 * 1016 - 1016) + "," + std::to_string(12 * 1016 - 4064));
    // The connection counts as still open from the earlier run, which is why finishing a wizard
    // with ok leaves it open.
    EXPECT_EQ(driver.Count("open"), 0);
    EXPECT_EQ(dialog->GetJogPad()->GetPadMode(), CDW_KoltControlBladeMoverHpgl::kModeCut);
    dialog->OnCommand(FourCC("not!"), nullptr);
  }
}

TEST_F(PrintCutWizard, AMachineThatDoesNotAnswerKeepsTheIntro) {
  driver.opens = false;
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  dialog->Next();
  EXPECT_EQ(dialog->GetPage(), 0);
  // The failure goes to the host with its kind and code, not through the wizard's own alerts, and
  // jog mode is not started.
  EXPECT_EQ(host.calls, (WizardCalls{"error:10:19"}));
  EXPECT_EQ(driver.Count("begin"), 0);
  auto automatic = Open<WizardAuto>("IDD_PRINTCUT_HPGL_SP4");
  automatic->Next();
  EXPECT_EQ(automatic->GetPage(), 0);
  // The automatic form reports in the same way, adding a second entry to the list.
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(PrintCutWizard, NoTickedColourGroupStopsTheLastStep) {
  TDW_CutJobList jobs;
  auto* shape = new CDW_KoltObjectShape;
  // The job list holds a plain pointer to this shape, and the test owns it.
  std::unique_ptr<CDW_KoltObjectShape> owned(shape);
  ASSERT_TRUE(jobs.colorGroups.AddObject(shape));
  cutter.settings.marks.layoutMode = 1;
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2", &jobs);
  dialog->Next();  // the intro applies the settings with the group ticked
  ASSERT_EQ(dialog->GetPage(), 1);
  PlaceHead(1, 1, 0, 0);
  dialog->Next();
  PlaceHead(2, 1, 0, 0);
  dialog->Next();
  ASSERT_EQ(dialog->GetPage(), 4);
  // Done after the intro, which ticks the group: unticking it earlier would have no effect on the
  // last step.
  for (auto* group : jobs.colorGroups.Groups()) group->checked = false;
  const TDW_RegMarkPoint before = record.found[3];
  // Ten units away from the expected mark, so storing the position in spite of the alert would
  // change the record.
  PlaceHead(4, 1, 10, 10);
  dialog->Next();
  EXPECT_EQ(dialog->alerts, (std::vector<int>{3093}));
  EXPECT_EQ(dialog->GetPage(), 4);
  EXPECT_NE(dialog->GetWindow(), nullptr);
  // The groups are checked before the mark is stored, so a refused step leaves the record as it
  // was and can simply be repeated.
  EXPECT_EQ(record.found[3], before);
  // Ticked again: the run's single job holds the group's object.
  jobs.colorGroups.Groups()[0]->checked = true;
  dialog->Next();
  EXPECT_EQ(dialog->GetResultCode(), kDialogResultOk);
  ASSERT_EQ(jobs.Count(), 1);
  ASSERT_EQ(jobs.At(0)->objects.size(), 1u);
  EXPECT_EQ(jobs.At(0)->objects[0], shape);
  // Locals are destroyed in reverse order, the shape before the job list. Clearing here keeps the
  // list from holding a dead pointer.
  jobs.colorGroups.Clear();
}

TEST_F(PrintCutWizard, MarksThatGiveNoAlignmentAreNotReportedAsFound) {
  cutter.settings.marks.layoutMode = 3;
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  dialog->Next();
  driver.requestedX = 500;
  driver.requestedY = 500;
  // Four marks on one point span no width or height, so no scale or rotation can be worked out
  // from them. The wizard has to say so and stay on the last page, not close with ok.
  for (int i = 0; i < 4; ++i) dialog->Next();  // the same spot four times
  EXPECT_EQ(dialog->alerts, (std::vector<int>{3480}));
  EXPECT_NE(dialog->GetWindow(), nullptr);
  EXPECT_EQ(dialog->GetPage(), 4);
  dialog->OnCommand(FourCC("not!"), nullptr);
}

TEST_F(PrintCutWizard, ThePollTimerRunsOnlyForTheQelForm) {
  auto plain = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  plain->Next();
  EXPECT_FALSE(plain->IsTimerInstalled());
  plain->OnCommand(FourCC("not!"), nullptr);

  auto qel = Open<WizardManualQel>("IDD_PRINTCUT_HPGL_SP2");
  qel->Next();
  EXPECT_TRUE(qel->IsTimerInstalled());
  driver.calls.clear();
  // Called directly, so the count does not depend on real time: one poll for each tick.
  qel->OnTimer();
  qel->OnTimer();
  EXPECT_EQ(driver.Count("poll"), 2);
  qel->OnCommand(FourCC("not!"), nullptr);
  // A timer that outlived the window would go on calling the dialog, so cancelling has to remove
  // it.
  EXPECT_FALSE(qel->IsTimerInstalled());
}

TEST_F(PrintCutWizard, PrintGoesToTheFrontEndWithTheDocument) {
  auto dialog = Open<WizardManual>("IDD_PRINTCUT_HPGL_SP2");
  EXPECT_TRUE(dialog->OnCommand(FourCC("bPrn"), nullptr));
  auto automatic = Open<WizardAutoQel>("IDD_PRINTCUT_HPGL_SP4");
  EXPECT_TRUE(automatic->OnCommand(FourCC("bPrn"), nullptr));
  EXPECT_EQ(host.calls, (WizardCalls{"print", "print"}));
  // An unknown command is answered with false, which tells the sender that the dialog did not
  // handle it.
  EXPECT_FALSE(dialog->OnCommand(FourCC("zzzz"), nullptr));
  // The default button's 'ok  ' is Next.
  EXPECT_TRUE(dialog->OnCommand(FourCC("ok  "), nullptr));
  EXPECT_EQ(dialog->GetPage(), 1);
}

// ---- automatic wizards ----

TEST_F(PrintCutWizard, TheGeneralFormScansReadsBackAndAligns) {
  auto dialog = Open<WizardAuto>("IDD_PRINTCUT_HPGL_SP4");
  EXPECT_EQ(dialog->GetPage(), 0);
  EXPECT_EQ(std::string(dialog->GetHelpPage()), "intro");
  // The expected marks are copied from the mark set into the record on opening, before any step is
  // taken.
  EXPECT_EQ(record.expected[3], (TDW_RegMarkPoint{4064, 9144}));
  dialog->Next();
  ASSERT_EQ(dialog->GetPage(), 1);
  EXPECT_EQ(driver.calls, (WizardCalls{"open", "begin"}));

  // Read-back fails: alert, and the scan page again.
  driver.reads = false;
  // The scan itself succeeds; what fails is fetching its result from the machine afterwards.
  host.scanAnswers = {kDialogResultOk};
  dialog->Next();
  EXPECT_EQ(dialog->alerts, (std::vector<int>{3141}));
  EXPECT_EQ(dialog->GetPage(), 1);
  // Stopped: jog mode ends where the head is, and starts again with the page.
  host.scanAnswers = {kDialogResultCancel};
  dialog->Next();
  EXPECT_EQ(dialog->GetPage(), 1);
  // The two failures differ. After a failed read, jog mode is begun again at once. After a stopped
  // scan there is no read, and jog mode is ended with 0 first, then begun again.
  EXPECT_EQ(driver.calls, (WizardCalls{"open", "begin", "sense", "read", "begin", "sense", "end:0", "begin"}));

  driver.reads = true;
  host.scanAnswers = {kDialogResultOk};
  // The sensed marks: the sheet shifted by 1/4 in along x.
  for (int i = 0; i < 4; ++i) {
    // Written by the test because the driver's read only reports success. The shift of 254 units
    // is 254 / 1016 = 0.25 inch.
    cutter.settings.marks.found[i][0] = cutter.settings.marks.expected[2 * i] + 254;
    cutter.settings.marks.found[i][1] = cutter.settings.marks.expected[2 * i + 1];
  }
  dialog->Next();
  ASSERT_EQ(dialog->GetPage(), 2);
  EXPECT_EQ(std::string(dialog->GetHelpPage()), "done");
  dialog->Next();
  EXPECT_EQ(dialog->GetResultCode(), kDialogResultOk);
  double ox = 0;
  // Outputs that are not wanted are passed as null.
  GetRegMarkAlignment(&ox, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NEAR(ox, 0.25, 1e-9);
  // The general form always leaves jog mode and closes.
  EXPECT_EQ(driver.calls.back(), "cleanup");
  EXPECT_EQ(driver.Count("end:1"), 1);
  EXPECT_EQ(host.calls, (WizardCalls{"scan", "scan", "scan"}));
}

TEST_F(PrintCutWizard, ARepeatedCopySkipsTheIntroOfTheGeneralForm) {
  cutter.settings.printCutPassCount = 2;
  // Has to be queued before opening, because the scan runs while the window is being created.
  host.scanAnswers = {kDialogResultCancel};
  auto dialog = Open<WizardAuto>("IDD_PRINTCUT_HPGL_SP4");
  // The skip applies once: it is used up by the time the window is there, so going back to the
  // intro later is not prevented.
  EXPECT_FALSE(dialog->GetSkipIntro());
  // The cancelled scan leaves the wizard on the scan page, not on the intro it skipped.
  EXPECT_EQ(dialog->GetPage(), 1);
  EXPECT_EQ(driver.Count("open"), 1);
  EXPECT_EQ(driver.Count("sense"), 1);
  EXPECT_EQ(host.calls, (WizardCalls{"scan"}));
  // The Qel form has no such step.
  cutter.settings.printCutPassCount = 2;
  driver.calls.clear();
  auto qel = Open<WizardAutoQel>("IDD_PRINTCUT_HPGL_SP4");
  EXPECT_EQ(qel->GetPage(), 0);
  EXPECT_TRUE(driver.calls.empty());
  cutter.settings.printCutPassCount = 0;
}

TEST_F(PrintCutWizard, TheQelFormQueuesTheSearchAndKeepsTheConnection) {
  auto dialog = Open<WizardAutoQel>("IDD_PRINTCUT_HPGL_SP4");
  EXPECT_FALSE(dialog->CalibrateButton().IsVisible());
  dialog->Next();
  ASSERT_EQ(dialog->GetPage(), 1);
  EXPECT_EQ(std::string(dialog->GetHelpPage()), "scan_vantor");
  // Previous returns to the intro without closing anything.
  dialog->Previous();
  EXPECT_EQ(dialog->GetPage(), 0);
  dialog->Next();
  dialog->Next();
  // This form hands the search to the machine and closes with its own code, so no scan progress is
  // shown and no marks are read back here.
  EXPECT_EQ(dialog->GetResultCode(), static_cast<std::int32_t>(FourCC("bNxt")));
  // The connection is asked for each time the intro is left, hence twice. Jog mode is not begun,
  // and there is no cleanup at the end.
  EXPECT_EQ(driver.calls, (WizardCalls{"open", "open", "sense"}));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(PrintCutWizard, CancelEndsJogModeAndClosesInBothAutomaticForms) {
  for (int form = 0; form < 2; ++form) {
    driver.calls.clear();
    // Both forms fit the general form's pointer, so one set of checks serves for both.
    std::unique_ptr<CDW_KoltHpglAutoPrint2CutDialog> dialog;
    if (form == 0)
      dialog = Open<WizardAuto>("IDD_PRINTCUT_HPGL_SP4");
    else
      dialog = Open<WizardAutoQel>("IDD_PRINTCUT_HPGL_SP4");
    dialog->Next();
    EXPECT_TRUE(dialog->OnCommand(FourCC("not!"), nullptr));
    EXPECT_EQ(dialog->GetResultCode(), kDialogResultCancel);
    // Expected from the Qel form too, although its way to the scan page does not begin jog mode.
    EXPECT_EQ(driver.Count("end:1"), 1) << form;
    EXPECT_EQ(driver.Count("cleanup"), 1) << form;
    EXPECT_FALSE(cutter.settings.marks.show);
  }
}

}  // namespace

namespace {

TEST_F(PrintCutWizard, EveryHintPageTheWizardsShowIsShipped) {
  struct Row {
    const char* folder;
    std::vector<const char*> pages;
  };
  // The names must match what GetHelpPage answers in the wizards: a page added there needs an
  // entry here and a file in the folder.
  const Row rows[] = {{"PrintCut", {"intro", "regmarkTL", "regmarkTR", "regmarkBL", "regmarkBR"}},
                      {"PrintCutAuto", {"intro", "scan", "scan_vantor", "done"}}};
  for (const Row& row : rows) {
    const CDW_FilePath folder = CDW_KoltHpglControllerDialogBase::HintFolderFor(row.folder);
    for (const char* name : row.pages) {
      CDW_FilePath page;
      // Looks for the English pages; other languages are not checked here.
      page.SetToFolderItem((std::string(name) + "_EN.html").c_str(), folder);
      EXPECT_TRUE(page.Exists()) << row.folder << "/" << name;
    }
  }
}

}  // namespace
