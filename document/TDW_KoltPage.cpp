/*
 * Builds and resets a page around an object tree under one root, and forwards collecting, hit
 * testing, visibility and stacking work to that root or to the selected objects. The selection
 * holds plain pointers into the tree, so it has to be emptied before the tree is deleted. Id, name
 * and colour come from the owning document when there is one and are fixed values otherwise. A
 * reset, a new name or a new colour raises the global change counter.
 */
#include "document/TDW_KoltPage.h"

#include <cstring>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPageOrder.h"

namespace {

constexpr std::uint32_t PackLayerColor(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  // Red sits in the lowest byte and the top byte is fixed at 0xFF, so (221, 0, 0) packs to
  // 0xFF0000DD.
  return 0xFF000000u | (blue << 16) | (green << 8) | red;
}

// The first page colour, for a page without a document.
constexpr std::uint32_t kDetachedPageColor = 0xFF0000FFu;

}  // namespace

const std::uint32_t TDW_KoltPage::kLayerColors[kLayerColorCount] = {
    PackLayerColor(221, 0, 0),     PackLayerColor(0, 221, 0),     PackLayerColor(0, 0, 221),
    PackLayerColor(221, 0, 221),   PackLayerColor(0, 221, 221),   PackLayerColor(221, 221, 0),
    PackLayerColor(255, 150, 112), PackLayerColor(180, 217, 140), PackLayerColor(110, 150, 207),
    PackLayerColor(143, 110, 176), PackLayerColor(237, 133, 181), PackLayerColor(233, 85, 65),
    PackLayerColor(126, 190, 51),  PackLayerColor(0, 93, 73),     PackLayerColor(225, 0, 122),
    PackLayerColor(185, 163, 136), PackLayerColor(76, 43, 17),
};

// ---- construction -------------------------------------------------------------------------------

TDW_KoltPage::TDW_KoltPage(TDW_KoltDocument* owner) : selection(this), document(owner) {
  displayFlag = true;
  // The id is taken once here and Reset leaves it alone, so a page keeps its id when it is
  // emptied.
  id = document != nullptr ? document->NextPageId(true) : 0;
  Reset();
  // Raised only after Reset has asked the document for a name, so that request sees the count as
  // it was before this page.
  if (document != nullptr) ++document->pageNameCounter;
  snapGuides = std::make_unique<TDW_KoltSnapLines>();
}

TDW_KoltPage::~TDW_KoltPage() {
  // The selection must not outlive the objects it lists.
  selection.objects.clear();
  selection.nodes.Forget();
  delete root;
  root = nullptr;
}

// Leaves the page with a fresh root rather than none, and takes a new name and colour each time,
// so a name or colour set earlier is lost.
void TDW_KoltPage::Reset() {
  // Forget the selection before the tree it points into goes away.
  if (root != nullptr) selection.Clear();
  delete root;
  root = new CDW_KoltObjectRoot();
  root->SetPageRecursive(this);
  regMarkType = 0;
  for (double& value : regMarkRect) value = 0;
  if (document != nullptr) {
    document->FormatPageName(name, false);
    color = document->NextPageColor(true);
  } else {
    name.SetText("Page 1");
    color = kDetachedPageColor;
  }
  ++GlobalChangeCounter;
}

// ---- accessors ----------------------------------------------------------------------------------

int TDW_KoltPage::GetPageIndex() const { return document != nullptr ? document->IndexOfPage(this) : -1; }

void TDW_KoltPage::SetName(const char* text) {
  // An unchanged name returns early, so the change counter rises only for a real edit.
  if (text == nullptr || std::strcmp(name.c_str(), text) == 0) return;
  name.SetText(text);
  ++GlobalChangeCounter;
}

void TDW_KoltPage::SetColor(std::uint32_t value) {
  if (value == color) return;
  color = value;
  ++GlobalChangeCounter;
}

// The arguments come as left, top, right, bottom but are stored as left, right, top, bottom: (1,
// 2, 30, 40) becomes {1, 30, 2, 40}. Code that reads the array must use the stored order.
void TDW_KoltPage::SetRegMarkRect(double left, double top, double right, double bottom) {
  regMarkRect[0] = left;
  regMarkRect[1] = right;
  regMarkRect[2] = top;
  regMarkRect[3] = bottom;
}

