// The rhinestone dialog on a real document, run modally offscreen with a canned user: the size
// chart, the stone palette's cells and clicks, previews with their stone count, OK as one undo
// step that undoes to the very page, Cancel after previews leaving page and history alone, and
// boxes that hold no number reported without closing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "designtools/ui/CDW_KoltRhinestoneDialog.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_RhinestoneSettings.h"
#include "framework/InterfaceBundle.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The palette test counts on twelve: at five columns that is two full rows and one of two cells,
// so index 11 is the last stone and cells 12 to 14 are empty.
constexpr int kRhinestoneTestStones = 12;

class RhinestoneFakeHost : public designtoolstest::PageHost {
 public:
  // Takes the request without drawing; the argument is ignored.
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }
  int canvasRefreshes = 0;
};

// Null when the object carries no settings, which the tests read as an object that holds no
// rhinestones.
const TDW_RhinestoneSettings* RhinestoneSettingsOf(const CDW_KoltObject* object) {
  return AsRhinestoneSettings(object->GetRhinestoneSettings());
}

// Zero stands both for no rhinestone object and for one of another class, as the cast gives null
// for either. A test that must tell them apart asks GetRhinestoneObject itself.
std::size_t RhinestoneStonesOf(const CDW_KoltObject* object) {
  const auto* stones = dynamic_cast<const CDW_KoltObjectRhinestone*>(object->GetRhinestoneObject());
  return stones != nullptr ? stones->GetStoneCount() : 0;
}

// A page of three rectangles of which the first two are selected. The dialog works on that
// selection; the third is there so that the page dumps also cover an object outside it.
class RhinestoneDialog : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Copied before the builder is registered, so that TearDown can put the shared services back
    // as they were for other tests.
    saved_ = ObjectServices();
    RegisterRhinestoneBuilder();
    // Twelve square stones named as stone files are.
    ClearStoneCatalogues();
    TDW_StoneCatalogue* catalogue = CreateStoneCatalogue(0);
    for (int i = 0; i < kRhinestoneTestStones; ++i) {
      CDW_KoltObjectShape* shape = kolt::test::MakeRectShape(0, 0, 10, 10);
      // Settings refer to a stone by this name. Since stones are added in the order of i,
      // "stone3.svg" is also stone 3 of catalogue 0, and the tests use name and index
      // interchangeably.
      shape->SetName(CDW_String(("stone" + std::to_string(i) + ".svg").c_str()));
      catalogue->AddStone(shape);
    }
    host.MakeDocument();
    first = kolt::test::MakeRectShape(100, 100, 400, 160);
    second = kolt::test::MakeRectShape(100, 200, 200, 300);
    CDW_KoltObject* other = kolt::test::MakeRectShape(500, 100, 560, 160);
    for (CDW_KoltObject* object : {first, second, other}) host.page->AddObject(object, 0, nullptr);
    // The order matters: the dialog opens on the settings of the first selected object.
    host.page->GetSelection().Add(first, false, false);
    host.page->GetSelection().Add(second, false, false);
  }
  void TearDown() override {
    // Answers left over from a test that ended early must not reach the next one. The document is
    // then dropped while the catalogue and the services still stand.
    TestClearModalAnswers();
    host.DropDocument();
    TestDisposeAllWindows();
    ClearStoneCatalogues();
    ObjectServices() = saved_;
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Runs the dialog; drive works the open window, and the dialog is cancelled afterwards when
  // still open.
  std::int32_t Run(CDW_KoltRhinestoneDialog& dialog, const std::function<void(WindowRef)>& drive) {
    // Queued before DoModal, which returns only once the dialog has closed; the queued call is
    // what works the window meanwhile.
    TestQueueModalAnswer([&dialog, drive](WindowRef window) {
      drive(window);
      // A failed ASSERT inside drive leaves only drive, not the test. Without this cancel the
      // modal loop would then have nobody to end it.
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltRhinestoneDialog::kNibName, nullptr,
                          CDW_KoltRhinestoneDialog::kDialogId);
  }
  // The next alert is answered; its texts are kept.
  void ExpectAlert(std::vector<std::string>& texts) {
    // Call this before the click that raises the alert. The vector is held by reference and must
    // outlive the alert.
    TestQueueModalAnswer([&texts](WindowRef alert) {
      texts = TestWindowTexts(alert);
      TestHitControlByID(alert, FourCC("ok  "));
    });
  }
  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }
  std::string Dump() { return kolt::test::DumpPage(host.page); }

  RhinestoneFakeHost host;
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;

 private:
  TDW_ObjectServices saved_;
};

