#include "document/TDW_ObjectClipboard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/CDW_String.h"
#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"

TDW_ObjectClipboard::~TDW_ObjectClipboard() { Clear(); }

void TDW_ObjectClipboard::Clear() {
  for (CDW_KoltObject* object : objects) delete object;
  objects.clear();
}

bool TDW_ObjectClipboard::Copy(const TDW_ObjectSelection* selection) {
  offsetX = offsetY = 0;
  if (selection == nullptr) return false;
  Clear();
  for (auto it = selection->objects.rbegin(); it != selection->objects.rend(); ++it) {
    const CDW_KoltObject* object = *it;
    CDW_KoltObject* copy = object->Clone(kCloneGeometry, 0xffff);
    if (copy == nullptr) continue;
    // The copy leaves its groups: their transforms go into it, innermost first, so that it keeps
    // the shape it has on the page however deeply and however transformed it was nested.
    if (const CDW_KoltObject* parent = object->GetParent()) {
      TDW_Matrix3x3 ancestors;
      parent->GetWorldMatrix(ancestors);
      copy->ApplyMatrixToPaths(ancestors, kTransformStore);
    }
    objects.push_back(copy);
  }
  selection->GetSize(width, height);
  selection->GetPosition(left, top);
  pasteCounter = 1;
  return true;
}

bool TDW_ObjectClipboard::Paste(TDW_KoltPage* page, bool withOffset, CDW_UndoAction_Kolt* undoStep) {
  if (page == nullptr) return false;
  if (withOffset) {
    offsetX += kPasteStep;
    offsetY += kPasteStep;
  }
  if (objects.empty()) return true;
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " (%d)", static_cast<int>(pasteCounter));
  for (const CDW_KoltObject* stored : objects) {
    CDW_KoltObject* copy = stored->Clone(kCloneGeometry, 0xffff);
    if (copy == nullptr) continue;
    if (withOffset)
      copy->Translate(offsetX, offsetY, kTransformStore);
    else
      copy->ReapplyMatrix(0);
    copy->RebuildEffects();
    CDW_String name;
    name.Format("%s%s", copy->GetName().c_str() != nullptr ? copy->GetName().c_str() : "", suffix);
    copy->SetName(name);
    // Flags 1: the copy takes the next layer colour; the page records the addition in the step.
    if (!page->AddObject(copy, 1, undoStep)) {
      delete copy;
      continue;
    }
    selection.Add(copy, false, false);
  }
  ++pasteCounter;
  return true;
}

void TDW_ObjectClipboard::GetSize(double& outWidth, double& outHeight) const {
  outWidth = outHeight = 0;
  if (objects.size() == 1) {
    objects.front()->GetSize(outWidth, outHeight);
    return;
  }
  // A true union: copies lying left of or above the origin count with their real edges.
  bool any = false;
  double minLeft = 0, maxRight = 0, minTop = 0, maxBottom = 0;
  for (const CDW_KoltObject* object : objects) {
    double l = 0, r = 0, t = 0, b = 0;
    object->GetBoundsEdges(l, r, t, b);
    if (!any) {
      minLeft = l, maxRight = r, minTop = t, maxBottom = b;
      any = true;
      continue;
    }
    minLeft = std::min(minLeft, l);
    maxRight = std::max(maxRight, r);
    minTop = std::min(minTop, t);
    maxBottom = std::max(maxBottom, b);
  }
  if (!any) return;
  outWidth = (maxRight - minLeft) / UnitsPerInch;
  outHeight = (maxBottom - minTop) / UnitsPerInch;
}

namespace {

// Whole grid cells of pitch that fit into extent after the leading spacing; 0 when the pitch is
// not a positive finite length (it would be divided by) or the count is beyond any grid.
int ClipboardFillCount(double extent, double spacing, double pitch) {
  if (!std::isfinite(pitch) || pitch <= 0) return 0;
  const double count = std::floor((extent - spacing) / pitch);
  if (!std::isfinite(count) || count < 1 || count > INT_MAX) return 0;
  return static_cast<int>(count);
}

}  // namespace

bool TDW_ObjectClipboard::Fill(TDW_KoltPage* page, const TDW_FillArea& area) {
  if (page == nullptr) return false;
  double b[4] = {0, 0, 0, 0};
  CDW_KoltObject::UnionBoundsOf(objects, b);
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->SetName("<Fill>");
  const double s = area.spacing;
  const double rowPitch = (b[3] - b[1]) + s;
  const double colPitch = (b[2] - b[0]) + s;
  const int rows = ClipboardFillCount(area.bottom - area.top, s, rowPitch);
  const int cols = ClipboardFillCount(area.right - area.left, s, colPitch);
  const double cells = static_cast<double>(rows) * cols * static_cast<double>(objects.size());
  if (rows >= 1 && cols >= 1 && cells <= INT_MAX) {
    std::vector<CDW_KoltObject*> copies;
    copies.reserve(static_cast<std::size_t>(cells));
    for (const CDW_KoltObject* stored : objects) {
      double x = 0, y = 0;
      stored->GetPosition(x, y);
      const double dx = x - b[0], dy = y - b[1];
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          CDW_KoltObject* copy = stored->Clone(kCloneGeometry, 0xffff);
          if (copy == nullptr) continue;
          copy->SetPosition(area.left + s + c * colPitch + dx, area.top + s + r * rowPitch + dy);
          copies.push_back(copy);
        }
      }
    }
    folder->AppendChildrenDeferred(copies);
  }
  page->AddObject(folder, 0, nullptr);
  return true;
}
