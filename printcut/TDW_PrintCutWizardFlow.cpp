/*
 * Guides the locating of registration marks corner by corner and converts positions between head
 * and mark coordinates. AfterMark defines the order of the pages, and PreviousPage replays it to
 * go back. PageTarget predicts where a corner should lie, and CompleteCorners derives the fourth
 * corner for layouts that visit three. Both read found marks through SlotOf, so those marks must
 * be in the record beforehand.
 */
#include "printcut/TDW_PrintCutWizardFlow.h"

#include <cstdio>

TDW_RegMarkPoint TDW_PrintCutConversion::RemoveLaserOffset(double headX, double headY) const {
  return {headX - laserX, addLaserY ? headY + laserY : headY - laserY};
}

TDW_RegMarkPoint TDW_PrintCutConversion::HeadToMark(double x, double y) const {
  if (orientation == 0) return {matWidth * unitsX - x, y};
  return {matHeight * unitsY - y, matWidth * unitsX - x};
}

// Exact inverse of HeadToMark, so the two must change together. In the turned case the axes swap:
// a came from y and b from x.
TDW_RegMarkPoint TDW_PrintCutConversion::MarkToHead(double a, double b) const {
  if (orientation == 0) return {matWidth * unitsX - a, b};
  return {matWidth * unitsX - b, matHeight * unitsY - a};
}

// Maps a wizard page to its index in the found marks. Orientation 0 is the horizontal mat, where
// the corners are a quarter turn round, so the top-left page uses slot 2. Other pages give -1,
// which must not be used as an index.
int TDW_PrintCutWizardFlow::SlotOf(int page, int orientation) {
  static constexpr int kVertical[4] = {0, 1, 2, 3};
  static constexpr int kHorizontal[4] = {2, 0, 3, 1};
  if (page < kTopLeft || page > kBottomRight) return -1;
  return orientation == 0 ? kHorizontal[page - 1] : kVertical[page - 1];
}

// An absolute page ignores the layout and goes top left, top right, bottom right, bottom left.
// Otherwise four corners run top left, top right, bottom left, bottom right, and the three-corner
// layouts skip one of the middle two. The last corner sets applyFirst and finish instead of a next
// page.
TDW_PrintCutWizardFlow::Step TDW_PrintCutWizardFlow::AfterMark(int page, int layoutMode, bool absolutePage) {
  Step step;
  const bool four = WalksFourCorners(layoutMode);
  switch (page) {
    case kTopLeft:
      if (absolutePage || four || layoutMode == kLayoutWithTopRight)
        step.nextPage = kTopRight;
      else
        step.nextPage = kBottomLeft;
      break;
    case kTopRight:
      step.nextPage = !absolutePage && four ? kBottomLeft : kBottomRight;
      break;
    case kBottomLeft:
      if (absolutePage) {
        step.applyFirst = step.finish = true;
      } else {
        step.nextPage = kBottomRight;
      }
      break;
    case kBottomRight:
      if (absolutePage) {
        step.nextPage = kBottomLeft;
      } else {
        step.applyFirst = step.finish = true;
      }
      break;
    default:
      break;
  }
  return step;
}

int TDW_PrintCutWizardFlow::PreviousPage(int page, int layoutMode, bool absolutePage) {
  if (page <= kTopLeft || page > kBottomRight) return -1;
  // Follow the walk from the top-left page: only pages the layout visits count.
  int from = kTopLeft;
  for (int i = 0; i < 4; ++i) {
    const int next = AfterMark(from, layoutMode, absolutePage).nextPage;
    if (next < 0) break;
    if (next == page) return from;
    from = next;
  }
  // A corner the layout skips falls back to the first page.
  return kTopLeft;
}

TDW_RegMarkPoint TDW_PrintCutWizardFlow::PageTarget(int page, const TDW_RegMarkRecord& record, int orientation,
                                                    double docWidth, double docHeight, double unitsX,
                                                    double unitsY) {
  const TDW_RegMarkPoint& tl = record.expected[TDW_RegMarkRecord::kTopLeft];
  const TDW_RegMarkPoint& tr = record.expected[TDW_RegMarkRecord::kTopRight];
  const TDW_RegMarkPoint& bl = record.expected[TDW_RegMarkRecord::kBottomLeft];
  const TDW_RegMarkPoint& br = record.expected[TDW_RegMarkRecord::kBottomRight];
  const bool vertical = orientation != 0;
  if (page == kTopLeft) {
    if (vertical) return {docHeight * unitsY - (br.x - tl.x), docWidth * unitsX - (br.y - tl.y)};
    return {docWidth * unitsX - (tr.x - bl.x), bl.y - tl.y};
  }
  // Later corners lie the expected distance away from the confirmed top-left mark.
  const TDW_RegMarkPoint& base = record.found[SlotOf(kTopLeft, orientation)];
  // On a horizontal mat the pages top left, top right, bottom left and bottom right use the
  // expected marks bl, tl, br and tr.
  const TDW_RegMarkPoint& from = vertical ? tl : bl;
  const TDW_RegMarkPoint* to = nullptr;
  switch (page) {
    case kTopRight:
      to = vertical ? &tr : &tl;
      break;
    case kBottomLeft:
      to = vertical ? &bl : &br;
      break;
    case kBottomRight:
      to = vertical ? &br : &tr;
      break;
    default:
      return {};
  }
  // Any shift of the first mark carries over: expected marks at (1, 1) and (9, 1) with the first
  // found at (1.2, 1.1) give (9.2, 1.1).
  return {base.x + (to->x - from.x), base.y + (to->y - from.y)};
}

int TDW_PrintCutWizardFlow::CompleteCorners(TDW_RegMarkRecord& record, int orientation, int layoutMode) {
  int missing = 0, opposite = 0;
  if (layoutMode == kLayoutWithTopRight) {
    missing = kBottomLeft;
    opposite = kTopRight;
  } else if (layoutMode == kLayoutWithBottomLeft) {
    missing = kTopRight;
    opposite = kBottomLeft;
  } else {
    return -1;
  }
  const TDW_RegMarkPoint tl = record.found[SlotOf(kTopLeft, orientation)];
  const TDW_RegMarkPoint br = record.found[SlotOf(kBottomRight, orientation)];
  const TDW_RegMarkPoint other = record.found[SlotOf(opposite, orientation)];
  const int slot = SlotOf(missing, orientation);
  // The four marks are taken as a parallelogram, whose diagonals share a midpoint. With tl (0, 0),
  // br (8, 10) and other (8.1, 0.2), the missing corner is (-0.1, 9.8).
  record.found[slot] = {tl.x + br.x - other.x, tl.y + br.y - other.y};
  return slot;
}

std::string TDW_PrintCutWizardFlow::FormatReadout(const TDW_RegMarkPoint& point, double unitsPerInch) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f, %.2f", static_cast<double>(static_cast<float>(point.x)) / unitsPerInch,
                static_cast<double>(static_cast<float>(point.y)) / unitsPerInch);
  return text;
}
