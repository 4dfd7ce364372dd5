// Node selection, undo records and transform state of the page selection.
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"

namespace {

constexpr int kShadowOutline = 4;
// Passed to CollectNodesInRect only for objects whose style IsBlackoutStyle accepts; other objects
// pass 0.
constexpr int kSkipInnerContours = 0x10;

// The style starts as kStyleNormal, so an object whose GetStyle leaves the variable untouched
// counts as not blacked out.
bool IsBlackoutStyle(const CDW_KoltObject* object) {
  std::int32_t style = kStyleNormal;
  object->GetStyle(style);
  return style == kStyleBlackout || style == kStyleShadowBlackout;
}

// Appends the record of the object itself first, then walks down through nested groups, so a
// group's record precedes those of its children. The factory entry is called unchecked here;
// RecordSimpleAppearanceUndo tests it for null beforehand.
void RecordSimpleAppearance(TDW_KoltPage* page, CDW_KoltObject* object, CDW_UndoAction_Kolt* step, int option) {
  kolt_undo::Append(step, GetUndoItemFactory().newEditObjectAppearanceSimple(page, object, option));
  if (!object->IsGroup()) return;
  for (CDW_KoltObject* child : object->GetChildren()) RecordSimpleAppearance(page, child, step, option);
}

}  // namespace

// ---- nodes --------------------------------------------------------------------------------------

void TDW_ObjectSelection::SelectNodesOf(CDW_KoltObject* object, CDW_KoltPath* contour) {
  if (contour == nullptr) return;
  const int count = contour->NodeCount();
  // The first node of a closed contour is stood for by its closing twin at the end.
  const int first = contour->closed != 0 && count >= 2 ? 1 : 0;
  for (int i = first; i < count; ++i) {
    CDW_KoltPathNode* node = contour->nodes[static_cast<std::size_t>(i)];
    if (node->visible != 0) nodes.Toggle(object, node, contour, TDW_NodeSelection::kSkipHandles);
  }
}

// Does not clear the node selection first; whatever is in it goes through Toggle together with the
// new nodes.
void TDW_ObjectSelection::SelectAllNodes() {
  for (CDW_KoltObject* object : objects) {
    CDW_KoltPathList* list = object->GetEffectivePathList(kShadowOutline);
    if (list == nullptr) continue;
    for (CDW_KoltPath* contour : list->paths) SelectNodesOf(object, contour);
  }
}

// The objects come from the map keys and are not checked against the current selection.
void TDW_ObjectSelection::SelectMarkedNodes(const std::map<CDW_KoltObject*, std::vector<CDW_KoltPath*>>& marked) {
  for (const auto& [object, contours] : marked)
    for (CDW_KoltPath* contour : contours) SelectNodesOf(object, contour);
}

// Returns the size of the whole node selection, which with clearFirst false also counts nodes
// selected earlier, not just those found in the rectangle.
int TDW_ObjectSelection::SelectNodesInRect(double x, double y, double width, double height, bool clearFirst) {
  if (clearFirst) nodes.Clear();
  // A rectangle dragged leftwards or upwards has negative sizes. It is turned round so that x and
  // y are its smallest corner: x = 10 with width = -4 becomes x = 6 with width = 4.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  for (CDW_KoltObject* object : objects) {
    CDW_KoltPathList* list = object->GetShadowOrOwnPathList();
    if (list == nullptr) continue;
    std::vector<CDW_KoltPathNode*> found;
    list->CollectNodesInRect(x, y, width, height, found, IsBlackoutStyle(object) ? kSkipInnerContours : 0);
    // The search covers the object's whole path list, so the contour of each hit is taken from the
    // node's owner.
    for (CDW_KoltPathNode* node : found) nodes.Toggle(object, node, node->owner, TDW_NodeSelection::kSkipHandles);
  }
  return nodes.Count();
}

// ---- undo support -------------------------------------------------------------------------------

void TDW_ObjectSelection::RememberSelection(int which) {
  std::vector<std::int32_t>& ids = which == 0 ? beforeIds : afterIds;
  ids.clear();
  for (const CDW_KoltObject* object : objects) ids.push_back(object->GetId());
  (which == 0 ? beforeTextCaret : afterTextCaret) = textCaret;
}

// Adds to the current selection without emptying it. The remembered ids are used up: a second call
// without a new RememberSelection adds nothing. Without a page the function leaves early and the
// ids are kept.
void TDW_ObjectSelection::RestoreSelection(int which) {
  std::vector<std::int32_t>& ids = which == 0 ? beforeIds : afterIds;
  if (page == nullptr) return;
  for (std::int32_t id : ids) Add(page->FindObjectById(id), false, false);
  ids.clear();
}

void TDW_ObjectSelection::RecordTransformUndo(CDW_UndoAction_Kolt* undoStep) {
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  // A step that drops its items would only throw these away, one for each object.
  if (!kolt_undo::KeepsRecords(undoStep) || undo.newEditObjectTransform == nullptr) return;
  for (CDW_KoltObject* object : objects) kolt_undo::Append(undoStep, undo.newEditObjectTransform(page, object));
}

void TDW_ObjectSelection::RecordAppearanceUndo(CDW_UndoAction_Kolt* undoStep) {
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  if (!kolt_undo::CanRecord(undoStep) || undo.newEditObjectAppearance == nullptr) return;
  for (CDW_KoltObject* object : objects) kolt_undo::Append(undoStep, undo.newEditObjectAppearance(page, object, 0));
}

// Unlike RecordAppearanceUndo, which appends one record for each selected object, this also
// records all objects nested in selected groups.
void TDW_ObjectSelection::RecordSimpleAppearanceUndo(CDW_UndoAction_Kolt* undoStep, int option) {
  if (!kolt_undo::CanRecord(undoStep) || GetUndoItemFactory().newEditObjectAppearanceSimple == nullptr) return;
  for (CDW_KoltObject* object : objects) RecordSimpleAppearance(page, object, undoStep, option);
}

// ---- transforms in progress and effects ---------------------------------------------------------

void TDW_ObjectSelection::SaveTransformState() {
  transformInProgress = true;
  restoredMove_.valid = false;
  pendingMove_.active = false;
  for (CDW_KoltObject* object : objects) object->SaveTransformState();
}

void TDW_ObjectSelection::RestoreTransformState() {
  pendingMove_.active = false;
  // Lives until the function returns, so it spans the restoring of all objects; it has to be
  // declared before the loop.
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) object->RestoreTransformState();
}

void TDW_ObjectSelection::SetLatticeUpdateMode(std::int32_t mode) {
  for (CDW_KoltObject* object : objects) object->SetLatticeUpdateModeRecursive(mode);
}

// Returns null for an empty selection. The result can be a group that is not itself in the
// selection, because the found object is replaced by its topmost group.
CDW_KoltObject* TDW_ObjectSelection::GetBackmostObject() const {
  if (objects.empty()) return nullptr;
  CDW_KoltObject* backmost = objects.front();
  // The lowest order number wins, and the strict comparison keeps the earlier object on a tie:
  // with 7, 3, 3 the second object is chosen.
  for (CDW_KoltObject* object : objects)
    if (object->GetOrderNumber() < backmost->GetOrderNumber()) backmost = object;
  CDW_KoltObject* group = backmost->GetTopmostGroup();
  return group != nullptr ? group : backmost;
}