void TDW_KoltPage::GetRegMarkBounds(double& left, double& top, double& right, double& bottom) const {
  const double* p = regMarkPoints;  // tl x, y; tr x, y; br x, y; bl x, y
  // Each edge takes the outer of its two corners, so a slightly skewed mark still fits inside.
  // Corners (1, 2), (30, 3), (31, 40) and (0, 39) give left 0, top 2, right 31 and bottom 40.
  left = p[0] < p[6] ? p[0] : p[6];
  top = p[1] < p[3] ? p[1] : p[3];
  right = p[2] > p[4] ? p[2] : p[4];
  bottom = p[7] > p[5] ? p[7] : p[5];
}

bool TDW_KoltPage::IsEmpty() const { return root == nullptr || root->GetChildCount() == 0; }

CDW_KoltObject* TDW_KoltPage::FindObjectById(std::int32_t objectId) const {
  if (root == nullptr) return nullptr;
  // The root counts as an object too: its own id returns the root itself.
  if (root->GetId() == objectId) return root;
  return root->FindById(objectId);
}

CDW_KoltObject* TDW_KoltPage::GetEditedText() { return selection.GetSingleText(); }

std::uint32_t TDW_KoltPage::NextLayerColor() {
  // An index outside the table restarts at 0 before it is used. With 17 colours, index 16 returns
  // the last one and then wraps, as (16 + 1) % 17 is 0.
  if (layerColorIndex < 0 || layerColorIndex >= kLayerColorCount) layerColorIndex = 0;
  const std::uint32_t value = kLayerColors[layerColorIndex];
  layerColorIndex = (layerColorIndex + 1) % kLayerColorCount;
  return value;
}

// ---- collection and numbering -------------------------------------------------------------------

bool TDW_KoltPage::CollectPrintable(std::vector<CDW_KoltObject*>& out) {
  // False means only that the page has no root; a walk that finds nothing still returns true.
  if (root == nullptr) return false;
  root->CollectIfPrintable(out);
  return true;
}

bool TDW_KoltPage::CollectCuttable(std::vector<CDW_KoltObject*>& out) {
  if (root == nullptr) return false;
  root->CollectIfCuttable(out);
  return true;
}

bool TDW_KoltPage::CollectVisibleImages(std::vector<CDW_KoltObject*>& out) {
  if (root == nullptr) return false;
  root->CollectIfVisibleImage(out);
  return true;
}

void TDW_KoltPage::CollectTags(std::vector<std::int32_t>& tags) const {
  if (root != nullptr) root->CollectTags(tags, true);
  // This step runs even without a root and over the whole vector, so tags the caller passed in go
  // through it too.
  kolt_order::SortUniqueUnsigned(tags);
}

