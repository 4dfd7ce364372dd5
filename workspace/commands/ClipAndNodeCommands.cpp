// Object commands of the main window without a dialog of their own: the node kind commands of the
// Path menu, the clip groups of the style section, deselecting as a step and deleting from the
// layers panel. Each change of the page is one undo step; a command that changes nothing leaves
// none.
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_NodeSelection.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/ClipGroups.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

struct ClipNodeKindCommand {
  std::uint32_t code;
  std::int32_t kind;
  int label;
};

constexpr ClipNodeKindCommand kClipNodeKindCommands[] = {
    {FourCC("mN2C"), CDW_KoltPathNode::kCorner, CDW_KoltWorkspaceUI::kCornerNodesStepText},
    {FourCC("mN2P"), CDW_KoltPathNode::kCusp, CDW_KoltWorkspaceUI::kCuspNodesStepText},
    {FourCC("mN2S"), CDW_KoltPathNode::kSmooth, CDW_KoltWorkspaceUI::kSmoothNodesStepText},
    {FourCC("mN2E"), CDW_KoltPathNode::kSymmetric, CDW_KoltWorkspaceUI::kSymmetricNodesStepText},
};

// Opens a whole-page snapshot step with the label.
CDW_UndoAction_Kolt* ClipNodeOpenStep(CDW_KoltWorkspaceUI& window, int label) {
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window.CreateUndoAction(label, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  return step;
}

// Commits the step when the page changed, else deletes it; whether it changed.
bool ClipNodeCloseStep(CDW_KoltWorkspaceUI& window, CDW_UndoAction_Kolt* step, bool changed) {
  if (!changed || GetChangeCounter(false) == 0) {
    delete step;
    return false;
  }
  if (step != nullptr) {
    step->StoreItems();
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    window.CommitUndoAction(step);
  }
  return true;
}

// The clip path or mask group of the selected objects, selected alone, as one step.
void ClipNodeMakeGroup(CDW_KoltWorkspaceUI& window, CDW_KoltObject* (*make)(const std::vector<CDW_KoltObject*>&)) {
  TDW_KoltPage* page = window.GetCurrentPage();
  if (page == nullptr) return;
  window.ResetCanvasTools();
  CDW_UndoAction_Kolt* step = ClipNodeOpenStep(window, CDW_KoltWorkspaceUI::kClipGroupStepText);
  TDW_ObjectSelection& selection = page->GetSelection();
  // The group is made in tree order: the page numbered here, the objects sorted there once.
  page->RenumberObjects();
  std::vector<CDW_KoltObject*> objects;
  kolt_clip::CollectObjects(objects, selection.objects);
  selection.Clear();
  CDW_KoltObject* group = make(objects);
  if (group != nullptr) selection.Add(group, false, false);
  window.SelectionChanged(&selection, true);
  window.RefreshCanvas(0);
  window.RefreshLayersPanel(false);
  ClipNodeCloseStep(window, step, group != nullptr);
}

}  // namespace

// ---- node kinds ----

void CDW_KoltWorkspaceDialog::SetSelectedNodeKind(std::uint32_t code) {
  for (const ClipNodeKindCommand& command : kClipNodeKindCommands)
    if (command.code == code) CDW_KoltWorkspaceUI::SetSelectedNodeKind(command.kind);
}

void CDW_KoltWorkspaceUI::SetSelectedNodeKind(std::int32_t kind) {
  const ClipNodeKindCommand* command = nullptr;
  for (const ClipNodeKindCommand& entry : kClipNodeKindCommands)
    if (entry.kind == kind) command = &entry;
  TDW_KoltPage* page = GetCurrentPage();
  if (command == nullptr || page == nullptr) return;
  ResetCanvasTools();
  CDW_UndoAction_Kolt* step = ClipNodeOpenStep(*this, command->label);
  const int converted = page->GetSelection().nodes.SetNodeKind(kind);
  ClipNodeCloseStep(*this, step, converted > 0);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

// ---- clip groups ----

void CDW_KoltWorkspaceUI::MakeClipPath() { ClipNodeMakeGroup(*this, &kolt_clip::MakeClipPath); }

void CDW_KoltWorkspaceUI::MakeClipMask() { ClipNodeMakeGroup(*this, &kolt_clip::MakeClipMask); }

void CDW_KoltWorkspaceUI::ReleaseClipping() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.SortByTreeOrder();
  kolt_clip::ReleaseClipGroups(selection.objects);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

// ---- selection ----

void CDW_KoltWorkspaceUI::DeselectAllWithUndo() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  CDW_UndoAction_Kolt* step = ClipNodeOpenStep(*this, kDeselectStepText);
  page->GetSelection().Clear();
  RefreshCanvas(0);
  ClipNodeCloseStep(*this, step, true);
}

void CDW_KoltWorkspaceUI::DeleteSelectedLayers() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  DeleteSelection();
  SelectionChanged(&page->GetSelection(), false);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}