TEST_F(RhinestoneDialog, SizeChartRowsForSizes) {
  // The chart is fixed data, so neither a host nor a selection is needed to look up a size.
  CDW_KoltRhinestoneDialog dialog(nullptr, nullptr);
  const auto& rows = CDW_KoltRhinestoneDialog::GetSizeRows();
  ASSERT_EQ(rows.size(), 71u);
  EXPECT_STREQ(rows[7].ss.GetText(), "SS 3");
  EXPECT_STREQ(rows[33].pp.GetText(), "");
  EXPECT_STREQ(rows[70].mm.GetText(), "17.97 - 18.22");
  // A row includes its upper end: 0.9 is still row 0 and 0.91 is row 1. The last row reads 17.97 -
  // 18.22, so 18.22 finds row 70 and 18.23 finds none. NaN compares false with everything and must
  // give -1, not the first or last row.
  const struct {
    double size;
    int row;
  } cases[] = {{0.0, 0}, {0.9, 0}, {0.91, 1}, {1.45, 7}, {5.27, 38}, {18.22, 70}, {18.23, -1}, {20.0, -1},
               {NAN, -1}};
  for (const auto& c : cases) EXPECT_EQ(dialog.FindSizeRow(c.size), c.row) << c.size;
}

TEST_F(RhinestoneDialog, OpensOnTheFirstObjectsSettingsAndRowsSetTheSize) {
  // Only the first object gets settings, so every value the dialog shows must come from it. The
  // size 1.45 belongs to row 7, and both numbers appear with two decimals.
  TDW_RhinestoneSettings own;
  own.sizeMm = 1.45;
  own.spacingMm = 0.5;
  own.fill = true;
  own.stoneName = "stone3.svg";
  first->SetRhinestoneSettings(&own, true);
  const TDW_Stone* stone3 = FindStoneCatalogue(0)->GetStone(3);
  CDW_KoltRhinestoneDialog dialog(&host, &host.page->GetSelection());
  Run(dialog, [&](WindowRef) {
    EXPECT_EQ(dialog.GetSelectedSizeRow(), 7);
    EXPECT_EQ(dialog.sizeBox.GetWholeText(), "1.45");
    EXPECT_EQ(dialog.spacingBox.GetWholeText(), "0.50");
    EXPECT_TRUE(dialog.fillBox.IsChecked());
    EXPECT_EQ(dialog.stones.GetChosenStone(), stone3);
    EXPECT_EQ(dialog.sizeList.GetRowCount(), 71);
    EXPECT_EQ(dialog.sizeList.GetColumnCount(), 4);
    // Picking a row of the chart puts its size into the box.
    dialog.sizeList.SelectItem(38, true);
    EXPECT_EQ(dialog.sizeBox.GetWholeText(), "5.27");
    // Here the row is set first and the list's command is then sent by hand, without a control;
    // the handler has to read the size from the selected row.
    dialog.SelectSizeRow(12);
    dialog.OnCommand(FourCC("lvSz"), nullptr);
    EXPECT_EQ(dialog.sizeBox.GetWholeText(), "2.00");
    // Sizes above the chart select no row.
    own.sizeMm = 20;
    dialog.LoadSettings(&own);
    EXPECT_EQ(dialog.GetSelectedSizeRow(), -1);
    EXPECT_EQ(dialog.sizeBox.GetWholeText(), "20.00");
  });
}