void TDW_KoltPage::RenumberObjects() {
  if (root == nullptr) return;
  // Iterative pre-order walk: deep trees must not exhaust the stack.
  std::int32_t next = 1;
  std::vector<CDW_KoltObject*> pending{root};
  while (!pending.empty()) {
    CDW_KoltObject* object = pending.back();
    pending.pop_back();
    object->SetOrderNumber(next++);
    const std::vector<CDW_KoltObject*>& children = object->GetChildren();
    // Children are pushed last to first, so the first child is popped next. A root with children B
    // and C, where B holds D, is numbered root 1, B 2, D 3, C 4.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
}

// ---- whole-tree switches ------------------------------------------------------------------------

void TDW_KoltPage::SetAllVisible(bool visible) {
  if (root != nullptr) root->SetVisible(visible);
}

void TDW_KoltPage::SetAllLocked(bool locked) {
  if (root != nullptr) root->SetLocked(locked);
}

void TDW_KoltPage::ToggleAllVisible() {
  if (root != nullptr) root->ToggleVisible();
  // The selection is emptied whichever way the toggle went, and even when there is no root.
  selection.Clear();
}

void TDW_KoltPage::ToggleAllLocked() {
  if (root != nullptr) root->ToggleLocked();
  selection.Clear();
}

void TDW_KoltPage::RefreshGeometry() {
  if (root != nullptr) root->ReapplyMatrix(0);
}

CDW_KoltObject* TDW_KoltPage::ForEachObject(int a, int b) {
  return root != nullptr ? root->DispatchToChildren(a, b) : nullptr;
}

void TDW_KoltPage::ForEachObjectRecursive(int a) {
  if (root != nullptr) root->DispatchToChildrenRecursive(a, true);
}

// ---- z-order of the selection -------------------------------------------------------------------

bool TDW_KoltPage::BringSelectionToFront() {
  // The loop walks a copy of the list, so it stays valid even if moving an object changes the
  // selection. Objects move one at a time in selection order.
  for (CDW_KoltObject* object : std::vector<CDW_KoltObject*>(selection.objects)) object->BringToFront();
  return true;
}

bool TDW_KoltPage::BringSelectionForward() {
  for (CDW_KoltObject* object : std::vector<CDW_KoltObject*>(selection.objects)) object->BringForward();
  return true;
}

bool TDW_KoltPage::SendSelectionBackward() {
  for (CDW_KoltObject* object : std::vector<CDW_KoltObject*>(selection.objects)) object->SendBackward();
  return true;
}

bool TDW_KoltPage::SendSelectionToBack() {
  for (CDW_KoltObject* object : std::vector<CDW_KoltObject*>(selection.objects)) object->SendToBack();
  return true;
}

// ---- selection helpers --------------------------------------------------------------------------

bool TDW_KoltPage::ClearSelection() {
  selection.Clear();
  return true;
}

void TDW_KoltPage::SelectAll(bool enable) {
  if (!enable || root == nullptr) {
    selection.Clear();
    return;
  }
  // Only the root's direct children are handed over, so a group is passed as one object and not as
  // its parts.
  selection.SelectSiblings(root->GetChildren());
}

CDW_KoltObject* TDW_KoltPage::SelectAt(double x, double y, TDW_ObjectSelection* target, bool clearFirst,
                                       double toleranceX, double toleranceY, int flags) {
  TDW_ObjectSelection* chosen = target != nullptr ? target : &selection;
  // Clearing comes before the root check and the hit test, so a click that hits nothing still
  // leaves the chosen selection empty.
  if (clearFirst) chosen->Clear();
  if (root == nullptr) return nullptr;
  return root->SelectChildAt(x, y, chosen, toleranceX, toleranceY, flags);
}

CDW_KoltObject* TDW_KoltPage::ObjectAt(double x, double y, double toleranceX, double toleranceY) {
  if (root == nullptr) return nullptr;
  // Passes no selection along, unlike SelectAt, which falls back to the page's own.
  return root->FindChildAt(x, y, nullptr, toleranceX, toleranceY, 0);
}

int TDW_KoltPage::SelectInRect(double x, double y, double width, double height) {
  // Mode 0 (touching) is flag 0x100 of the layer walk.
  if (root != nullptr) root->SelectEditableChildrenInRect(x, y, width, height, &selection, 0x100);
  // This is the size of the page's selection afterwards, not the number of objects the rectangle
  // hit; without a root it reports the selection as it stood.
  return selection.Count();
}

int TDW_KoltPage::SelectTouchingRect(double x, double y, double width, double height,
                                     TDW_ObjectSelection* target, int flags) {
  if (root == nullptr) return 0;
  return root->SelectChildrenTouchingRect(x, y, width, height, target, flags);
}

int TDW_KoltPage::SelectTouchingPath(CDW_KoltPath* contour, TDW_ObjectSelection* target, int flags) {
  if (root == nullptr || contour == nullptr) return 0;
  return root->SelectChildrenTouchingPath(*contour, target, flags);
}

int TDW_KoltPage::SelectCrossingLine(double x1, double y1, double x2, double y2, TDW_ObjectSelection* target,
                                     int flags) {
  if (root == nullptr) return 0;
  // With no target, or an empty one, the line is tested against the root's children. Otherwise the
  // search goes one level down, into the children of the objects already selected.
  if (target == nullptr || target->Count() == 0)
    return root->SelectChildrenCrossingLine(x1, y1, x2, y2, target, flags);
  const std::vector<CDW_KoltObject*> previous = target->objects;
  // The copy above must come first, since the loop would otherwise have nothing left to visit. The
  // hits replace the old objects: if groups G and H were selected and the line crosses two
  // children of G and one of H, the result is 2 + 1 = 3.
  target->Clear();
  int count = 0;
  for (CDW_KoltObject* object : previous)
    count += object->SelectChildrenCrossingLine(x1, y1, x2, y2, target, flags);
  return count;
}
