#include "canvas/footer/CDW_KoltFooterSectionUI_ToolDraw.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

struct KindButton {
  std::uint32_t id;
  const char* icon;
  int kind;
};

constexpr KindButton kKindButtons[] = {
    {CDW_KoltFooterSectionUI_ToolDraw::kCornerButton, "nodeconvert_corner.icns", CDW_KoltPathNode::kCorner},
    {CDW_KoltFooterSectionUI_ToolDraw::kCuspButton, "nodeconvert_cusp.icns", CDW_KoltPathNode::kCusp},
    {CDW_KoltFooterSectionUI_ToolDraw::kSmoothButton, "nodeconvert_smooth.icns", CDW_KoltPathNode::kSmooth},
    {CDW_KoltFooterSectionUI_ToolDraw::kSymmetricButton, "nodeconvert_symmetric.icns", CDW_KoltPathNode::kSymmetric},
};

// Every node of the contours the selected nodes lie on, to tell a conversion that changed
// something from one that met nodes of that kind already.
using KindNodeState = std::vector<std::tuple<const CDW_KoltPath*, std::int32_t, std::int32_t, double, double>>;

KindNodeState SelectedContourState(const TDW_NodeSelection& nodes) {
  KindNodeState state;
  std::vector<const CDW_KoltPath*> seen;
  for (const TDW_NodeSelectionEntry& entry : nodes.entries) {
    const CDW_KoltPath* contour = entry.contour;
    if (contour == nullptr && entry.anchor != nullptr) contour = entry.anchor->owner;
    if (contour == nullptr || std::find(seen.begin(), seen.end(), contour) != seen.end()) continue;
    seen.push_back(contour);
    for (const CDW_KoltPathNode* node : contour->nodes)
      state.emplace_back(contour, node->kind, node->type, node->x, node->y);
  }
  return state;
}

}  // namespace

int CDW_KoltFooterSectionUI_ToolDraw::KindOf(std::uint32_t id) {
  for (const KindButton& button : kKindButtons)
    if (button.id == id) return button.kind;
  return -1;
}

bool CDW_KoltFooterSectionUI_ToolDraw::BindControls() {
  for (int i = 0; i < 4; ++i) {
    BindControl(kKindButtons[i].id, buttons_[i]);
    buttons_[i].SetIconFile(kKindButtons[i].icon, kKindButtons[i].id);
  }
  return true;
}

bool CDW_KoltFooterSectionUI_ToolDraw::OnCommand(std::uint32_t id, EventRef*) {
  const int kind = KindOf(id);
  if (kind < 0) return false;
  ConvertNodes(kind);
  return true;
}

int CDW_KoltFooterSectionUI_ToolDraw::ConvertNodes(int kind) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return 0;
  CDW_KoltToolData& data = document->toolData;
  // The pen's own path: its current anchor changes with the pen's next step, so no step here.
  if (data.penObject != nullptr) {
    CDW_KoltPathList* list = data.penObject->GetPathList();
    return list != nullptr && list->ConvertActiveNode(kind) ? 1 : 0;
  }
  CDW_KoltControlMatUI* canvas = GetCanvas();
  TDW_ObjectSelection* selection = GetSelection();
  if (data.editedPath == nullptr || canvas == nullptr || !canvas->HasTemporaryTool() || selection == nullptr)
    return 0;
  // The page is kept whole: undo then gives back every contour the selected nodes lie on.
  CDW_UndoAction_Kolt* step = BeginStep(kConvertLabel);
  const KindNodeState before = SelectedContourState(selection->nodes);
  int changed = selection->nodes.SetNodeKind(kind);
  // Nodes that had the kind already convert "successfully" without a change: no step then.
  if (changed > 0 && SelectedContourState(selection->nodes) == before) changed = 0;
  FinishStep(step, changed > 0);
  return changed;
}