TEST_F(RhinestoneDialog, PaletteCellsAndClicks) {
  CDW_KoltRhinestoneDialog dialog(&host, &host.page->GetSelection());
  const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
  Run(dialog, [&](WindowRef window) {
    CDW_KoltControlRhinestoneStones& palette = dialog.stones;
    // Without settings the dialog starts on stone 0.
    EXPECT_EQ(palette.GetChosenStone(), catalogue->GetStone(0));
    // Everything below is worked out for this width: 200 pixels over five columns make cells of
    // 40, and twelve stones need three rows, 120 pixels high.
    ASSERT_EQ(palette.GetWidth(), 200);
    palette.Render();
    EXPECT_EQ(palette.GetColumns(), 5);
    EXPECT_EQ(palette.GetGridHeight(), 120);
    int x = 0, y = 0;
    palette.GetPosition(x, y);
    // A cell's index is row * 5 + column with 40-pixel cells. (85, 45) is column 2 of row 1, so 7;
    // (45, 85) is column 1 of row 2, so 11. (150, 100) would be 13, past the last stone, and (5,
    // 125) lies below the grid; both keep the choice before them, so the order of the clicks
    // matters. (39, 39) is the last pixel of cell 0.
    const struct {
      int x, y;
      int chosen;  // the stone chosen afterwards
    } clicks[] = {{85, 45, 7}, {5, 5, 0}, {45, 85, 11}, {150, 100, 11}, {199, 119, 11}, {5, 125, 11}, {39, 39, 0}};
    for (const auto& c : clicks) {
      // The clicks are given relative to the palette, while the window wants its own coordinates.
      EXPECT_TRUE(TestSendMouseClick(window, x + c.x, y + c.y));
      EXPECT_EQ(palette.GetChosenStone(), catalogue->GetStone(c.chosen)) << c.x << "," << c.y;
    }
    EXPECT_EQ(palette.CellIndexAt(85, 45), 7);
    // Integer division would turn -1 / 40 into column 0, so a point left of the grid needs a check
    // of its own.
    EXPECT_EQ(palette.CellIndexAt(-1, 5), -1);
    // The chosen cell is framed in blue, the cell beside it is not.
    bool flipped = false;
    const unsigned char* pixels = palette.GetSurface().GetPixels(flipped);
    ASSERT_NE(pixels, nullptr);
    const int stride = palette.GetSurface().GetStride();
    auto bluish = [&](int px, int py) {
      // A flipped surface stores its bottom row first, so row 0 as seen is then the last one in
      // memory.
      const int row = flipped ? palette.GetSurface().GetHeight() - 1 - py : py;
      const unsigned char* p = pixels + row * stride + px * 4;  // blue, green, red, alpha
      // The bytes are promoted to int, so the differences may go negative without wrapping. Grey
      // or white pixels fail, as their channels are nearly equal.
      return p[0] - p[2] > 60 && p[0] - p[1] > 60;
    };
    // The last click chose stone 0. These two points are the middle of the top edge of cell 0 and
    // of cell 1.
    EXPECT_TRUE(bluish(20, 0));
    EXPECT_FALSE(bluish(60, 0));
  });
}

TEST_F(RhinestoneDialog, PreviewsAndOkAreOneStepThatUndoesExactly) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltRhinestoneDialog dialog(&host, &host.page->GetSelection());
  std::string shownCount;
  std::size_t counted = 0;
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    dialog.sizeBox.SetText("2", false);
    dialog.spacingBox.SetText("2", false);
    TestHitControlByID(window, FourCC("bPrv"));
    CDW_String text;
    dialog.countText.GetText(text);
    shownCount = text.GetText();
    // Counted on the page's own objects while the dialog is open: a preview builds the stones
    // there, not on copies.
    counted = RhinestoneStonesOf(first) + RhinestoneStonesOf(second);
    // A second stone and the fill; OK applies what the boxes say.
    dialog.stones.SelectStone(FindStoneCatalogue(0)->GetStone(5), true);
    dialog.fillBox.SetChecked(true, false);
    // No preview is run after the last changes, so stone 5 and the fill can reach the objects only
    // through OK.
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_GT(counted, 10u);
  EXPECT_EQ(shownCount, std::to_string(counted));
  // One step in all, so the preview before OK must not have left a step of its own.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(std::string(host.document->GetUndoManager()->GetUndoStep()->GetLabel().GetText()),
            CDW_String(CDW_KoltRhinestoneDialog::kStepLabelText).GetText());
  for (CDW_KoltObject* object : {first, second}) {
    const TDW_RhinestoneSettings* settings = RhinestoneSettingsOf(object);
    ASSERT_NE(settings, nullptr);
    EXPECT_DOUBLE_EQ(settings->sizeMm, 2.0);
    EXPECT_DOUBLE_EQ(settings->spacingMm, 2.0);
    EXPECT_TRUE(settings->fill);
    EXPECT_EQ(settings->stoneName, "stone5.svg");
    EXPECT_GT(RhinestoneStonesOf(object), 0u);
  }
  // The earlier count is out of date by now, since OK built the stones anew with the fill on.
  EXPECT_EQ(dialog.GetStoneCount(), RhinestoneStonesOf(first) + RhinestoneStonesOf(second));
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Dump(), before);
  for (CDW_KoltObject* object : {first, second}) {
    // Neither object had settings at the start, so undo must remove them altogether, not leave
    // defaults behind.
    EXPECT_EQ(RhinestoneSettingsOf(object), nullptr);
    EXPECT_EQ(object->GetRhinestoneObject(), nullptr);
  }
}

