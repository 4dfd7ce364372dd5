#include <gtest/gtest.h>

#include <vector>

#include "printcut/TDW_PrintCutWizardFlow.h"

namespace {

using WizardFlowLogic = TDW_PrintCutWizardFlow;

// Walks the pages as the user confirms every mark, from the top-left page; the pages visited in
// order, ending at the page that finishes (or after 8 steps when none does).
std::vector<int> WizardWalkPages(int layoutMode, bool absolutePage) {
  std::vector<int> pages;
  int page = WizardFlowLogic::kTopLeft;
  for (int i = 0; i < 8; ++i) {
    pages.push_back(page);
    const WizardFlowLogic::Step step = WizardFlowLogic::AfterMark(page, layoutMode, absolutePage);
    if (step.finish) return pages;
    if (step.nextPage < 0) break;
    page = step.nextPage;
  }
  pages.push_back(-1);  // never finished
  return pages;
}

TEST(PrintCutWizardFlow, SlotTableByOrientation) {
  struct Row {
    int page, vertical, horizontal;
  };
  for (const Row& row : {Row{1, 0, 2}, Row{2, 1, 0}, Row{3, 2, 3}, Row{4, 3, 1}, Row{0, -1, -1}, Row{5, -1, -1}}) {
    EXPECT_EQ(WizardFlowLogic::SlotOf(row.page, 1), row.vertical) << row.page;
    EXPECT_EQ(WizardFlowLogic::SlotOf(row.page, 0), row.horizontal) << row.page;
  }
}

TEST(PrintCutWizardFlow, PagesWalkedPerLayoutAndPageKind) {
  struct Row {
    int layout;
    bool absolute;
    std::vector<int> pages;
  };
  const Row rows[] = {
      {1, false, {1, 2, 4}},
      {2, false, {1, 3, 4}},
      // Four marks, the default layout, confirm every corner before the alignment.
      {3, false, {1, 2, 3, 4}},
      {0, false, {1, 2, 3, 4}},
      {8, false, {1, 2, 3, 4}},
      // Absolute pages run top-left, top-right, bottom-right and end on bottom-left.
      {1, true, {1, 2, 4, 3}},
      {2, true, {1, 2, 4, 3}},
      {3, true, {1, 2, 4, 3}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WizardWalkPages(row.layout, row.absolute), row.pages) << "layout " << row.layout << " abs " << row.absolute;
  }
}

TEST(PrintCutWizardFlow, OnlyTheLastPageAppliesTheSettings) {
  for (int layout = 0; layout <= 8; ++layout) {
    for (bool absolute : {false, true}) {
      for (int page = 0; page <= 4; ++page) {
        const WizardFlowLogic::Step step = WizardFlowLogic::AfterMark(page, layout, absolute);
        EXPECT_EQ(step.applyFirst, step.finish);
        const int last = absolute ? WizardFlowLogic::kBottomLeft : WizardFlowLogic::kBottomRight;
        EXPECT_EQ(step.finish, page == last) << layout << " " << absolute << " " << page;
      }
      EXPECT_EQ(WizardFlowLogic::AfterMark(WizardFlowLogic::kIntro, layout, absolute).nextPage, -1);
    }
  }
}

TEST(PrintCutWizardFlow, PreviousReturnsToWhereTheWalkCameFrom) {
  struct Row {
    int page, layout;
    bool absolute;
    int previous;
  };
  const Row rows[] = {
      {4, 2, false, 3}, {4, 1, false, 2}, {4, 3, false, 3}, {3, 3, false, 2}, {2, 3, false, 1},
      {3, 1, false, 1}, {3, 2, false, 1}, {2, 2, false, 1}, {2, 1, false, 1},
      {4, 3, true, 2},  {3, 3, true, 4},  {1, 3, false, -1}, {0, 3, false, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(WizardFlowLogic::PreviousPage(row.page, row.layout, row.absolute), row.previous)
        << row.page << " " << row.layout << " " << row.absolute;
}

TEST(PrintCutWizardFlow, HeadToMarkAndBack) {
  TDW_PrintCutConversion c;
  c.orientation = 0;
  c.matWidth = 6;
  c.matHeight = 12;
  c.laserX = 40;
  c.laserY = 25;
  // A head one inch in from the origin on a horizontal 6 in mat is 5 in from the far edge.
  const TDW_RegMarkPoint plain = c.RemoveLaserOffset(1016 + 40, 25);
  const TDW_RegMarkPoint mark = c.HeadToMark(plain.x, plain.y);
  EXPECT_DOUBLE_EQ(mark.x, 5080);
  EXPECT_DOUBLE_EQ(mark.y, 0);
  EXPECT_EQ(WizardFlowLogic::FormatReadout(mark, 1016), "5.00, 0.00");
  // The machines with the laser the other way along y keep twice the offset.
  c.addLaserY = true;
  EXPECT_DOUBLE_EQ(c.HeadToMark(c.RemoveLaserOffset(1016 + 40, 25).x, c.RemoveLaserOffset(1016 + 40, 25).y).y, 50);

  struct Row {
    int orientation;
    double ux, uy, x, y, a, b;
  };
  const Row rows[] = {
      {0, 1016, 1016, 100, 200, 6 * 1016 - 100, 200},
      {1, 1016, 1016, 100, 200, 12 * 1016 - 200, 6 * 1016 - 100},
      // Unequal resolutions still map back onto the same head position.
      {1, 1000, 2000, 300, 700, 12 * 2000 - 700, 6 * 1000 - 300},
      {0, 1000, 2000, 300, 700, 6 * 1000 - 300, 700},
  };
  for (const Row& row : rows) {
    c.orientation = row.orientation;
    c.unitsX = row.ux;
    c.unitsY = row.uy;
    const TDW_RegMarkPoint m = c.HeadToMark(row.x, row.y);
    EXPECT_DOUBLE_EQ(m.x, row.a);
    EXPECT_DOUBLE_EQ(m.y, row.b);
    const TDW_RegMarkPoint back = c.MarkToHead(m.x, m.y);
    EXPECT_DOUBLE_EQ(back.x, row.x);
    EXPECT_DOUBLE_EQ(back.y, row.y);
  }
}

TEST(PrintCutWizardFlow, ReadoutRoundsToSinglePrecisionFirst) {
  EXPECT_EQ(WizardFlowLogic::FormatReadout({2540, -508}, 1016), "2.50, -0.50");
  EXPECT_EQ(WizardFlowLogic::FormatReadout({0, 0}, 1016), "0.00, 0.00");
  // 16777217 is not a float; single precision makes it 16777216 before the division.
  EXPECT_EQ(WizardFlowLogic::FormatReadout({16777217, 1}, 1), "16777216.00, 1.00");
}

TDW_RegMarkRecord WizardExpectedRecord() {
  TDW_RegMarkRecord record;
  record.expected[0] = {1000, 2000};  // top-left
  record.expected[1] = {5000, 2000};  // top-right
  record.expected[2] = {1000, 9000};  // bottom-left
  record.expected[3] = {5000, 9000};  // bottom-right
  return record;
}

TEST(PrintCutWizardFlow, HeadTargetsFollowTheConfirmedTopLeft) {
  TDW_RegMarkRecord record = WizardExpectedRecord();
  record.found[0] = {300, 400};  // vertical top-left
  record.found[2] = {700, 800};  // horizontal top-left
  struct Row {
    int page, orientation;
    TDW_RegMarkPoint target;
  };
  const Row rows[] = {
      {1, 1, {12 * 1016 - 4000, 6 * 1016 - 7000}},
      {1, 0, {6 * 1016 - 4000, 7000}},
      {2, 1, {300 + 4000, 400}},
      {3, 1, {300, 400 + 7000}},
      {4, 1, {300 + 4000, 400 + 7000}},
      {2, 0, {700, 800 - 7000}},
      {3, 0, {700 + 4000, 800}},
      {4, 0, {700 + 4000, 800 - 7000}},
  };
  for (const Row& row : rows) {
    const TDW_RegMarkPoint t = WizardFlowLogic::PageTarget(row.page, record, row.orientation, 6, 12, 1016, 1016);
    EXPECT_DOUBLE_EQ(t.x, row.target.x) << row.page << " " << row.orientation;
    EXPECT_DOUBLE_EQ(t.y, row.target.y) << row.page << " " << row.orientation;
  }
}

TEST(PrintCutWizardFlow, CompletingCornersNeverOverwritesAConfirmedOne) {
  // A parallelogram in mark space: top-left (100, 100), top-right (900, 140), bottom-left
  // (60, 700), bottom-right (860, 740).
  const TDW_RegMarkPoint corners[4] = {{100, 100}, {900, 140}, {60, 700}, {860, 740}};
  struct Row {
    int orientation, layout, missingPage;
  };
  const Row rows[] = {{1, 1, 3}, {0, 1, 3}, {1, 2, 2}, {0, 2, 2}};
  for (const Row& row : rows) {
    TDW_RegMarkRecord record;
    // Fill the slots of the pages the layout confirms; the missing one holds a marker.
    for (int page = 1; page <= 4; ++page) {
      const int slot = WizardFlowLogic::SlotOf(page, row.orientation);
      record.found[slot] = page == row.missingPage ? TDW_RegMarkPoint{-1, -1} : corners[slot];
    }
    const TDW_RegMarkRecord before = record;
    const int filled = WizardFlowLogic::CompleteCorners(record, row.orientation, row.layout);
    ASSERT_EQ(filled, WizardFlowLogic::SlotOf(row.missingPage, row.orientation)) << row.orientation << " " << row.layout;
    for (int slot = 0; slot < 4; ++slot) {
      if (slot == filled) continue;
      EXPECT_EQ(record.found[slot], before.found[slot]) << "confirmed slot " << slot << " changed";
    }
  }
  // Vertical mat: slots are the mark set's corners, so the derived corner closes the parallelogram.
  TDW_RegMarkRecord record;
  record.found[0] = corners[0];
  record.found[2] = corners[2];
  record.found[3] = corners[3];
  ASSERT_EQ(WizardFlowLogic::CompleteCorners(record, 1, 2), 1);
  EXPECT_EQ(record.found[1], corners[1]);
  record.found[2] = {};
  record.found[1] = corners[1];
  ASSERT_EQ(WizardFlowLogic::CompleteCorners(record, 1, 1), 2);
  EXPECT_EQ(record.found[2], corners[2]);
  // Four confirmed corners are left alone.
  TDW_RegMarkRecord all;
  for (int i = 0; i < 4; ++i) all.found[i] = corners[i];
  const TDW_RegMarkRecord copy = all;
  EXPECT_EQ(WizardFlowLogic::CompleteCorners(all, 1, 3), -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all.found[i], copy.found[i]);
}

TEST(PrintCutWizardFlow, RecordClearsToZero) {
  TDW_RegMarkRecord record = WizardExpectedRecord();
  record.marksFound = true;
  record.found[3] = {1, 2};
  record.Clear();
  EXPECT_FALSE(record.marksFound);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(record.expected[i], (TDW_RegMarkPoint{0, 0}));
    EXPECT_EQ(record.found[i], (TDW_RegMarkPoint{0, 0}));
  }
}

}  // namespace