TEST_F(RhinestoneDialog, CancelAfterTwoPreviewsPutsEveryObjectBack) {
  TDW_RhinestoneSettings own;
  own.sizeMm = 3;
  // The two selected objects start differently, one with settings and one without, so Cancel has
  // to restore the one and clear the other.
  first->SetRhinestoneSettings(&own, true);
  const std::size_t stonesBefore = RhinestoneStonesOf(first);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltRhinestoneDialog dialog(&host, &host.page->GetSelection());
  bool previewed = false;
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    dialog.sizeBox.SetText("1", false);
    TestHitControlByID(window, FourCC("bPrv"));
    dialog.spacingBox.SetText("0.5", false);
    TestHitControlByID(window, FourCC("bPrv"));
    // Checked before Cancel, to show that there was something to put back. The second preview
    // keeps the size from the first, and 1.0 and 0.5 are exact in binary, so == is enough.
    previewed = RhinestoneSettingsOf(second) != nullptr && RhinestoneSettingsOf(first)->sizeMm == 1.0 &&
                RhinestoneSettingsOf(first)->spacingMm == 0.5;
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_TRUE(previewed);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Dump(), before);
  ASSERT_NE(RhinestoneSettingsOf(first), nullptr);
  EXPECT_DOUBLE_EQ(RhinestoneSettingsOf(first)->sizeMm, 3.0);
  EXPECT_EQ(RhinestoneStonesOf(first), stonesBefore);
  EXPECT_EQ(RhinestoneSettingsOf(second), nullptr);
}

TEST_F(RhinestoneDialog, BoxesWithoutANumberAreShownAndOkStaysOpen) {
  const int steps = Steps();
  CDW_KoltRhinestoneDialog dialog(&host, &host.page->GetSelection());
  // Sized in advance: each alert writes into its own element by reference, and growing the vector
  // would move them.
  std::vector<std::vector<std::string>> alerts(4);
  bool stayedOpen = false;
  Run(dialog, [&](WindowRef window) {
    const struct {
      CDW_ControlEditBox* box;
      const char* text;
      OSType command;
    } cases[] = {{&dialog.sizeBox, "", FourCC("bPrv")},
                 {&dialog.sizeBox, ".", FourCC("ok  ")},
                 {&dialog.spacingBox, "1.2.3", FourCC("bPrv")},
                 {&dialog.spacingBox, "", FourCC("ok  ")}};
    for (std::size_t i = 0; i < 4; ++i) {
      // Both boxes get good numbers in every round, so the refusal can come only from the one box
      // that is spoiled next.
      dialog.sizeBox.SetText("1.5", false);
      dialog.spacingBox.SetText("2", false);
      cases[i].box->SetText(cases[i].text, false);
      ExpectAlert(alerts[i]);
      TestHitControlByID(window, cases[i].command);
    }
    // Read here because Run cancels an open dialog as soon as this function returns.
    stayedOpen = dialog.IsInModalLoop();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.GetRefusals(), 4);
  const std::string said = CDW_String(CDW_KoltRhinestoneDialog::kValueRefusedText).GetText();
  for (const auto& texts : alerts) {
    bool found = false;
    // An empty text is found in every string, so it must not count as a match.
    for (const std::string& text : texts) found = found || (!said.empty() && text.find(said) != std::string::npos);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(RhinestoneSettingsOf(first), nullptr);
}

}  // namespace
